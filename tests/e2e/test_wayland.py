"""The .deb's program under weston (nested on an Xvfb, 1024 x 768 output). Through XWayland,
as SDL goes by default on a Wayland desktop: the windowed scenarios and fullscreen, where the
output keeps weston's mode (XWayland lists 800 x 600 but only emulates it) and the window
covers it. As a native Wayland client: No opens an 800 x 600 window with the readouts drawn,
H held shows the help panel, F1 goes to fullscreen over the output and F1 back to a window,
Escape ends it with exit code 0; Yes at the start gives fullscreen and Alt+F4 ends it; SIGTERM
ends it with 0. Its message boxes are X11 boxes on XWayland; keys are typed into the X server
that shows weston's output, as a user types into the desktop; the Wayland window is placed by
weston's scene graph and seen on screenshots of that X server."""

import re
import signal

import pytest

import test_fullscreen
import test_windowed
from harness import machine, procs, program, textgrid, xwin
from harness.program import kAppearWait, kKeyWait

kOutput = (1024, 768)  # weston's output: the size of the X server that shows it
kGlyphInk = 20


class Weston:
    """weston on an Xvfb: HOST (that Xvfb's screen), the compositor, XWAYLAND's screen."""

    def __init__(self, desktop):
        server = desktop.xvfb(*kOutput)
        self.compositor = desktop.compositor(server, "weston", *kOutput)
        self.host = desktop.screen(server.name)
        self.xwayland = desktop.screen(self.compositor.x_name)

    def env(self, **settings):
        return dict(WAYLAND_DISPLAY=self.compositor.socket, **settings)

    def view(self, title):
        """(x, y, width, height) of the top-level window TITLE in weston's scene graph."""
        argv = self.compositor.as_user(["env", f"XDG_RUNTIME_DIR={self.compositor.runtime}",
                                        "weston-debug", "scene-graph"])
        graph = procs.run(argv, machine.scaled(10), check=False).stdout
        found = re.search(re.escape(f"top-level window '{title}' of") +
                          r".*?position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)",
                          graph, re.S)
        if not found:
            return None
        x, y, right, bottom = (int(v) for v in found.groups())
        return (x, y, right - x, bottom - y)


@pytest.fixture
def weston(desktop):
    return Weston(desktop)


# --- through XWayland ---------------------------------------------------------------------------

@pytest.mark.root
def test_xwayland_window_and_readouts(weston, runs, kind_named):
    run = runs(kind_named("deb"), weston.xwayland, env=weston.env())
    test_windowed.window_and_readouts(run, weston.xwayland)


@pytest.mark.root
@pytest.mark.parametrize("ending", ["escape", "alt+F4", "sigterm"])
def test_xwayland_ends_with_zero(weston, runs, kind_named, ending):
    run = runs(kind_named("deb"), weston.xwayland, env=weston.env())
    test_windowed.ends_with_zero(run, ending)


@pytest.mark.root
def test_xwayland_fullscreen(weston, runs, kind_named):
    """The root of a rootless XWayland shows nothing: the window itself is looked at."""
    screen = weston.xwayland
    assert screen.lists_mode(800, 600), "XWayland lists no 800 x 600 (the mode is refused)"
    run = runs(kind_named("deb"), screen, env=weston.env())
    test_fullscreen.fullscreen_and_back(run, screen.mode(), xwayland=True)


# --- a native Wayland client ----------------------------------------------------------------------

class Seen:
    """The program's Wayland window as last seen: its place and its part of the output."""

    def __init__(self, weston):
        self.weston = weston
        self.view = None
        self.shot = None

    def drawn(self):
        """The "Velmora" view is in the scene graph and its readout labels are drawn."""
        self.view = self.weston.view(program.WINDOW)
        if not self.view:
            return False
        x, y, w, h = self.view
        self.shot = self.weston.host.shot().crop((x, y, x + w, y + h))
        label = (0, 0, (len(textgrid.FRAME_LABEL) - 1) * textgrid.COLUMN + textgrid.GLYPH,
                 2 * textgrid.ROW)
        return textgrid.ink(self.shot, label) >= kGlyphInk

    def covers_output(self):
        return self.view == (0, 0, *kOutput)

    def in_window(self):
        return self.view is not None and self.view[2:] == (800, 600) and not self.covers_output()


def wayland_run(weston, runs, kind_named, answer):
    run = runs(kind_named("deb"), weston.xwayland, env=weston.env(SDL_VIDEODRIVER="wayland"))
    run.answer_start(answer)
    return run, Seen(weston)


def await_seen(weston, check, seconds=kAppearWait):
    return weston.host.wait(check, machine.scaled(seconds))


def hold(weston, key):
    """KEY typed into the X server that shows weston, held while weston shows two frames."""
    weston.host.key_down(None, key)
    xwin.sleep_frames(weston.host, None, program.kHeldFrames, machine.scaled(kKeyWait))
    weston.host.key_up(key)


def f1_to(run, weston, seen, placed):
    """F1 gives a new drawn window, placed as PLACED (a Seen method) wants, and no mode message."""
    before = seen.view
    hold(weston, "F1")

    def settled():
        if run.ended() or weston.xwayland.find(program.MODE_REFUSED):
            return True
        return seen.drawn() and seen.view != before

    assert await_seen(weston, settled), f"view {seen.view}, was {before}"
    assert not run.ended(), f"the program ended at F1: {run.output()}"
    assert not weston.xwayland.find(program.MODE_REFUSED), "the mode was refused"
    assert placed(), f"view {seen.view}, was {before}"


@pytest.mark.root
def test_wayland_window_help_f1_escape(weston, runs, kind_named):
    run, seen = wayland_run(weston, runs, kind_named, "no")
    assert await_seen(weston, seen.drawn), f"no drawn view (view {seen.view}): {run.output()}"
    assert seen.view[2:] == (800, 600), seen.view
    sheet = run.kind.sheet
    weston.host.key_down(None, "h")
    shown = await_seen(weston, lambda: seen.drawn() and textgrid.help_shown(sheet, seen.shot),
                       kKeyWait)
    weston.host.key_up("h")
    assert shown, f"H held shows no help panel in view {seen.view}"
    assert await_seen(weston, lambda: seen.drawn() and textgrid.help_hidden(sheet, seen.shot),
                      kKeyWait), f"the help panel stays after H, view {seen.view}"
    f1_to(run, weston, seen, seen.covers_output)
    f1_to(run, weston, seen, seen.in_window)
    hold(weston, "Escape")
    run.expect_exit(0)


@pytest.mark.root
def test_wayland_yes_fullscreen_alt_f4(weston, runs, kind_named):
    run, seen = wayland_run(weston, runs, kind_named, "yes")
    assert await_seen(weston, lambda: seen.drawn() and seen.covers_output()), \
        f"Yes: view {seen.view}, not over the {kOutput} output: {run.output()}"
    hold(weston, "alt+F4")
    run.expect_exit(0)


@pytest.mark.root
def test_wayland_sigterm(weston, runs, kind_named):
    run, seen = wayland_run(weston, runs, kind_named, "no")
    assert await_seen(weston, seen.drawn), f"no drawn view (view {seen.view}): {run.output()}"
    run.proc.signal(signal.SIGTERM)
    run.expect_exit(0)

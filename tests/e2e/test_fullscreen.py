"""Fullscreen where the mode is granted: Yes gives a window covering the screen in the 800 x 600
mode with the readouts at its corner; F1 goes back to a window and the desktop's own mode, F1
again to fullscreen; Escape ends it and puts the desktop's mode back. On an 800 x 600 x 16 Xvfb
for every program, bare and under openbox, and on a real Xorg desktop (dummy driver, 1920 x
1080 x 24) for the .deb and both zips in Wine's default prefix. There, however the .deb's
program ends while fullscreen (killed, its window destroyed, its connection cut as xkill does,
two signals at once), the desktop's mode comes back and no process of it is left."""

import signal

import pytest

from harness import machine, procs, program, textgrid
from harness.program import kAppearWait, kExitWait, kKeyWait
from test_xorg import XORG_KINDS

kGlyphInk = 20    # lit pixels that show a text is drawn
kLeftWait = 10.0  # the program's guardian to go once the program has


def label_inked(shot, rows=1):
    """The readout labels' place (ROWS rows of it) holds ink, however the picture is scaled or
    cut."""
    width = (len(textgrid.FRAME_LABEL) - 1) * textgrid.COLUMN + textgrid.GLYPH
    box = (0, 0, width, rows * textgrid.ROW)
    return shot is not None and textgrid.ink(shot, box) >= kGlyphInk


def refused_or_drawn(run, other_than=None, scaled=False):
    """The drawn "Velmora" window (other than OTHER_THAN); fails at once on the mode message.
    SCALED: the picture may be stretched (XWayland's fullscreen) or cut (a window a manager
    shrinks to fit a small screen), so the labels are judged by ink."""
    screen = run.screen

    def drawn():
        for window in screen.find_all(program.WINDOW):
            if (other_than is None or window.id != other_than.id) and label_inked(
                    screen.shot(window), rows=2):
                return window
        return None

    def settled():
        if screen.find(program.MODE_REFUSED):
            return "refused"
        if run.ended():
            return "ended"
        if scaled:
            return drawn()
        return run.await_drawn(other_than=other_than, seconds=0)

    found = screen.wait(settled, machine.scaled(kAppearWait))
    assert found != "refused", f"the mode was refused (display mode {screen.mode()})"
    assert found != "ended", f"the program ended: {run.output()}"
    assert found, f"no new drawn \"{program.WINDOW}\" window: {run.output()}"
    run.window = found
    return found


def frame_asked(screen, window):
    """Whether the window asks a window manager for a frame (no _MOTIF_WM_HINTS, or hints whose
    decorations field is unused or nonzero)."""
    hints = screen.property(window, "_MOTIF_WM_HINTS")
    return not hints or (hints[0] & 2) == 0 or hints[2] != 0


def covers_screen(run, window, want, xwayland=False):
    """The display is in the mode WANT, the window lies at 0 0 with its size and the first
    readout is drawn at the screen's corner (at the window's under XWayland, whose root shows
    nothing and which stretches the picture to the output)."""
    screen = run.screen
    assert screen.mode() == want, f"display mode {screen.mode()}, want {want}"
    assert screen.geometry(window) == (0, 0, *want), screen.geometry(window)
    shot = screen.shot(window if xwayland else None)
    assert label_inked(shot), "no readout label at the corner"
    if not xwayland:
        assert textgrid.frame_drawn(run.kind.sheet, shot), "the label at the corner misdrawn"
    value_x = textgrid.VALUE_COLUMN * textgrid.COLUMN
    assert textgrid.ink(shot, (value_x, 0, value_x + 120, textgrid.ROW)) >= kGlyphInk


def mode_back(screen, before):
    return screen.wait(lambda: screen.mode() == before, machine.scaled(kKeyWait))


def fullscreen_and_back(run, want, xwayland=False):
    """Yes, F1 to a window, F1 to fullscreen again, Escape: the scenario on RUN's screen,
    fullscreen in the mode WANT."""
    screen = run.screen
    before = screen.mode()
    run.answer_start("yes")
    window = refused_or_drawn(run, scaled=xwayland)
    covers_screen(run, window, want, xwayland)
    place, frame = screen.geometry(window), frame_asked(screen, window)
    run.press("F1", window)
    # Under a manager the window may not fit an 800 x 600 screen with its frame, and Wine
    # shrinks it: its picture's top is cut.
    windowed = refused_or_drawn(run, other_than=window, scaled=True)
    assert (screen.geometry(windowed), frame_asked(screen, windowed)) != (place, frame), \
        f"F1 left the window where it was, framed alike: {place}, frame {frame}"
    assert mode_back(screen, before), f"F1 to a window: display mode {screen.mode()}"
    run.press("F1", windowed)
    again = refused_or_drawn(run, other_than=windowed, scaled=xwayland)
    covers_screen(run, again, want, xwayland)
    run.press("Escape", again)
    run.expect_exit(0)
    assert mode_back(screen, before), f"Escape: display mode {screen.mode()}"


@pytest.mark.parametrize("manager", [None, "openbox"], ids=["bare", "openbox"])
def test_fullscreen_on_a_small_xvfb(desktop, runs, kind, manager):
    server = desktop.xvfb(800, 600, 16)
    if manager:
        desktop.manager(server, manager)
    screen = desktop.screen(server.name)
    fullscreen_and_back(runs(kind, screen), (800, 600))


@pytest.mark.root
@pytest.mark.parametrize("name", XORG_KINDS)
def test_fullscreen_on_xorg(desktop, runs, kind_named, name):
    screen = desktop.screen(desktop.xorg().name)
    fullscreen_and_back(runs(kind_named(name), screen), (800, 600))


# --- the mode put back however the program ends ------------------------------------------------

def other_client(screen, verb, window):
    procs.run([machine.other_client(), verb, str(window.id)], machine.scaled(10),
              env=machine.plain_env(DISPLAY=screen.name))


def two_signals(first, second):
    def act(run):
        run.proc.signal(first)
        run.proc.signal(second)
    return act


ENDINGS = [
    # (name, how, exit code or None for any)
    ("SIGKILL", lambda run: run.proc.signal(signal.SIGKILL), None),
    ("window destroyed", lambda run: other_client(run.screen, "destroy", run.window), 1),
    ("connection killed", lambda run: other_client(run.screen, "kill", run.window), 1),
    ("SIGTERM and SIGINT", two_signals(signal.SIGTERM, signal.SIGINT), None),
    ("two SIGTERMs", two_signals(signal.SIGTERM, signal.SIGTERM), None),
]


@pytest.mark.root
@pytest.mark.parametrize("how, code", [pytest.param(*row[1:], id=row[0]) for row in ENDINGS])
def test_mode_restored_after(desktop, runs, kind_named, how, code):
    screen = desktop.screen(desktop.xorg().name)
    desktop_mode = screen.mode()
    run = runs(kind_named("deb"), screen)
    run.answer_start("yes")
    refused_or_drawn(run)
    assert screen.wait(lambda: screen.mode() == (800, 600), machine.scaled(kKeyWait)), \
        f"Yes: display mode {screen.mode()}"
    family = procs.family(run.proc.pid)
    assert len(family) > 1, "no guardian beside the fullscreen program"
    how(run)
    got = run.exit_code(kExitWait)
    assert got is not None, f"still running after {kExitWait:.0f} s: {run.output()}"
    assert code is None or got == code, f"exit code {got}, want {code}: {run.output()}"
    assert mode_back(screen, desktop_mode), f"display mode {screen.mode()}: {run.output()}"
    assert screen.wait(lambda: not procs.left(family), machine.scaled(kLeftWait)), \
        f"left running: {procs.left(family)}"

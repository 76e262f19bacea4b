"""Fullscreen on a real Xorg (dummy driver, 1920 x 1080 x 24) under each window manager and
none: Yes covers the screen at 800 x 600 with the window at 0, 0; another client taking the
focus and giving it back leaves it fullscreen at 800 x 600 again; F1 goes to a window and back;
Escape ends it with exit code 0 and the desktop's mode back. Two instances leave the desktop's
mode whichever ends first, a mode the user set while the program ran fullscreen is kept, and
the program killed after its guardian still leaves the desktop's mode behind."""

import os
import signal

import pytest
from PIL import Image
from Xlib import X, Xatom, error
from Xlib.protocol import event

from harness import desktops, machine, procs, program, textgrid

kDesktop = (1920, 1080)
kFullscreen = (800, 600)
kCoverWait = 10.0  # the window to cover the screen once the mode changed
kModeWait = 10.0   # the mode to change
kFocusHeld = 30    # seconds the other client keeps the focus at most (it is ended sooner)
kOtherTitle = "x_other_client"
kTiling = ("i3",)  # lays out every window in a tile of its own size
kBorderInside = 2  # pixels of a manager's border kept inside the size asked (xmonad)
# Lays out a window from a stale screen: jwm 2.4, once the mode has gone back and forth (focus
# away and back), puts the window after F1 in an 800 x 575 frame (792 x 544 inside) at 800, 0;
# without the focus away it is 800 x 600. Its picture is checked, stretched, until the backend
# makes up for it.
kStaleLayout = ("jwm",)

NATIVE = os.path.join(machine.BUILD, "linux", "bin", "velmora")


@pytest.fixture
def native():
    if not os.path.exists(NATIVE):
        pytest.skip(f"{NATIVE} not built (cmake --build --preset linux)")
    return program.Kind("native", NATIVE)


# --- the windows of one run ----------------------------------------------------------------

def own_windows(run, screen):
    """The shown "Velmora" windows of this run's process (another instance's look the same)."""
    return [w for w in screen.find_all(program.WINDOW)
            if screen.property(w, "_NET_WM_PID", Xatom.CARDINAL) == [run.proc.pid]]


def covers(screen, window):
    """The window and its frame lie at 0, 0 over the whole 800 x 600 screen."""
    whole = (0, 0) + kFullscreen
    top = screen.top_level(window)
    return (screen.mode() == kFullscreen and screen.screen_size() == kFullscreen and
            screen.viewable(window) and screen.geometry(window) == whole and
            top is not None and screen.geometry(top) == whole)


def await_covering(run, screen):
    def covering():
        return next((w for w in own_windows(run, screen) if covers(screen, w)), None)

    window = screen.wait(covering, machine.scaled(kCoverWait))
    assert window, f"nothing covers the screen at 800x600 (mode {screen.mode()}): {run.output()}"
    return window


def await_mode(screen, mode):
    return screen.wait(lambda: screen.mode() == mode, machine.scaled(kModeWait))


def windowed_drawn(run, screen, manager):
    """A window of the run shows the program's picture at 800 x 600 as asked (xmonad keeps
    its 1-pixel border inside the size asked), or under a tiling manager stretched to the
    tile it was given (under jwm, at the size it gave)."""
    def drawn():
        for window in own_windows(run, screen):
            shot = screen.shot(window)
            if shot is None or not (manager in kTiling + kStaleLayout or _near_asked(shot.size)):
                continue
            if _shows_picture(run, shot):
                return window
        return None

    run.window = screen.wait(drawn, machine.scaled(kCoverWait))
    return run.window


def _shows_picture(run, shot):
    """The readout at the window's corner, drawn as is or stretched to the window."""
    sheet = run.kind.sheet
    return (textgrid.frame_drawn(sheet, shot) or
            textgrid.frame_drawn(sheet, shot.resize(kFullscreen, Image.LANCZOS)))


def _near_asked(size):
    return all(0 <= asked - got <= kBorderInside for got, asked in zip(size, kFullscreen))


# --- the focus -----------------------------------------------------------------------------

def activate(screen, window):
    """As a user brings a window back from a task bar: mapped (out of its icon), the manager
    asked to activate it (as a pager asks), and the focus given."""
    try:
        window.map()
        root = screen.root
        message = event.ClientMessage(window=window, client_type=screen.atom("_NET_ACTIVE_WINDOW"),
                                      data=(32, [2, X.CurrentTime, 0, 0, 0]))
        root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        screen.d.sync()
    except error.XError:
        pass
    screen.focus(window)


def take_focus_away(screen, server):
    """Another client maps a window (x_other_client focus) and the user chooses it; it asks
    for the focus for kFocusHeld seconds, or until the caller ends it."""
    other = procs.start([machine.other_client(), "focus", str(kFocusHeld)], env=server.env(),
                        name="x_other_client")
    made = screen.wait(lambda: _titled(screen, kOtherTitle), machine.scaled(kCoverWait))
    assert made, "the other client made no window"
    activate(screen, made)
    return other, made


def _titled(screen, title):
    """A window titled TITLE, shown or not (i3 keeps a new window unmapped below a fullscreen
    one until it is chosen)."""
    return next((w for w in screen.tree() if screen.title(w) == title), None)


def holds_screen(screen, window):
    """An override-redirect window (the path where the manager has no fullscreen state, or
    left one short) holds the keyboard and the focus over every other client."""
    try:
        return bool(window.get_attributes().override_redirect)
    except error.XError:
        return False


def away_and_back(run, screen, server):
    """Another client takes the focus: the window is away with the desktop's mode, or where it
    holds the keyboard over the manager it keeps the focus and the screen; given the focus back
    it covers the screen at 800 x 600."""
    other, made = take_focus_away(screen, server)
    holds = holds_screen(screen, run.window)

    def away():
        if holds:
            return screen.focused() == run.window.id and covers(screen, run.window)
        return screen.focused() == made.id and screen.mode() == kDesktop

    assert screen.wait(away, machine.scaled(kModeWait)), \
        f"away: mode {screen.mode()}, focus {screen.focused():#x}, held {holds}"
    other.end()
    activate(screen, run.window)
    run.window = await_covering(run, screen)


def start_fullscreen(runs, native, screen, **options):
    run = runs(native, screen, **options)
    run.answer_start("yes")
    run.window = await_covering(run, screen)
    return run


def start_desktop(desktop, manager):
    server = desktop.xorg()
    if manager:
        desktop.manager(server, manager)
    return server, desktop.screen(server.name)


@pytest.mark.root
@pytest.mark.parametrize("manager", [None, *desktops.MANAGERS])
def test_fullscreen_under_manager(desktop, runs, native, manager):
    server, screen = start_desktop(desktop, manager)
    run = start_fullscreen(runs, native, screen)
    away_and_back(run, screen, server)
    run.press("F1")
    assert await_mode(screen, kDesktop), f"F1 to a window: mode {screen.mode()}"
    assert windowed_drawn(run, screen, manager), f"no drawn window after F1: {run.output()}"
    run.press("F1")
    run.window = await_covering(run, screen)
    run.press("Escape")
    run.expect_exit(0)
    assert await_mode(screen, kDesktop), f"after Escape: mode {screen.mode()}"


def end_by_escape(run, screen):
    activate(screen, run.window)
    run.window = await_covering(run, screen)
    run.press("Escape")
    run.expect_exit(0)


@pytest.mark.root
@pytest.mark.parametrize("manager", [None, "mutter", "openbox"])
@pytest.mark.parametrize("first_ends", ["first", "second"])
def test_two_instances_leave_the_desktops_mode(desktop, runs, native, manager, first_ends):
    server, screen = start_desktop(desktop, manager)
    first = start_fullscreen(runs, native, screen)
    second = start_fullscreen(runs, native, screen)
    if first_ends == "first":
        first.proc.signal(signal.SIGTERM)  # ends it as closing its window does
        first.expect_exit(0)
        assert screen.mode() == kFullscreen, "the second instance still holds 800x600"
        end_by_escape(second, screen)
    else:
        end_by_escape(second, screen)
        end_by_escape(first, screen)
    assert await_mode(screen, kDesktop), f"both ended: mode {screen.mode()}"


@pytest.mark.root
def test_a_mode_the_user_set_is_kept(desktop, runs, native):
    server, screen = start_desktop(desktop, None)
    run = start_fullscreen(runs, native, screen)
    output = next(line.split()[0] for line in procs.run(
        ["xrandr"], machine.scaled(10), env=server.env()).stdout.splitlines()
        if " connected" in line)
    procs.run(["xrandr", "--output", output, "--mode", "1024x768"], machine.scaled(10),
              env=server.env())
    assert await_mode(screen, (1024, 768))
    run.press("Escape")
    run.expect_exit(0)
    assert screen.mode() == (1024, 768), "the program put its own idea of the desktop back"


# --- the guardian --------------------------------------------------------------------------

def guardians_of(pid):
    """The processes named mode-guardian whose parent is PID."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and _parent_and_name(entry) == (pid, "mode-guardian"):
            found.append(int(entry))
    return found


def _parent_and_name(entry):
    try:
        with open(f"/proc/{entry}/stat", encoding="ascii", errors="replace") as f:
            stat = f.read()
    except OSError:
        return None
    name = stat[stat.index("(") + 1:stat.rindex(")")]
    return int(stat[stat.rindex(")") + 2:].split()[1]), name


def await_new_guardian(screen, pid, old):
    return screen.wait(lambda: [g for g in guardians_of(pid) if g != old],
                       machine.scaled(kModeWait))


@pytest.mark.root
def test_the_program_killed_after_its_guardian_leaves_the_desktops_mode(desktop, runs, native):
    server, screen = start_desktop(desktop, "openbox")
    run = start_fullscreen(runs, native, screen)
    guardian = screen.wait(lambda: guardians_of(run.proc.pid), machine.scaled(kModeWait))
    assert guardian and len(guardian) == 1, f"guardians: {guardian}"
    os.kill(guardian[0], signal.SIGKILL)
    assert await_new_guardian(screen, run.proc.pid, guardian[0]), "no guardian started again"
    run.proc.signal(signal.SIGKILL)
    assert run.proc.wait(machine.scaled(kModeWait)) == -signal.SIGKILL
    assert await_mode(screen, kDesktop), f"program killed: mode {screen.mode()}"


def test_only_its_name_makes_a_guardian(native):
    """The guardian is started by its name with a pipe as fd 3; a variable in the environment
    and a descriptor 3 make none: the program answers --version as itself."""
    out = procs.run(["sh", "-c", 'exec "$0" --version 3</dev/null', native.program],
                    machine.scaled(10), env=machine.plain_env(VELMORA_MODE_GUARDIAN="3"))
    assert out.stdout.strip() == f"velmora {machine.version()}", out.stdout + out.stderr

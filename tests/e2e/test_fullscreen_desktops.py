"""Fullscreen on a real Xorg (dummy driver, 1920 x 1080 x 24) under each window manager and
none: Yes covers the screen at 800 x 600 with the window at 0, 0; another client taking the
focus and giving it back leaves it fullscreen at 800 x 600 again; F1 goes to a window and back;
Escape ends it with exit code 0 and the desktop's mode back. Two instances leave the desktop's
mode whichever ends first, and a mode the user set while the program ran fullscreen is kept."""

import os
import signal

import pytest

from harness import desktops, machine, procs, program

kDesktop = (1920, 1080)
kFullscreen = (800, 600)
kCoverWait = 10.0  # the window to cover the screen once the mode changed
kModeWait = 10.0   # the mode to change
kOther = "Other client"

NATIVE = os.path.join(machine.BUILD, "linux", "bin", "velmora")


@pytest.fixture
def native():
    if not os.path.exists(NATIVE):
        pytest.skip(f"{NATIVE} not built (cmake --build --preset linux)")
    return program.Kind("native", NATIVE)


def covers(screen, window):
    """The window and its frame lie at 0, 0 over the whole 800 x 600 screen."""
    whole = (0, 0) + kFullscreen
    top = screen.top_level(window)
    return (screen.mode() == kFullscreen and screen.screen_size() == kFullscreen and
            screen.viewable(window) and screen.geometry(window) == whole and
            top is not None and screen.geometry(top) == whole)


def await_covering(run, screen):
    window = screen.wait(lambda: _covering(screen), machine.scaled(kCoverWait))
    assert window, f"nothing covers the screen at 800x600 (mode {screen.mode()}): {run.output()}"
    return window


def _covering(screen):
    return next((w for w in screen.find_all(program.WINDOW) if covers(screen, w)), None)


def await_mode(screen, mode):
    return screen.wait(lambda: screen.mode() == mode, machine.scaled(kModeWait))


def xdotool(screen, *args):
    procs.run(["xdotool", *args], machine.scaled(10), env=machine.plain_env(DISPLAY=screen.name),
              check=False)


def activate(screen, window):
    """As a user brings a window back: the pointer over it, the manager asked, the focus."""
    xdotool(screen, "mousemove", "--window", str(window.id), "20", "20")
    xdotool(screen, "windowmap", str(window.id))
    xdotool(screen, "windowactivate", str(window.id))
    screen.focus(window)


def start_fullscreen(runs, native, screen):
    run = runs(native, screen)
    run.answer_start("yes")
    run.window = await_covering(run, screen)
    return run


def away_and_back(run, screen, server):
    """Another client takes the focus: the window is away with the desktop's mode, or (where
    it holds the keyboard over the manager, or the manager keeps it above) still covers the
    screen; given the focus back it covers the screen at 800 x 600."""
    other = procs.start(["xmessage", "-geometry", "+100+100", "-title", kOther, "other client"],
                        env=server.env(), name="xmessage")
    shown = screen.await_window(kOther, machine.scaled(kCoverWait))
    if shown:
        activate(screen, shown)
        assert screen.wait(lambda: screen.mode() == kDesktop or covers(screen, run.window),
                           machine.scaled(kModeWait)), f"away: mode {screen.mode()}"
    activate(screen, run.window)
    run.window = await_covering(run, screen)
    other.end()


@pytest.mark.root
@pytest.mark.parametrize("manager", [None, *desktops.MANAGERS])
def test_fullscreen_under_manager(desktop, runs, native, manager):
    server = desktop.xorg()
    if manager:
        desktop.manager(server, manager)
    screen = desktop.screen(server.name)
    run = start_fullscreen(runs, native, screen)
    away_and_back(run, screen, server)
    run.press("F1")
    assert await_mode(screen, kDesktop), f"F1 to a window: mode {screen.mode()}"
    assert run.await_drawn(), f"no window after F1: {run.output()}"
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
    server = desktop.xorg()
    if manager:
        desktop.manager(server, manager)
    screen = desktop.screen(server.name)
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
    server = desktop.xorg()
    screen = desktop.screen(server.name)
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

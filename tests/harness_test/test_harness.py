"""The harness's own checks, as the suites use it: display numbers held by one taker at a time,
servers ready when they say so, a process group ended whole (a child that ignores TERM, one
forked only when TERM comes), waits that keep their bound, the real Xorg's modes, window
managers that own the screen and are gone once stopped, weston with XWayland, and nothing left
running once a test's desktop has ended."""

import os
import tempfile
import time
import uuid

import pytest

from harness import desktops, displays, machine, procs, xserver

kStopBound = 4.0  # seconds Proc.end may take with a one-second grace (TERM, then KILL)


def test_a_display_number_has_one_taker():
    first = displays.take()[0]
    try:
        second = displays.take()[0]
        assert second.number != first.number
        second.release()
        assert displays._take_one(first.number) is None, "a held number taken again"
    finally:
        first.release()
    again = displays._take_one(first.number)
    assert again is not None, "a released number not taken again"
    again.release()


def test_a_run_of_numbers_is_consecutive():
    held = displays.take(2)
    try:
        assert held[1].number == held[0].number + 1
    finally:
        for d in held:
            d.release()


def test_xvfb_answers_once_ready(desktop):
    server = desktop.xvfb(320, 240, 24)
    assert server.display.number in displays.display_range()
    screen = desktop.screen(server.name)
    assert screen.screen_size() == (320, 240)


def test_a_server_that_cannot_start_is_told_at_once():
    started = time.monotonic()
    with pytest.raises(RuntimeError):
        xserver._launch("xvfb", lambda name: ["Xvfb", name, "-no-such-option"], (0, 0),
                        tempfile.mkdtemp(prefix="velmora-harness."))
    assert time.monotonic() - started < machine.scaled(xserver.kServerWait)


def stubborn(mark):
    """A shell that ignores TERM, with a child that does too; on TERM it forks one more (as
    SDL's message box does) and waits for it. Its sleeps carry MARK."""
    inner = f"trap '' TERM; exec sleep {mark}"
    script = (f"bash -c \"{inner}\" & "
              f"trap 'bash -c \"{inner}\" & wait' TERM; wait")
    return procs.start(["bash", "-c", script], name="stubborn")


def test_end_stops_a_term_proof_group_whole():
    mark = f"61.{uuid.uuid4().int % 10**6}"
    proc = stubborn(mark)
    assert until_true(lambda: procs.with_argument(mark), 5.0), "the stubborn child never ran"
    started = time.monotonic()
    proc.end(seconds=1.0)
    assert time.monotonic() - started < machine.scaled(kStopBound)
    assert not proc.running()
    assert not procs.with_argument(mark), "a sleep of the group was left"


def until_true(predicate, seconds):
    until = machine.deadline(machine.scaled(seconds))
    while not predicate():
        if machine.left(until) == 0:
            return False
        time.sleep(0.05)
    return True


def test_a_wait_keeps_its_bound(desktop):
    screen = desktop.screen(desktop.xvfb(320, 240, 24).name)
    started = time.monotonic()
    assert screen.wait(lambda: False, 1.0) is None
    elapsed = time.monotonic() - started
    assert 1.0 <= elapsed < 1.5, elapsed


@pytest.mark.root
def test_xorg_lists_and_switches_its_modes(desktop):
    server = desktop.xorg()
    screen = desktop.screen(server.name)
    assert screen.mode() == xserver.XORG_DESKTOP
    assert screen.lists_mode(800, 600) and screen.lists_mode(1024, 768)
    for size in ((800, 600), xserver.XORG_DESKTOP):
        procs.run(["xrandr", "-s", "x".join(map(str, size))], machine.scaled(10),
                  env=server.env())
        assert screen.mode() == size


@pytest.mark.parametrize("name", ["openbox", "fluxbox", "icewm", "xfwm4"])
def test_a_manager_owns_the_screen_until_stopped(desktop, name):
    server = desktop.xvfb(320, 240, 24)
    screen = desktop.screen(server.name)
    for _ in range(2):  # and again: the property a gone manager left misleads nobody
        manager = desktops.start_manager(server, name)
        family = procs.family(manager.proc.pid)
        assert desktops.ewmh_owner(screen)
        manager.stop()
        assert not desktops.ewmh_owner(screen), f"{name} still owns the screen once stopped"
        assert not procs.left(family), f"left running: {procs.left(family)}"


@pytest.mark.root
def test_weston_and_its_xwayland_come_up(desktop):
    compositor = desktop.compositor(desktop.xvfb(640, 480, 24), "weston", 640, 480)
    assert os.path.exists(compositor.socket)
    assert compositor.xwayland.number in displays.display_range()
    screen = desktop.screen(compositor.x_name)
    assert screen.screen_size() == (640, 480)
    # Its root is rootless, and shows nothing: a shot of it, or of a window that is not
    # mapped (which falls back to the root's), is None.
    assert screen.shot() is None
    unmapped = screen.root.create_window(0, 0, 10, 10, 0, screen.d.screen().root_depth)
    assert screen.shot(unmapped) is None


@pytest.mark.root
def test_a_desktop_ends_everything_it_started(desktop):
    server = desktop.xorg()
    manager = desktop.manager(server, "openbox")
    compositor = desktop.compositor(desktop.xvfb(640, 480, 24), "weston", 640, 480)
    started = [p for proc in (server.proc, manager.proc, compositor.proc)
               for p in procs.family(proc.pid)]
    desktop.end()
    assert not procs.left(started), f"left running: {procs.left(started)}"
    assert not os.path.exists(compositor.socket)

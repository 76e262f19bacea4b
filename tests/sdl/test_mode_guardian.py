"""The display mode's guardian at F1, on a real Xorg server whose mode changes (the dummy
driver, 1920 x 1080 x 24, 800 x 600 listed): going back to a window ends the guardian at once
while the program goes on, and a guardian killed by someone else leaves the program to go back
to a window and end with exit code 0 all the same (its word at F1 goes into a closed pipe).
How the mode comes back when the program itself ends badly is the end-to-end suite's
(e2e/test_fullscreen.py, on the installed package)."""

import os
import signal

from harness import machine, procs, xserver
from harness.program import kExitWait, kKeyWait

kGuardianWait = 10.0  # the guardian to come or go


def guardian_of(run):
    """The program's guardian: its one child, as (pid, start time)."""
    def child():
        below = procs.family(run.proc.pid)[1:]
        return below[0] if below else None

    return run.screen.wait(child, machine.scaled(kGuardianWait))


def gone(screen, members):
    return screen.wait(lambda: not procs.left(members), machine.scaled(kGuardianWait))


def fullscreen_on_xorg(desktop, runs, built, marker):
    screen = desktop.screen(desktop.xorg().name)
    run = runs(built, screen, args=(marker,))
    run.answer_start("yes")
    window = run.await_drawn()
    assert window, f"Yes opened no drawn window: {run.output()}"
    assert screen.wait(lambda: screen.mode() == (800, 600), machine.scaled(kKeyWait)), \
        f"mode {screen.mode()} after Yes"
    guardian = guardian_of(run)
    assert guardian, "no guardian beside the fullscreen program"
    return screen, run, window, guardian


def back_to_window_and_escape(screen, run, fullscreen):
    run.press("F1", fullscreen)
    window = run.await_drawn(other_than=fullscreen)
    assert window, f"F1 gave no drawn window: {run.output()}"
    assert screen.wait(lambda: screen.mode() == xserver.XORG_DESKTOP, machine.scaled(kKeyWait))
    run.press("Escape", window)
    run.expect_exit(0, kExitWait)


def test_f1_ends_the_guardian(desktop, runs, built, marker):
    screen, run, window, guardian = fullscreen_on_xorg(desktop, runs, built, marker)
    family = procs.family(run.proc.pid)
    run.press("F1", window)
    assert gone(screen, [guardian]), "the guardian ran on beside the window"
    assert run.proc.running(), f"the program ended at F1: {run.output()}"
    new = run.await_drawn(other_than=window)
    assert new, f"F1 gave no drawn window: {run.output()}"
    assert screen.mode() == xserver.XORG_DESKTOP
    run.press("Escape", new)
    run.expect_exit(0, kExitWait)
    assert gone(screen, family), f"left running: {procs.left(family)}"
    assert screen.mode() == xserver.XORG_DESKTOP


def test_guardian_killed_then_f1_and_escape(desktop, runs, built, marker):
    screen, run, window, guardian = fullscreen_on_xorg(desktop, runs, built, marker)
    family = procs.family(run.proc.pid)
    os.kill(guardian[0], signal.SIGKILL)
    assert gone(screen, [guardian]), "the guardian outlived SIGKILL"
    back_to_window_and_escape(screen, run, window)
    assert gone(screen, family), f"left running: {procs.left(family)}"
    assert screen.mode() == xserver.XORG_DESKTOP

"""The native program at its ends on a fresh 800 x 600 x 16 Xvfb, where fullscreen is granted:
Alt+F4 and the end signals (windowed and fullscreen, with the focus on another client's
window, while the start question waits) end it with exit code 0 and the screen's own mode;
window-system faults (its window destroyed by another client, its connection killed, the X
server gone) with 1; nothing to show windows on (no X server, SDL's offscreen driver) with 1 at
once; the OpenGL library not loadable with its box, 1 and SDL's reason. No process of it is
ever left."""

import os
import signal
import subprocess
import time

import pytest

from harness import machine, procs, program, xwin
from harness.program import kAppearWait, kExitWait

kFocusHold = 8    # seconds the other client keeps the focus
kFocusWait = 5.0  # the other client's window to hold the focus
kLeftWait = 2.0   # what is left of the program to go once it has ended
kOtherTitle = "x_other_client"
kNoGl = "cannot load the OpenGL library (libGL.so.1): Failed loading"


def other_client(screen, *words):
    return procs.run([machine.other_client(), *words], machine.scaled(10),
                     env=machine.plain_env(DISPLAY=screen.name))


def focus_elsewhere(screen):
    """Another client's window takes the input focus and keeps it (for kFocusHold s)."""
    helper = procs.start([machine.other_client(), "focus", str(kFocusHold)],
                         env=machine.plain_env(DISPLAY=screen.name), name="other-client")

    def holds():
        window = screen.find(kOtherTitle)
        return window is not None and screen.focused() == window.id

    assert screen.wait(holds, machine.scaled(kFocusWait)), "the other client has no focus"
    return helper


def box_drawn(screen, title):
    """The box titled TITLE is mapped and drawn (its loop runs): more than one colour in it."""
    def drawn():
        box = screen.find(title)
        shot = box and screen.shot(box)
        return shot is not None and shot.getcolors(2) is None and box

    return screen.wait(drawn, machine.scaled(kAppearWait))


def press_while_shown(run, title, key):
    """Presses KEY on the box titled TITLE until no box of that title shows (SDL's next box
    may take the same window, so the title is watched, not the window)."""
    screen = run.screen
    until = machine.deadline(machine.scaled(kAppearWait))
    while (box := screen.find(title)) is not None:
        assert machine.left(until) > 0, f"box \"{title}\" stayed: {run.output()}"
        screen.key_down(box, key)
        screen.wait(lambda: False, 0.1)
        screen.key_up(key)
        screen.wait(lambda: screen.find(title) is None, machine.scaled(program.kBoxRetry))


def on_fresh_xvfb(desktop, runs, built, marker, **options):
    """The program started on a fresh 800 x 600 x 16 Xvfb: (server, screen, run)."""
    server = desktop.xvfb(800, 600, 16)
    screen = desktop.screen(server.name)
    return server, screen, runs(built, screen, args=(marker,), **options)


def answered(run, answer):
    """The start question answered (ANSWER None: left waiting, drawn)."""
    if answer is None:
        assert box_drawn(run.screen, program.START_QUESTION), f"no question: {run.output()}"
    elif answer == "no":
        run.start_windowed()
    else:
        run.answer_start("yes")
        assert run.await_drawn(), f"Yes opened no drawn window: {run.output()}"


def expect_end(run, code, marker, family=(), server_lives=True):
    """Exit code CODE within the bound, nothing of the program left (the processes carrying
    MARKER, and FAMILY, a snapshot taken while it ran: its guardian carries no marker), and
    (while the server lives) the screen in its own mode."""
    run.expect_exit(code, kExitWait)
    assert nothing_left(marker, family), \
        f"left running: {procs.with_argument(marker) + procs.left(family)}"
    if server_lives:
        assert run.screen.screen_size() == (800, 600)


def nothing_left(marker, family=()):
    """No process with MARKER among its arguments and none of FAMILY, within kLeftWait (looked
    at in /proc)."""
    until = machine.deadline(machine.scaled(kLeftWait))
    while procs.with_argument(marker) or procs.left(family):
        if machine.left(until) == 0:
            return False
        time.sleep(0.05)
    return True


def signal_elsewhere(number):
    def act(screen, run):
        helper = focus_elsewhere(screen)
        run.proc.signal(number)
        return helper
    return act


def destroy(screen, run):
    other_client(screen, "destroy", str(run.window.id))


def kill_connection(screen, run):
    other_client(screen, "kill", str(run.window.id))


ENDINGS = [
    # (name, answer, action, exit code)
    ("SIGTERM windowed, focus elsewhere", "no", signal_elsewhere(signal.SIGTERM), 0),
    ("SIGTERM fullscreen, focus elsewhere", "yes", signal_elsewhere(signal.SIGTERM), 0),
    ("SIGINT windowed, focus elsewhere", "no", signal_elsewhere(signal.SIGINT), 0),
    ("SIGINT fullscreen, focus elsewhere", "yes", signal_elsewhere(signal.SIGINT), 0),
    ("SIGHUP fullscreen", "yes", lambda screen, run: run.proc.signal(signal.SIGHUP), 0),
    ("SIGTERM at the start question", None, lambda screen, run: run.proc.signal(signal.SIGTERM),
     0),
    ("Alt+F4 windowed", "no", lambda screen, run: run.press("alt+F4"), 0),
    ("window destroyed, windowed", "no", destroy, 1),
    ("window destroyed, fullscreen", "yes", destroy, 1),
    ("connection killed, fullscreen", "yes", kill_connection, 1),
]


@pytest.mark.parametrize("answer, action, code",
                         [pytest.param(*row[1:], id=row[0]) for row in ENDINGS])
def test_ending(desktop, runs, built, marker, answer, action, code):
    _, screen, run = on_fresh_xvfb(desktop, runs, built, marker)
    answered(run, answer)
    family = procs.family(run.proc.pid)
    helper = action(screen, run)
    expect_end(run, code, marker, family)
    if helper:
        helper.end()


def test_sigterm_at_the_sheet_failure_box_in_fullscreen(desktop, runs, built, marker,
                                                        tmp_path):
    """Without data/font.bmp the failure box comes while the display is still switched; a
    SIGTERM there ends the run on the failure: exit code 1."""
    _, screen, run = on_fresh_xvfb(desktop, runs, built, marker, folder=str(tmp_path))
    run.answer_start("yes")
    assert box_drawn(screen, "data/font.bmp"), f"no box \"data/font.bmp\": {run.output()}"
    family = procs.family(run.proc.pid)
    run.proc.signal(signal.SIGTERM)
    expect_end(run, 1, marker, family)


@pytest.mark.parametrize("answer", ["no", "yes"], ids=["windowed", "fullscreen"])
def test_x_server_gone(desktop, runs, built, marker, answer):
    server = desktop.xvfb(800, 600, 16)
    screen = xwin.Screen(server.name)  # closed before its server goes
    run = runs(built, screen, args=(marker,))
    answered(run, answer)
    family = procs.family(run.proc.pid)
    screen.close()
    server.proc.signal(signal.SIGTERM)
    expect_end(run, 1, marker, family, server_lives=False)


def test_no_gl_library(desktop, runs, built, marker):
    """No at the start question, then the program's "ERROR" box; answered, exit code 1 and
    SDL's reason on standard error."""
    _, screen, run = on_fresh_xvfb(desktop, runs, built, marker,
                                   env=dict(SDL_OPENGL_LIBRARY="/nonexistent/libGL.so.1"))
    assert run.await_box(program.START_QUESTION), f"no start question: {run.output()}"
    press_while_shown(run, program.START_QUESTION, "Escape")
    assert run.await_box("ERROR"), f"no box \"ERROR\": {run.output()}"
    press_while_shown(run, "ERROR", "Return")
    expect_end(run, 1, marker)
    assert kNoGl in run.output()


def no_display_end(proc, marker):
    """Exit code 1 within the bound, the display named, no box tried, nothing left."""
    code = proc.wait(machine.scaled(kExitWait))
    out = proc.output()
    assert code == 1, f"exit code {code}: {out}"
    assert "cannot open the display" in out, out
    assert "no message box" not in out, out
    assert nothing_left(marker), f"left running: {procs.with_argument(marker)}"


def test_no_x_server(built, marker, tmp_path):
    proc = procs.start([built.program, marker], log=str(tmp_path / "log"), cwd=built.folder,
                       env=machine.plain_env(DISPLAY=None, WAYLAND_DISPLAY=None))
    no_display_end(proc, marker)


def test_offscreen_driver_with_an_x_server(desktop, built, marker, tmp_path):
    server = desktop.xvfb(800, 600, 16)
    proc = procs.start([built.program, marker], log=str(tmp_path / "log"), cwd=built.folder,
                       env=server.env(SDL_VIDEODRIVER="offscreen"))
    no_display_end(proc, marker)


@pytest.mark.parametrize("option", ["--help", "--version"])
def test_option_text_into_a_closed_pipe_exits_1(built, tmp_path, option):
    """The option's text written into a pipe whose reader has gone fails the write: exit code
    1, as for a full disk, not a death by SIGPIPE (141). The FIFO's one reader, opened
    read-write, is closed before the program starts."""
    fifo = tmp_path / "closed-pipe"
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDWR)
    writer = os.open(fifo, os.O_WRONLY)
    os.close(reader)
    try:
        done = subprocess.run([built.program, option], stdout=writer, stderr=subprocess.PIPE,
                              env=machine.plain_env(DISPLAY=None), timeout=machine.scaled(10))
    finally:
        os.close(writer)
    assert done.returncode == 1, done.stderr

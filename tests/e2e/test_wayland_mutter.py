"""The native program on GNOME's mutter (nested on Xvfb) through Wayland itself
(SDL_VIDEODRIVER=wayland), as under weston: fullscreen hides the cursor and F1 or the end
shows it again, and every run ends with exit code 0 at Escape, fullscreen or not, after F1
or not. The start question is SDL's X box, on mutter's XWayland; keys for the program's
window are typed into the host, whose mutter hands them to its focused Wayland client."""

import os

import pytest

from harness import machine, program, textgrid
from harness.program import kAppearWait, kKeyWait

NATIVE = program.Kind("native", os.path.join(machine.BUILD, "linux", "bin", "velmora"))

# The start answer, then whether F1 is pressed before Escape: each way into and out of the
# fullscreen window.
CASES = [("yes", False), ("yes", True), ("no", True), ("no", False)]


@pytest.mark.root
@pytest.mark.parametrize("answer,f1", CASES)
def test_runs_end_at_escape(desktop, runs, answer, f1):
    host_server = desktop.xvfb()
    compositor = desktop.compositor(host_server, "mutter")
    host = desktop.screen(host_server.name)
    boxes = desktop.screen(compositor.x_name)
    client = compositor.client_env()
    env = dict(SDL_VIDEODRIVER="wayland", WAYLAND_DISPLAY=client["WAYLAND_DISPLAY"])
    if "XAUTHORITY" in client:
        env["XAUTHORITY"] = client["XAUTHORITY"]
    run = runs(NATIVE, boxes, env=env)
    run.answer_start(answer)
    fullscreen = answer == "yes"
    _await_fullscreen(run, host, fullscreen)
    if f1:
        fullscreen = not fullscreen
        _press_until(run, host, "F1", lambda: _shows_fullscreen(run, host) == fullscreen)
    _press_until(run, host, "Escape", run.ended)
    run.expect_exit(0)


def _shows_fullscreen(run, host):
    """The program's readout at the output's top left, where its fullscreen window, scaled
    from 800 x 600 to the output by SDL, has it; a window shows none there."""
    shot = host.shot()
    return shot is not None and textgrid.frame_drawn(run.kind.sheet, shot.resize((800, 600)))


def _await_fullscreen(run, host, fullscreen):
    if fullscreen:
        shown = host.wait(lambda: _shows_fullscreen(run, host) or run.ended(),
                          machine.scaled(kAppearWait))
        assert shown and not run.ended(), f"no fullscreen frame: {run.output()}"


def _press_until(run, host, key, done):
    """Presses KEY on the host (the nested mutter's window) until DONE, a few times at most:
    a press mutter gets before it has given its client the focus is lost."""
    for _ in range(5):
        if run.ended():
            break
        host.key_down(None, key)
        host.wait(lambda: False, 0.2)
        host.key_up(key)
        if host.wait(lambda: done() or run.ended(), machine.scaled(kKeyWait)):
            break
    assert done() or run.ended(), f"{key} had no effect: {run.output()}"

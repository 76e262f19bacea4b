"""The README's first command, `bash scripts/run-demo.sh`, run as a new user runs it: as root
in a fresh Debian root (a C++ developer's Debian 12, a bare Debian 13) with no display, from a
clone of this repository's HEAD. It must install what it needs, build, and leave its two
screenshots."""

import os
import subprocess
import time
import warnings

import pytest
from PIL import Image

import roots
from harness import displays, procs
from harness.machine import scaled

REPO = subprocess.run(["git", "-C", os.path.dirname(os.path.abspath(__file__)), "rev-parse",
                       "--show-toplevel"], capture_output=True, text=True).stdout.strip()
PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
# The box of "Program: Velmora", the help panel's first line, left of where the cube can reach.
HELP_BOX = (0, 40, 200, 80)


#            name               suite       packages added to minbase
ROOTS = [
    pytest.param("bookworm-dev", "bookworm", ["git", "cmake", "g++", "googletest", "libgtest-dev"],
                 id="debian12-developer"),
    pytest.param("trixie-bare", "trixie", ["git"], id="debian13-bare"),
]


def clone_head(root):
    """Clones the repository's HEAD into ROOT's /root/velmora; uncommitted changes stay out."""
    if subprocess.run(["git", "-C", REPO, "status", "--porcelain", "--untracked-files=no"],
                      capture_output=True, text=True).stdout:
        warnings.warn("the work tree has uncommitted changes: the test runs HEAD without them")
    procs.run(["git", "clone", "-q", REPO, f"{root}/root/velmora"], 120)


def run_demo(root):
    """Runs the first command in ROOT as root without a display; its exit code and output."""
    # The root's /tmp is its own, so its Xvfb cannot see the machine's X lock files: it gets
    # displays held for it here.
    held = displays.take(2)
    env = {"PATH": PATH, "HOME": "/root", "LANG": "C.UTF-8", "TERM": "dumb",
           "XVFB_DISPLAYS": f"{held[0].number} {held[1].number}"}
    command = ["chroot", root, "bash", "-c", "cd /root/velmora && bash scripts/run-demo.sh"]
    try:
        done = procs.run(command, scaled(600), env=env, check=False)
    finally:
        for display in held:
            display.release()
    return done.returncode, done.stdout + done.stderr


def bright_pixels(path, box):
    """How many pixels of BOX in the image at PATH are brighter than mid-grey."""
    with Image.open(path) as image:
        assert (image.format, image.size) == ("PNG", (800, 600)), path
        return sum(1 for v in image.convert("L").crop(box).getdata() if v > 128)


def check_screenshots(root, output):
    shots = f"{root}/root/velmora/shots"
    line = ("screenshots: /root/velmora/shots/demo.png, /root/velmora/shots/demo-help.png")
    assert "run-demo: the demo ended with exit code 0; " + line in output, output[-4000:]
    plain = bright_pixels(f"{shots}/demo.png", HELP_BOX)
    help_ = bright_pixels(f"{shots}/demo-help.png", HELP_BOX)
    assert help_ > 100 and help_ > 5 * plain, (plain, help_)


@pytest.mark.root
@pytest.mark.timeout(scaled(1800))
@pytest.mark.parametrize("name, suite, packages", ROOTS)
def test_first_command_in_a_fresh_root(name, suite, packages):
    if os.geteuid() != 0:
        pytest.skip("debootstrap, chroot and mount need root")
    started = time.monotonic()
    tarball = roots.cached_root(name, suite, packages, scaled(900))
    root = roots.unpack(tarball)
    try:
        roots.mount_system(root)
        clone_head(root)
        code, output = run_demo(root)
        assert code == 0, output[-4000:]
        check_screenshots(root, output)
    finally:
        roots.remove_root(root)
    print(f"{name}: {time.monotonic() - started:.0f} s")

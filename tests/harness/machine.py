"""What the tests know of the machine and the tree: paths, cores and load, time bounds scaled
to them, and the plain environment every helper program runs in."""

import os
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("VELMORA_BUILD", os.path.join(ROOT, "build"))
PACKAGES = os.environ.get("VELMORA_PACKAGES", os.path.join(BUILD, "packages"))

CORES = len(os.sched_getaffinity(0))
LOAD = os.getloadavg()[0]

# A bound measured on 15 quiet cores grows where cores are few or busy: on two cores a build or
# a Wine start takes about four times as long.
kReferenceCores = 8
kMostScale = 12.0
SCALE = min(kMostScale, max(1.0, kReferenceCores / CORES) * max(1.0, LOAD / CORES))


def scaled(seconds):
    """A time bound of SECONDS on a quiet 8-core machine, for this one."""
    return seconds * SCALE


def version():
    """The project's version, as project() in CMakeLists.txt sets it."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("project(velmora VERSION "):
                return line.split()[2].rstrip(")")
    raise RuntimeError("no version in CMakeLists.txt")


# Helper programs run with this PATH and no inherited tool settings, so that what else is
# installed (another python3, a zenity, a user's own scripts) changes nothing.
kPath = "/usr/local/sbin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games"
kKeptVariables = ("HOME", "USER", "LOGNAME", "TMPDIR", "TERM", "SOURCE_DATE_EPOCH")


def plain_env(**settings):
    """The environment for a helper program: the plain PATH, the C.UTF-8 locale, a few of the
    caller's own variables, and SETTINGS (a value of None removes the name)."""
    env = {name: os.environ[name] for name in kKeptVariables if name in os.environ}
    env.update(PATH=kPath, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for name, value in settings.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = str(value)
    return env


def deadline(seconds):
    """The monotonic time SECONDS from now."""
    return time.monotonic() + seconds


def left(until):
    """Seconds left before the monotonic time UNTIL, never below zero."""
    return max(0.0, until - time.monotonic())


def other_client():
    """Another X client: a close request, a hostile destroy or kill, a window taking the
    focus (tests/support/x_other_client.c)."""
    return os.path.join(BUILD, "linux", "bin", "x_other_client")

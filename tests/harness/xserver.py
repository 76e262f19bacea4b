"""X servers for the tests: Xvfb, or a real Xorg with the dummy driver as a desktop has it
(1920 x 1080 at 24 bits, 1024 x 768 and 800 x 600 listed by RandR), each on a display taken
from the test range and ready when it says so itself (-displayfd), not when a poll finds it."""

import os
import select
import tempfile

from . import displays, machine, procs

kServerWait = 30.0  # seconds for a server to come up, on a quiet 8-core machine

kXorgConfig = """Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1920x1080" "1024x768" "800x600"
    Virtual 1920 1080
  EndSubSection
EndSection
"""
XORG_DESKTOP = (1920, 1080)


class XServer:
    """A running X server: its display, its process, its folder (configuration, log)."""

    def __init__(self, kind, display, proc, folder, size):
        self.kind = kind  # "xvfb" or "xorg"
        self.display = display
        self.proc = proc
        self.folder = folder
        self.size = size  # (width, height) it started with

    @property
    def name(self):
        return self.display.name

    def env(self, **settings):
        """The plain environment of a client of this server."""
        return machine.plain_env(DISPLAY=self.name, **settings)

    def stop(self):
        self.proc.end()
        self.display.release()


def _await_ready(proc, ready_fd, number, seconds):
    """The server wrote NUMBER, its display, and a line feed on READY_FD within SECONDS (in
    two writes: the pipe stays open until the second, or the server dies of it)."""
    until = machine.deadline(seconds)
    said = b""
    while machine.left(until) > 0 and proc.running():
        readable, _, _ = select.select([ready_fd], [], [], min(0.5, machine.left(until)))
        if readable:
            data = os.read(ready_fd, 32)
            said += data
            if not data or said.endswith(b"\n"):
                return said.strip() == str(number).encode()
    return False


def _launch(kind, argv_for, size, folder):
    display = displays.take()[0]
    read_fd, write_fd = os.pipe()
    argv = argv_for(display.name) + ["-displayfd", str(write_fd)]
    log = os.path.join(folder, "server.log")
    proc = procs.start(argv, log=log, name=kind, pass_fds=(write_fd,))
    os.close(write_fd)
    try:
        ready = _await_ready(proc, read_fd, display.number, machine.scaled(kServerWait))
    finally:
        os.close(read_fd)
    if not ready:
        proc.end()
        display.release()
        raise RuntimeError(f"{kind} on {display.name} did not come up:\n{proc.output()}")
    return XServer(kind, display, proc, folder, size)


def start_xvfb(width=1024, height=768, depth=24, folder=None):
    """Xvfb with one screen of WIDTH x HEIGHT x DEPTH. -noreset: a server resets when its last
    client leaves, and a client that connects during the reset is refused."""
    folder = folder or tempfile.mkdtemp(prefix="velmora-xvfb.")
    return _launch("xvfb", lambda name: ["Xvfb", name, "-screen", "0",
                                         f"{width}x{height}x{depth}", "-nolisten", "tcp",
                                         "-noreset"], (width, height), folder)


def start_xorg(folder=None):
    """A real Xorg with the dummy driver (root only) at XORG_DESKTOP x 24."""
    folder = folder or tempfile.mkdtemp(prefix="velmora-xorg.")
    config = os.path.join(folder, "xorg.conf")
    with open(config, "w", encoding="ascii") as f:
        f.write(kXorgConfig)
    return _launch("xorg", lambda name: ["Xorg", name, "-config", config, "-noreset",
                                         "-nolisten", "tcp", "-logfile",
                                         os.path.join(folder, "xorg.log")],
                   XORG_DESKTOP, folder)

"""Wine prefixes for the tests: made once by wineboot and settled before any program runs in
them (programs started at the same moment race a fresh prefix's set-up), then each run's
wineserver ended after it, since one wineserver serves one X display."""

import os

from . import machine, procs

kBootWait = 180.0   # seconds to make a fresh prefix, on a quiet 8-core machine
kServerWait = 60.0  # seconds for wineserver to settle or end


class Prefix:
    """A Wine prefix: its folder and architecture (None: Wine's default, 64-bit; "win32")."""

    def __init__(self, path, arch=None):
        self.path = path
        self.arch = arch

    def env(self, **settings):
        """The plain environment of a Wine program in this prefix: no debug output (unless
        WINEDEBUG is given) and no prompts to install Mono or Gecko."""
        base = dict(WINEPREFIX=self.path, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        if self.arch:
            base["WINEARCH"] = self.arch
        base.update(settings)
        return machine.plain_env(**base)

    def boot(self, display=None):
        env = self.env(**({"DISPLAY": display} if display else {"DISPLAY": None}))
        procs.run(["wineboot", "-i"], machine.scaled(kBootWait), env=env)
        self.settle()

    def settle(self):
        procs.run(["wineserver", "-w"], machine.scaled(kServerWait), env=self.env(), check=False)

    def end(self):
        """Ends the prefix's wineserver and every program in it."""
        procs.run(["wineserver", "-k"], machine.scaled(kServerWait), env=self.env(), check=False)


def windows_path(path):
    """PATH on Wine's Z: drive, which is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")

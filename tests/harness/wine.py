"""Wine prefixes for the tests: made once by wineboot and settled before any program runs in
them (programs started at the same moment race a fresh prefix's set-up), or copied from such a
prefix, sharing its program images; then each run's wineserver ended after it, since one
wineserver serves one X display."""

import errno
import os
import shutil

from . import machine, procs

kBootWait = 180.0   # seconds to make a fresh prefix, on a quiet 8-core machine
kServerWait = 60.0  # seconds for wineserver to settle or end
# The system folders of a prefix (nine tenths of its 1.3 GB), and the kinds of file in them
# that Wine only reads once the prefix is settled: program images and national-language
# tables. A copy of a settled prefix hard-links these and copies the rest, the registry and
# the folders' other files (hosts, spool, tasks) among it. Writing one would write the template
# and every copy: Prefix.changed_shared() tells.
kSharedFolders = (os.path.join("drive_c", "windows", "system32"),
                  os.path.join("drive_c", "windows", "syswow64"))
kSharedKinds = (".dll", ".exe", ".sys", ".drv", ".ocx", ".cpl", ".acm", ".tlb", ".ax", ".com",
                ".nls")
# Why a link can fail where a copy works: another file system, one without hard links, a file
# linked as often as its file system allows.
kNoLink = (errno.EXDEV, errno.EPERM, errno.EMLINK)


class Prefix:
    """A Wine prefix: its folder and architecture (None: Wine's default, 64-bit; "win32")."""

    def __init__(self, path, arch=None):
        self.path = path
        self.arch = arch
        self.shared = {}  # each file linked from a template: its (inode, size, mtime) then

    def copy_of(self, template):
        """Makes the prefix (its folder not there yet) a copy of the settled prefix TEMPLATE:
        the system folders' program images hard-linked (copied where the prefix is on another
        file system), all else copied."""
        shared = tuple(os.path.join(template, folder, "") for folder in kSharedFolders)

        def copy(source, target):
            if source.startswith(shared) and source.lower().endswith(kSharedKinds):
                try:
                    os.link(source, target)
                    status = os.stat(target)
                    self.shared[target] = _identity(status)
                    return target
                except OSError as e:
                    if e.errno not in kNoLink:
                        raise
            return shutil.copy2(source, target)

        shutil.copytree(template, self.path, symlinks=True, copy_function=copy)

    def changed_shared(self):
        """The files linked from the template that have since been written (through the link,
        into the template and every other copy of it)."""
        changed = []
        for path, was in self.shared.items():
            try:
                now = _identity(os.stat(path))
            except FileNotFoundError:
                continue  # removed from this prefix alone
            # Another inode: replaced in this prefix alone.
            if now[0] == was[0] and now != was:
                changed.append(path)
        return changed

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

    def discard(self):
        """Ends the prefix's programs and removes its folder; fails when a file it shared with
        its template was written meanwhile."""
        self.end()
        changed = self.changed_shared()
        shutil.rmtree(self.path, ignore_errors=True)
        assert not changed, f"written through to the template: {sorted(changed)}"


def _identity(status):
    return status.st_ino, status.st_size, status.st_mtime_ns


def windows_path(path):
    """PATH on Wine's Z: drive, which is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")

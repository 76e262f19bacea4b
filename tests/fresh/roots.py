"""Fresh Debian roots for the first-command test: made by debootstrap, cached as tarballs by
day outside the clone, unpacked into throwaway folders with proc, sys and dev mounted, and
taken down again with nothing left mounted. Each command runs as the harness runs one: in a
process group of its own, killed whole when it outlasts its bound."""

import datetime
import glob
import os
import shutil
import signal
import tempfile
import time

from harness import procs

CACHE = os.environ.get("VELMORA_ROOT_CACHE", "/var/cache/velmora-tests/roots")
SOURCES = "/etc/apt/sources.list.d/debian.sources"
DEFAULT_MIRROR = "http://deb.debian.org/debian"
# Where the roots are mounted: not pytest's tmp_path, whose clean-up knows nothing of mounts.
WORK = "/var/tmp"


def mirror():
    """The Debian archive this machine's apt uses (the first URIs of its deb822 sources)."""
    try:
        with open(SOURCES) as sources:
            for line in sources:
                if line.startswith("URIs:"):
                    return line.split()[1]
    except OSError:
        pass
    return DEFAULT_MIRROR


def cached_root(name, suite, packages, bound):
    """The tarball of today's root NAME (SUITE, minbase, PACKAGES added), made if missing.
    Written to a temporary file and renamed into place, so that two runs at once both end
    with a whole tarball; tarballs of NAME from earlier days are removed."""
    os.makedirs(CACHE, exist_ok=True)
    day = datetime.date.today().strftime("%Y%m%d")
    tarball = os.path.join(CACHE, f"{name}-{day}.tar")
    if os.path.exists(tarball):
        return tarball
    target = scratch_folder()
    handle, partial = tempfile.mkstemp(prefix=f".{name}-", suffix=".tar", dir=CACHE)
    os.close(handle)
    try:
        include = ["--include=" + ",".join(packages)] if packages else []
        procs.run(["debootstrap", "--variant=minbase", *include, suite, target, mirror()], bound)
        # Without the packages debootstrap downloaded: apt's cache, not part of the system.
        procs.run(["tar", "--numeric-owner", "--exclude=./var/cache/apt/archives/*.deb", "-C",
                   target, "-cf", partial, "."], bound)
        os.chmod(partial, 0o644)
        os.rename(partial, tarball)
    finally:
        remove_root(target)
        if os.path.exists(partial):
            os.unlink(partial)
    for old in glob.glob(os.path.join(CACHE, f"{name}-*.tar")):
        if old != tarball:
            os.unlink(old)
    return tarball


def scratch_folder():
    """An empty folder on a tmpfs of its own, private to this mount namespace's other mounts:
    the root's packages unpack and its build runs at memory speed, and unmounting it frees
    everything at once."""
    folder = tempfile.mkdtemp(prefix="velmora-fresh-", dir=WORK)
    procs.run(["mount", "-t", "tmpfs", "-o", "mode=755,size=8g", "velmora-fresh", folder], 30)
    procs.run(["mount", "--make-private", folder], 30)
    return folder


def unpack(tarball):
    """A fresh root holding the tree of TARBALL."""
    root = scratch_folder()
    try:
        procs.run(["tar", "--numeric-owner", "-C", root, "-xf", tarball], 300)
    except BaseException:
        remove_root(root)
        raise
    return root


def mount_system(root):
    """Mounts proc, sys, dev, dev/pts and a dev/shm of its own in ROOT, and gives it the host's
    resolv.conf. The binds are made private at once, so that neither they nor their
    unmounting reach the host's own mounts."""
    procs.run(["mount", "-t", "proc", "proc", f"{root}/proc"], 30)
    procs.run(["mount", "-t", "sysfs", "sysfs", f"{root}/sys"], 30)
    for folder in ("dev", "dev/pts"):
        procs.run(["mount", "--bind", f"/{folder}", f"{root}/{folder}"], 30)
        procs.run(["mount", "--make-private", f"{root}/{folder}"], 30)
    procs.run(["mount", "-t", "tmpfs", "tmpfs", f"{root}/dev/shm"], 30)
    shutil.copy("/etc/resolv.conf", f"{root}/etc/resolv.conf")


def mounts_under(root):
    """The mount points at or below ROOT, as /proc/mounts has them."""
    real = os.path.realpath(root)
    with open("/proc/mounts") as mounts:
        points = [line.split()[1] for line in mounts]
    return [p for p in points if p == real or p.startswith(real + "/")]


def processes_in(root):
    """The ids of the processes whose root folder is ROOT."""
    real = os.path.realpath(root)
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink(f"/proc/{pid}/root") == real:
                found.append(int(pid))
        except OSError:
            pass
    return found


def stop_processes(root):
    """Kills every process running in ROOT (an X server left behind, say) and waits, a bounded
    number of looks, until they are gone."""
    for _ in range(100):
        found = processes_in(root)
        if not found:
            return
        for pid in found:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        time.sleep(0.1)


def remove_root(root):
    """Unmounts everything in ROOT and removes it; refuses to remove it while anything is
    still mounted there."""
    if not os.path.isdir(root):
        return
    stop_processes(root)
    if mounts_under(root):
        procs.run(["umount", "-R", root], 30, check=False)
    left = mounts_under(root)
    if left:
        raise RuntimeError(f"still mounted, {root} kept: {left}")
    procs.run(["rm", "-rf", "--one-file-system", root], 300)

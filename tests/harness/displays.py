"""X display numbers handed out to the tests: one lock file per number inside the test
command's range (VELMORA_TEST_DISPLAYS, "FIRST LAST"), held while a server of ours may be on
it, so that workers side by side never race for a display."""

import fcntl
import os

kRange = os.environ.get("VELMORA_TEST_DISPLAYS", "20 79")
kLockFolder = "/tmp/velmora-displays"


class Display:
    """A display number this process holds until release()."""

    def __init__(self, number, fd):
        self.number = number
        self._fd = fd

    @property
    def name(self):
        return f":{self.number}"

    def release(self):
        if self._fd is not None:
            os.close(self._fd)
            self._fd = None


def display_range():
    first, last = (int(word) for word in kRange.split())
    return range(first, last + 1)


def x_files_free(number):
    """No X server's lock file or socket is on the display (ours or anybody's)."""
    return not (os.path.exists(f"/tmp/.X{number}-lock")
                or os.path.exists(f"/tmp/.X11-unix/X{number}"))


def take(count=1, below=None):
    """COUNT free consecutive display numbers of the range: the highest free ones, or, with
    BELOW, the lowest free ones under that number (mutter's XWayland tries only :0 to :49),
    which the other servers leave for last."""
    numbers = list(display_range())
    if below is not None:
        numbers = [n for n in numbers if n < below]
    else:
        numbers.reverse()
    for i in range(len(numbers) - count + 1):
        held = _take_run(sorted(numbers[i:i + count]))
        if held:
            return held
    raise RuntimeError(f"no {count} free X displays in {kRange}"
                       + (f" below {below}" if below is not None else ""))


def _take_run(numbers):
    held = []
    for number in numbers:
        display = _take_one(number)
        if display is None:
            for d in held:
                d.release()
            return None
        held.append(display)
    return held


def _take_one(number):
    os.makedirs(kLockFolder, mode=0o1777, exist_ok=True)
    fd = os.open(os.path.join(kLockFolder, f"{number}.lock"), os.O_RDWR | os.O_CREAT, 0o666)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        os.close(fd)
        return None
    if not x_files_free(number):
        os.close(fd)
        return None
    return Display(number, fd)

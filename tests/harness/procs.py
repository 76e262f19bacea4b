"""Processes the tests start: each in a session and process group of its own, awaited by its
own handle (never by a bare PID that the system may since have given to another process), and
ended with its whole group, TERM first, then KILL."""

import ctypes
import os
import signal
import subprocess
import time

from . import machine

kStopWait = 5.0  # seconds a group has after TERM before KILL

_started = []  # every process started here and not yet ended, for end_all()
kPrSetPdeathsig = 1  # prctl's PR_SET_PDEATHSIG


def _die_with_parent():
    """In the child before it runs: killed when the test process dies, even by a crash that
    leaves no teardown to end it (its own session would keep it alive otherwise)."""
    ctypes.CDLL(None, use_errno=True).prctl(kPrSetPdeathsig, signal.SIGKILL)


class Proc:
    """One started program: its Popen handle, its process group, its log file."""

    def __init__(self, popen, log, name):
        self.popen = popen
        self.pgid = popen.pid  # its own session: the group is its PID while the handle lives
        self.log = log
        self.name = name

    @property
    def pid(self):
        return self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def wait(self, seconds):
        """The exit code once it has ended within SECONDS, or None."""
        try:
            return self.popen.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def signal(self, number):
        """Sends signal NUMBER to the process alone, while its handle says it runs."""
        if self.running():
            self.popen.send_signal(number)

    def group_alive(self):
        try:
            os.killpg(self.pgid, 0)
            return True
        except (ProcessLookupError, PermissionError):
            return False

    def end(self, seconds=kStopWait):
        """Ends the process and every process left in its group; returns its exit code."""
        _signal_group(self.pgid, signal.SIGTERM)
        until = machine.deadline(seconds)
        while self.group_alive() and machine.left(until) > 0:
            self.popen.poll()
            time.sleep(0.05)
        if self.group_alive():
            _signal_group(self.pgid, signal.SIGKILL)
        code = self.wait(seconds)
        if self in _started:
            _started.remove(self)
        return code

    def output(self):
        """What it wrote to its log so far."""
        if not self.log:
            return ""
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()


def _signal_group(pgid, number):
    try:
        os.killpg(pgid, number)
    except (ProcessLookupError, PermissionError):
        pass


def start(argv, log=None, env=None, cwd=None, name=None, stdin=subprocess.DEVNULL,
          pass_fds=()):
    """Starts ARGV in its own session, its output appended to LOG (or discarded), in the plain
    environment unless ENV is given."""
    out = open(log, "ab") if log else subprocess.DEVNULL
    try:
        popen = subprocess.Popen(argv, stdin=stdin, stdout=out, stderr=subprocess.STDOUT,
                                 env=env if env is not None else machine.plain_env(), cwd=cwd,
                                 start_new_session=True, pass_fds=pass_fds,
                                 preexec_fn=_die_with_parent)
    finally:
        if log:
            out.close()
    proc = Proc(popen, log, name or os.path.basename(argv[0]))
    _started.append(proc)
    return proc


def run(argv, seconds, env=None, cwd=None, check=True, stdin=None):
    """Runs ARGV to its end within SECONDS (its group killed after that); returns the
    CompletedProcess with its output as text. CHECK: a non-zero exit raises."""
    popen = subprocess.Popen(argv, stdin=subprocess.DEVNULL if stdin is None else subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=env if env is not None else machine.plain_env(), cwd=cwd,
                             start_new_session=True, preexec_fn=_die_with_parent)
    try:
        out, err = popen.communicate(input=stdin, timeout=seconds)
    except subprocess.TimeoutExpired:
        _signal_group(popen.pid, signal.SIGKILL)
        out, err = popen.communicate()
        raise AssertionError(f"{argv[0]} did not end within {seconds:.0f} s:\n"
                             f"{_text(out)}{_text(err)}")
    done = subprocess.CompletedProcess(argv, popen.returncode, _text(out), _text(err))
    if check and done.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, argv))} ended with {done.returncode}:\n"
                             f"{done.stdout}{done.stderr}")
    return done


def _text(data):
    return data.decode("utf-8", "replace") if data else ""


def end_all():
    """Ends every process started here that is still there, last started first."""
    for proc in reversed(list(_started)):
        proc.end()

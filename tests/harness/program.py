"""The program under test as a user starts it: native, or the .exe under Wine, from the folder
that holds its data/; its boxes answered from the keyboard, its window found and drawn, its
end awaited with the exit code the system gives it (under Wine, as Windows reports it)."""

import os
import tempfile

from . import machine, procs, textgrid, wine, xwin

kAppearWait = 30.0  # a box or window to appear (Wine's first start is slow)
kFrameWait = 10.0   # the first drawn frame
kExitWait = 15.0    # the program to end once told to
kKeyWait = 5.0      # a key's effect to show
kBoxRetry = 2.0     # a pressed box may take this long to go before another press
kHeldFrames = 2     # frames a key stays down, so that the program's loop sees it

START_QUESTION = "Start FullScreen?"
WINDOW = "Velmora"
MODE_REFUSED = "Chyba pri inicializacii grafickeho rezimu"
FALLBACK_QUESTION = "Chyba"


class Kind:
    """One program to test: KIND "native" or "wine", PROGRAM its file, PREFIX the Wine prefix,
    LABEL what the tests call it."""

    def __init__(self, kind, program, prefix=None, label=None, env=None):
        self.kind = kind
        self.program = os.path.abspath(program)
        self.folder = os.path.dirname(self.program)
        self.prefix = prefix
        self.label = label or kind
        self.extra_env = env or {}
        self.sheet = textgrid.Sheet(os.path.join(self.folder, "data", "font.bmp"))

    def __repr__(self):
        return self.label


def report_exit_exe():
    return os.path.join(machine.BUILD, "windows-x86", "bin", "report_exit.exe")


class Run:
    """One start of the program on an X server (SCREEN, a harness.xwin.Screen)."""

    def __init__(self, kind, screen, env=None, folder=None, args=(), log=None):
        self.kind = kind
        self.screen = screen
        self.folder = folder or kind.folder
        self.log = log or tempfile.mktemp(prefix="velmora-run.", suffix=".log")
        self.code_file = tempfile.mktemp(prefix="velmora-code.")
        settings = dict(DISPLAY=screen.name, **kind.extra_env, **(env or {}))
        if kind.kind == "wine":
            argv = ["wine", report_exit_exe(), wine.windows_path(self.code_file), kind.program,
                    *args]
            environment = kind.prefix.env(**settings)
        else:
            argv = [kind.program, *args]
            environment = machine.plain_env(**settings)
        self.proc = procs.start(argv, log=self.log, env=environment, cwd=self.folder,
                                name=kind.label)
        self.window = None

    def output(self):
        return self.proc.output()

    # --- the end ----------------------------------------------------------------------------

    def exit_code(self, seconds=kExitWait):
        """The exit code once it ended within SECONDS (scaled), else None (still running)."""
        code = self.proc.wait(machine.scaled(seconds))
        if code is None or self.kind.kind != "wine":
            return code
        return self._windows_code()

    def _windows_code(self):
        try:
            with open(self.code_file, encoding="ascii") as f:
                return int(f.read())
        except (OSError, ValueError):
            return None  # the launcher ended without the program's word: killed

    def end(self):
        self.proc.end()
        if os.path.exists(self.code_file):
            os.unlink(self.code_file)

    def ended(self):
        return not self.proc.running()

    # --- boxes and windows ---------------------------------------------------------------------

    def await_window(self, title, seconds=kAppearWait):
        """The window titled TITLE once it shows, or None if the program ends first."""
        return self.screen.wait(lambda: self.screen.find(title) or (self.ended() and "ended"),
                                machine.scaled(seconds))

    def await_box(self, title, seconds=kAppearWait):
        found = self.await_window(title, seconds)
        return None if found == "ended" else found

    def answer(self, box, answer):
        """Answers BOX as a keyboard user does (yes, ok: Return; no: Escape, n under Wine),
        pressing again while it stays; True once it has gone."""
        key = "Return" if answer in ("yes", "ok") else ("n" if self.kind.kind == "wine"
                                                        else "Escape")
        until = machine.deadline(machine.scaled(kAppearWait))
        while self.screen.viewable(box):
            if machine.left(until) == 0:
                return False
            self.screen.key_down(box, key)
            self.screen.wait(lambda: False, 0.1)
            self.screen.key_up(key)
            self.screen.await_gone(box, machine.scaled(kBoxRetry))
        return True

    def answer_start(self, answer):
        box = self.await_box(START_QUESTION)
        assert box, f"no box \"{START_QUESTION}\" within {kAppearWait:.0f} s: {self.output()}"
        assert self.answer(box, answer), f"\"{START_QUESTION}\" stayed after {answer}"

    def await_drawn(self, title=WINDOW, other_than=None, seconds=kAppearWait):
        """The drawn window titled TITLE (a window other than OTHER_THAN), or None."""
        sheet = self.kind.sheet

        def drawn():
            for window in self.screen.find_all(title):
                if other_than is None or window.id != other_than.id:
                    if textgrid.frame_drawn(sheet, self.screen.shot(window)):
                        return window
            return self.ended() and "ended"

        found = self.screen.wait(drawn, machine.scaled(seconds))
        self.window = found if found and found != "ended" else None
        return self.window

    def start_windowed(self):
        self.answer_start("no")
        window = self.await_drawn()
        assert window, f"No opened no drawn \"{WINDOW}\" window: {self.output()}"
        return window

    # --- keys on the program's window ------------------------------------------------------

    def press(self, key, window=None):
        """Holds KEY on the window while the program draws kHeldFrames frames (its loop looks
        at its key table once a frame), or until it ends, then lets go."""
        window = window or self.window
        self.screen.key_down(window, key)
        xwin.sleep_frames(self.screen, window, kHeldFrames, machine.scaled(kKeyWait))
        self.screen.key_up(key)

    def expect_exit(self, code, seconds=kExitWait):
        got = self.exit_code(seconds)
        assert got == code, (f"exit code {got}, want {code}"
                             f"{' (still running)' if got is None else ''}: {self.output()}")

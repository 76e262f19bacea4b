"""What the end-to-end suites share about the program's failure boxes: a folder whose data/
holds no usable sheet, and the boxes that must follow one another, each answered OK as a
keyboard user does; under Wine, the texts its boxes showed (WINEDEBUG=trace+msgbox)."""

import re

from harness.program import kAppearWait

SHEET_BOX = "data/font.bmp"  # the caption of the box that says the sheet could not be read
START_FAILED = "ERROR"       # the caption of the window set-up's box after it
SHEET_MESSAGE = "Chyba načítania obrázka."
START_MESSAGE = "Chyba pri inicializácii."


def sheet_folder(path):
    """PATH made, with an empty data/ in it; returns PATH."""
    (path / "data").mkdir(parents=True)
    return path


def boxes_in_turn(run, titles, first_wait=kAppearWait):
    """Each box of TITLES appears (the first within FIRST_WAIT seconds, scaled; each other
    once the one before has gone) and goes when answered OK."""
    wait = first_wait
    seen = []
    for title in titles:
        box = run.await_box(title, wait)
        assert box, (f"after {seen or 'the start'}: no box \"{title}\" within {wait:.0f} s"
                     f"{' (the program ended)' if run.ended() else ''}: {run.output()}")
        assert run.answer(box, "ok"), f"box \"{title}\" stayed after OK"
        seen.append(title)
        wait = kAppearWait


kTrace = re.compile(r'trace:msgbox:MSGBOX_OnInit L"(.*)"$')


def wine_box_texts(log_text):
    """The text of every message box Wine showed, in order, from its trace+msgbox lines (its
    \\XXXX escapes read back; a line feed stays written as \\n)."""
    texts = []
    for line in log_text.splitlines():
        found = kTrace.search(line)
        if found:
            texts.append(re.sub(r"\\([0-9a-f]{4})", lambda code: chr(int(code.group(1), 16)),
                                found.group(1)))
    return texts

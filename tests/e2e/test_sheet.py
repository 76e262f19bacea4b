"""The program without a usable font sheet, on a bare Xvfb: started where data/font.bmp is
missing, or is a FIFO nobody writes to, or deleted while it runs and read again at F1, it
shows the box "data/font.bmp", then "ERROR", and ends with exit code 1."""

import os
import shutil

from boxes import SHEET_BOX, START_FAILED, boxes_in_turn, sheet_folder

kPromptBox = 1.0  # seconds a box may take that waits for nothing but the program


def test_missing_sheet(desktop, runs, kind, tmp_path):
    screen = desktop.screen(desktop.xvfb().name)
    run = runs(kind, screen, folder=str(sheet_folder(tmp_path / "no-sheet")))
    run.answer_start("no")
    boxes_in_turn(run, (SHEET_BOX, START_FAILED))
    run.expect_exit(1)


def test_sheet_fifo(desktop, runs, kind, tmp_path):
    """A FIFO with no writer cannot be opened without waiting: it is refused at once, as a
    missing file is (a Windows program under Wine cannot see a FIFO at all)."""
    folder = sheet_folder(tmp_path / "sheet-fifo")
    os.mkfifo(folder / "data" / "font.bmp")
    screen = desktop.screen(desktop.xvfb().name)
    run = runs(kind, screen, folder=str(folder))
    run.answer_start("no")
    assert run.await_box("Velmora"), f"no \"Velmora\" window: {run.output()}"
    boxes_in_turn(run, (SHEET_BOX,), first_wait=kPromptBox)
    boxes_in_turn(run, (START_FAILED,))
    run.expect_exit(1)


def test_sheet_deleted_then_f1(desktop, runs, kind, tmp_path):
    """On 800 x 600 x 16, where the fullscreen mode F1 asks for is granted."""
    folder = sheet_folder(tmp_path / "sheet-deleted")
    sheet = folder / "data" / "font.bmp"
    shutil.copyfile(os.path.join(kind.folder, "data", "font.bmp"), sheet)
    screen = desktop.screen(desktop.xvfb(800, 600, 16).name)
    run = runs(kind, screen, folder=str(folder))
    run.start_windowed()
    sheet.unlink()
    run.press("F1")
    boxes_in_turn(run, (SHEET_BOX, START_FAILED))
    run.expect_exit(1)

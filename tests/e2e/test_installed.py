"""The installed Linux command of the Debian package (unpacked with dpkg-deb -x), on a bare
Xvfb: started from an empty folder in /tmp and through a symbolic link from /, it draws with
the installed sheet and ends on Escape with exit code 0; with that sheet gone it shows the
missing-sheet boxes and ends with exit code 1."""

import copy
import os
import shutil

import pytest

from boxes import SHEET_BOX, START_FAILED, boxes_in_turn


def installed_command(kind_named, program):
    """The .deb kind (its sheet judges the frames) started through PROGRAM."""
    command = copy.copy(kind_named("deb"))
    command.program = str(program)
    command.label = "deb command"
    return command


def sheetless_command(kind_named, unpacked, tmp_path):
    """The .deb tree copied without its sheet; the kind that starts its command."""
    root = tmp_path / "root"
    shutil.copytree(unpacked("deb"), root, symlinks=True)
    (root / "usr/share/games/velmora/data/font.bmp").unlink()
    return installed_command(kind_named, root / "usr/games/velmora")


@pytest.mark.parametrize("how", ["from an empty folder", "through a link from /"])
def test_command_draws_with_installed_sheet(desktop, runs, kind_named, unpacked, tmp_path,
                                            how):
    launcher = unpacked("deb") / "usr/games/velmora"
    if how == "from an empty folder":
        program, folder = launcher, tmp_path / "elsewhere"
        folder.mkdir()
    else:
        program, folder = tmp_path / "links" / "velmora", "/"
        program.parent.mkdir()
        os.symlink(launcher, program)
    screen = desktop.screen(desktop.xvfb().name)
    run = runs(installed_command(kind_named, program), screen, folder=str(folder))
    run.start_windowed()
    run.press("Escape")
    run.expect_exit(0)


def test_command_without_installed_sheet(desktop, runs, kind_named, unpacked, tmp_path):
    folder = tmp_path / "elsewhere"
    folder.mkdir()
    screen = desktop.screen(desktop.xvfb().name)
    run = runs(sheetless_command(kind_named, unpacked, tmp_path), screen, folder=str(folder))
    run.answer_start("no")
    boxes_in_turn(run, (SHEET_BOX, START_FAILED))
    run.expect_exit(1)

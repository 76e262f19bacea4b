"""The missing-sheet boxes in an English locale (en_US.UTF-8; under Wine the ANSI code page
1252): the program's Windows-1250 texts must still reach the screen as written, so under Wine
the boxes read "Chyba načítania obrázka." and "Chyba pri inicializácii." (Wine's own trace of
its boxes gives the text as shown). The Debian package's command, whose boxes SDL draws, shows
the same two boxes in turn there."""

import pytest

from boxes import (SHEET_BOX, SHEET_MESSAGE, START_FAILED, START_MESSAGE, boxes_in_turn,
                   sheet_folder, wine_box_texts)
from harness import machine, procs
from harness.program import KINDS
from test_installed import sheetless_command

ENGLISH = "en_US.UTF-8"


@pytest.fixture(scope="module")
def english_env(tmp_path_factory):
    """The settings of the English locale, made in a folder of its own (LOCPATH) when the
    system has not got it."""
    settings = dict(LANG=ENGLISH, LC_ALL=ENGLISH)
    listed = procs.run(["locale", "-a"], machine.scaled(10)).stdout.split()
    if "en_US.utf8" in listed:
        return settings
    folder = tmp_path_factory.mktemp("locale")
    # localedef exits 1 on mere warnings; what counts is the locale it leaves.
    procs.run(["localedef", "-i", "en_US", "-f", "UTF-8", str(folder / ENGLISH)],
              machine.scaled(60), check=False)
    assert (folder / ENGLISH / "LC_CTYPE").exists(), "localedef made no en_US.UTF-8 (locales)"
    return dict(settings, LOCPATH=str(folder))


@pytest.mark.parametrize("name", KINDS)
def test_missing_sheet_boxes_in_english(desktop, runs, kind_named, unpacked, english_env,
                                        tmp_path, name):
    screen = desktop.screen(desktop.xvfb().name)
    folder = str(sheet_folder(tmp_path / "english"))
    if name == "deb":
        run = runs(sheetless_command(kind_named, unpacked, tmp_path), screen, env=english_env,
                   folder=folder)
    else:
        run = runs(kind_named(name), screen, env=dict(english_env, WINEDEBUG="trace+msgbox"),
                   folder=folder)
    run.answer_start("no")
    boxes_in_turn(run, (SHEET_BOX, START_FAILED))
    run.expect_exit(1)
    if name != "deb":
        texts = [t for t in wine_box_texts(run.output()) if t.startswith("Chyba")]
        assert texts == [SHEET_MESSAGE, START_MESSAGE], f"Wine showed {texts}"

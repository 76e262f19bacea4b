"""The program in a window on a bare X server (Xvfb, 1024 x 768 x 24): No at the start question
opens the 800 x 600 window with both readouts on the text grid and the cube turning, the
averaging window's value past its first "0.", the help panel while H is held; it ends with
exit code 0 on Escape, Alt+F4, a close request and (natively) SIGTERM."""

import signal

import pytest

from harness import machine, procs, textgrid
from harness.program import kFrameWait, kKeyWait

kTurnShots = 9  # screenshots in which the cube and the per-frame value must change
kGlyphInk = 20  # lit pixels that show a text is drawn


def test_window_and_readouts(desktop, runs, kind):
    screen = desktop.screen(desktop.xvfb().name)
    run = runs(kind, screen)
    window = run.start_windowed()
    assert screen.geometry(window)[2:] == (800, 600)
    shot = screen.shot(window)
    _readout_layout(shot)
    _changes_after(screen, window, shot)
    _window_rate_past_zero(run, screen, window)
    _help_while_held(run, screen, window)
    procs.run([machine.other_client(), "close", str(window.id)], machine.scaled(10),
              env=screen_env(screen))
    run.expect_exit(0)


def screen_env(screen):
    return machine.plain_env(DISPLAY=screen.name)


def _readout_layout(shot):
    """Labels and values in rows 0 and 1, nothing between them, nothing in row 2 where the
    cube cannot reach, the cube in the middle."""
    value_x = textgrid.VALUE_COLUMN * textgrid.COLUMN
    label_end = _text_width(len(textgrid.WINDOW_LABEL)) + 1
    for row, label in ((0, textgrid.FRAME_LABEL), (1, textgrid.WINDOW_LABEL)):
        top = row * textgrid.ROW
        label_ink = textgrid.ink(shot, (0, top, _text_width(len(label)), top + textgrid.ROW))
        value_ink = textgrid.ink(shot, (value_x, top, value_x + 120, top + textgrid.ROW))
        assert label_ink >= kGlyphInk and value_ink >= kGlyphInk, (row, label_ink, value_ink)
    assert textgrid.ink(shot, (label_end, 0, value_x, 2 * textgrid.ROW)) == 0
    reach = 400 - textgrid.CUBE_REACH // 3  # row 2's stretch the cube's corners never get to
    for box in ((0, 32, reach, 48), (800 - reach, 32, 800, 48)):
        assert textgrid.ink(shot, box) == 0, box
    assert textgrid.ink(shot, textgrid.CUBE_REGION, 0.1) >= 500


def _text_width(characters):
    return (characters - 1) * textgrid.COLUMN + textgrid.GLYPH


def _changes_after(screen, window, first):
    """The per-frame value and the cube change within a count of screenshots."""
    value_box = (297, 0, 417, 16)
    value_changed = spun = False
    for _ in range(kTurnShots):
        shot = screen.shot(window)
        value_changed |= shot.crop(value_box).tobytes() != first.crop(value_box).tobytes()
        cube = textgrid.CUBE_REGION
        spun |= shot.crop(cube).tobytes() != first.crop(cube).tobytes()
        if value_changed and spun:
            break
    assert value_changed, "per-frame value the same in every screenshot"
    assert spun, "cube still in every screenshot"


def _window_rate_past_zero(run, screen, window):
    """The averaging window's value, read glyph by glyph, turns from "0." into a rate."""
    def read():
        text = textgrid.read_number(run.kind.sheet, screen.shot(window), 1)
        return text[:1].isdigit() and text != "0." and text

    assert screen.wait(read, machine.scaled(kFrameWait)), "the 500 ms value stayed \"0.\""


def _help_while_held(run, screen, window):
    sheet = run.kind.sheet
    for _ in range(3):
        assert textgrid.help_hidden(sheet, screen.shot(window)), "help panel before H"
    screen.key_down(window, "h")
    shown = screen.wait(lambda: textgrid.help_shown(sheet, screen.shot(window)),
                        machine.scaled(kKeyWait))
    screen.key_up("h")
    assert shown, "H held shows no help panel"
    assert screen.wait(lambda: textgrid.help_hidden(sheet, screen.shot(window)),
                       machine.scaled(kKeyWait)), "help panel stays after H"


@pytest.mark.parametrize("ending", ["escape", "alt+F4", "sigterm"])
def test_ends_with_zero(desktop, runs, kind, ending):
    if ending == "sigterm" and kind.kind == "wine":
        pytest.skip("a Windows program has no signals (Wine ends it at once)")
    screen = desktop.screen(desktop.xvfb().name)
    run = runs(kind, screen)
    run.start_windowed()
    if ending == "sigterm":
        run.proc.signal(signal.SIGTERM)
    else:
        run.press("Escape" if ending == "escape" else ending)
    run.expect_exit(0)

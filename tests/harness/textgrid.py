"""The program's text grid on its 800 x 600 client area, and what is printed there judged on
screenshots with the font sheet: a line is shown when nearly all the ink its glyphs would lay
is lit (the text's blend only brightens, so the cube behind it changes nothing), and a number
is read back glyph by glyph."""

from PIL import Image

COLUMN = 11  # pixels per column, each glyph's pen advance
ROW = 16     # pixels per row
GLYPH = 16   # pixels on a side of a glyph
FIRST_BYTE = 32  # the byte that sheet cell 0 draws
SET_CELLS = 128  # cells from a glyph to its bold twin

VALUE_COLUMN = 27  # where both readout values start
FRAME_LABEL = "Actual FPS every frame:"
WINDOW_LABEL = "Actual FPS every 500 ms:"
# The help panel while H is held: (column, row, text, glyph set).
HELP_LINES = (
    (1, 3, "Program: Velmora", 0),
    (13, 4, "Font: DejaVu Sans Mono, Bitstream Vera licence", 0),
    (15, 6, "Control keys:", 0),
    (20, 7, "H - help", 1),
)
CUBE_REGION = (250, 150, 550, 450)  # the middle, which the cube always covers
# Where the cube never reaches: its corners stay within 267 pixels of the centre (400, 300).
CUBE_REACH = 267
kInk = 0.6       # a glyph pixel this bright is ink
kLit = 0.45      # a screen pixel this bright shows it
kShown = 0.9     # the share of a line's ink that must be lit for it to be shown
kHidden = 0.5    # below this share it is not there


class Sheet:
    """The font sheet's 256 cells of 16 x 16 grey levels (0..1)."""

    def __init__(self, path):
        image = Image.open(path).convert("L")
        self.cells = []
        for i in range(256):
            x, y = (i % 16) * GLYPH, (i // 16) * GLYPH
            cell = image.crop((x, y, x + GLYPH, y + GLYPH))
            self.cells.append([v / 255.0 for v in cell.getdata()])

    def glyph(self, char, glyph_set=0):
        return self.cells[ord(char) - FIRST_BYTE + glyph_set * SET_CELLS]


def ink_of_line(sheet, column, row, text, glyph_set=0):
    """The screen pixels (x, y) the line's glyphs lay ink on."""
    pixels = set()
    for k, char in enumerate(text):
        cell = sheet.glyph(char, glyph_set)
        left, top = (column + k) * COLUMN, row * ROW
        for i, level in enumerate(cell):
            if level > kInk:
                pixels.add((left + i % GLYPH, top + i // GLYPH))
    return pixels


def lit_share(shot, pixels):
    """The share of PIXELS that SHOT lights."""
    grey = shot.convert("L")
    inside = [p for p in pixels if p[0] < grey.width and p[1] < grey.height]
    if not inside:
        return 0.0
    return sum(1 for p in inside if grey.getpixel(p) / 255.0 > kLit) / len(inside)


def shows(sheet, shot, column, row, text, glyph_set=0):
    return lit_share(shot, ink_of_line(sheet, column, row, text, glyph_set)) >= kShown


def lacks(sheet, shot, column, row, text, glyph_set=0):
    return lit_share(shot, ink_of_line(sheet, column, row, text, glyph_set)) < kHidden


def help_shown(sheet, shot):
    return all(shows(sheet, shot, *line) for line in HELP_LINES)


def help_hidden(sheet, shot):
    return all(lacks(sheet, shot, *line) for line in HELP_LINES)


def frame_drawn(sheet, shot):
    return shot is not None and shows(sheet, shot, 0, 0, FRAME_LABEL)


def ink(shot, box, level=kInk):
    """Pixels in BOX (left, top, right, bottom) brighter than LEVEL."""
    grey = shot.convert("L").crop(box)
    return sum(1 for v in grey.getdata() if v / 255.0 > level)


def read_number(sheet, shot, row, column=VALUE_COLUMN, characters="0123456789.e+-#INF",
                most=12):
    """The text printed at ROW, COLUMN, read glyph by glyph: each candidate is laid over the
    glyphs already read with the program's blend (neighbouring quads share 5 pixels), and the
    one that best explains the pixels wins; the text ends where no glyph beats blank."""
    grey = shot.convert("L")
    top, left = row * ROW, column * COLUMN
    width = most * COLUMN + GLYPH
    seen = [[grey.getpixel((left + x, top + y)) / 255.0 if left + x < grey.width else 0.0
             for x in range(width)] for y in range(GLYPH)]
    canvas = [[0.0] * width for _ in range(GLYPH)]
    text = ""
    for k in range(most):
        x0 = k * COLUMN
        best, best_error = None, _error(canvas, seen, x0, None)
        for char in characters:
            e = _error(canvas, seen, x0, sheet.glyph(char))
            if e < best_error:
                best, best_error = char, e
        if best is None:
            break
        _lay(canvas, x0, sheet.glyph(best))
        text += best
    return text


def _error(canvas, seen, x0, glyph):
    total = 0.0
    for y in range(GLYPH):
        for x in range(GLYPH):
            dst = canvas[y][x0 + x]
            src = glyph[y * GLYPH + x] if glyph else 0.0
            total += (src + dst * (1.0 - src) - seen[y][x0 + x]) ** 2
    return total


def _lay(canvas, x0, glyph):
    for y in range(GLYPH):
        for x in range(GLYPH):
            src = glyph[y * GLYPH + x]
            canvas[y][x0 + x] = src + canvas[y][x0 + x] * (1.0 - src)

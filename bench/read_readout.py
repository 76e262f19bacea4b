#!/usr/bin/env python3
"""Reads a text the demo printed on its 800 x 600 text grid back from a screenshot, by matching
glyph cells of the font sheet: left to right, each candidate glyph is laid over the glyphs
already read (with the demo's blend, so the 5 pixels neighbouring quads share are modelled)
and the one that best explains the pixels wins; the text ends where no glyph beats blank.

    read_readout.py SCREENSHOT.ppm SHEET.ppm ROW COLUMN [CHARACTERS]

Both pictures are binary PPM files (P6, maxval 255), top row first; the screenshot is the
client area. Prints the text read. CHARACTERS are the candidates (default: what the number
text can hold)."""

import sys

# The text grid as render/glyphs.h and render/glyphs.cpp draw it, in pixels at 800 x 600.
GLYPH = 16       # a side of a glyph quad (kGlyphSize), and a row's height (kRowHeight)
ADVANCE = 11     # from one glyph to the next (kColumnWidth)
MAX_GLYPHS = 12  # the longest number text is 10 characters
SHEET_CELLS = 16  # glyph cells per row and per column of the font sheet (kCellsPerRow)
FIRST_BYTE = 32   # the byte that cell 0 draws (kFirstPrintedByte)


def read_ppm(path):
    """Returns (width, height, grey rows as lists of floats 0..1)."""
    with open(path, 'rb') as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b'P6' or int(fields[3]) != 255:
        raise ValueError(path + ': not a binary PPM with maxval 255')
    width, height = int(fields[1]), int(fields[2])
    rows = []
    for y in range(height):
        row = data[pos + y * width * 3:pos + (y + 1) * width * 3]
        rows.append([(row[i] + row[i + 1] + row[i + 2]) / 765.0 for i in range(0, len(row), 3)])
    return width, height, rows


def sheet_cells(path):
    """The glyph cells, each scaled to GLYPH x GLYPH by averaging (GLYPH rows of GLYPH)."""
    width, height, rows = read_ppm(path)
    cell_w, cell_h = width / float(SHEET_CELLS), height / float(SHEET_CELLS)
    cells = []
    for i in range(SHEET_CELLS * SHEET_CELLS):
        left, top = (i % SHEET_CELLS) * cell_w, (i // SHEET_CELLS) * cell_h
        cell = []
        for y in range(GLYPH):
            y0 = int(top + y * cell_h / GLYPH)
            y1 = max(y0 + 1, int(top + (y + 1) * cell_h / GLYPH))
            line = []
            for x in range(GLYPH):
                x0 = int(left + x * cell_w / GLYPH)
                x1 = max(x0 + 1, int(left + (x + 1) * cell_w / GLYPH))
                total = sum(rows[yy][xx] for yy in range(y0, y1) for xx in range(x0, x1))
                line.append(total / ((y1 - y0) * (x1 - x0)))
            cell.append(line)
        cells.append(cell)
    return cells


def read_text(shot_rows, cells, row, column, characters):
    top, left = row * GLYPH, column * ADVANCE
    width = MAX_GLYPHS * ADVANCE + GLYPH
    seen = [line[left:left + width] + [0.0] * max(0, left + width - len(line))
            for line in shot_rows[top:top + GLYPH]]
    canvas = [[0.0] * width for _ in range(GLYPH)]
    text = ''
    for k in range(MAX_GLYPHS):
        x0 = k * ADVANCE

        def error(glyph):
            total = 0.0
            for y in range(GLYPH):
                for x in range(GLYPH):
                    dst = canvas[y][x0 + x]
                    src = glyph[y][x] if glyph else 0.0
                    total += (src + dst * (1.0 - src) - seen[y][x0 + x]) ** 2
            return total

        best, best_error = None, error(None)
        for c in characters:
            e = error(cells[ord(c) - FIRST_BYTE])
            if e < best_error:
                best, best_error = c, e
        if best is None:
            break
        glyph = cells[ord(best) - FIRST_BYTE]
        for y in range(GLYPH):
            for x in range(GLYPH):
                dst = canvas[y][x0 + x]
                canvas[y][x0 + x] = glyph[y][x] + dst * (1.0 - glyph[y][x])
        text += best
    return text


def main(argv):
    if len(argv) not in (5, 6):
        sys.stderr.write(__doc__)
        return 2
    _, _, shot_rows = read_ppm(argv[1])
    cells = sheet_cells(argv[2])
    characters = argv[5] if len(argv) == 6 else '0123456789.e+-#INF'
    print(read_text(shot_rows, cells, int(argv[3]), int(argv[4]), characters))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

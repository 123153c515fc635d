#!/usr/bin/env python3
"""Draws the pictures of the button edits' "..." button as PNG files into lib/controls/glyphs.

FILE0/FILE1/FILE2 (a page with a folded corner) and DIR0/DIR1/DIR2 (a folder), 16 x 16 pixels each:
0 normal, 1 disabled (grey), 2 hot (brighter). Like the bitmaps they replace, they have no alpha channel:
magenta (255, 0, 255) marks the transparent pixels. The PNGs are committed; run this again only after
changing a shape.
"""
import os
import struct
import zlib

S = 16
MAGENTA = (255, 0, 255)


def png(rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", S, S, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def page(x, y):
    """Outline / fill / text / none for a page with a folded top-right corner."""
    if not (3 <= x <= 12 and 1 <= y <= 14):
        return None
    if x >= 8 and y <= 5:  # the corner: cut off above the diagonal, folded below it
        d = (x - 8) - (y - 1)
        if d > 0:
            return None
        if d == 0 or x == 8 or y == 5:
            return "line"
        return "fill"
    if x in (3, 12) or y in (1, 14):
        return "line"
    if 5 <= x <= 10 and y in (8, 10, 12):
        return "text"
    return "fill"


def folder(x, y):
    if 1 <= x <= 6 and 3 <= y <= 4:  # tab
        return "line" if y == 3 or x in (1, 6) else "fill"
    if 1 <= x <= 14 and 4 <= y <= 13:
        if x in (1, 14) or y in (4, 13):
            return "line"
        if y == 6:
            return "line"
        return "fill"
    return None


PALETTES = {
    # kind: (line, fill, text)
    0: {"line": (40, 40, 40), "fill": (255, 255, 255), "text": (60, 90, 170)},
    1: {"line": (150, 150, 150), "fill": (225, 225, 225), "text": (170, 170, 170)},
    2: {"line": (0, 70, 160), "fill": (235, 245, 255), "text": (0, 110, 230)},
}
FOLDER_PALETTES = {
    0: {"line": (120, 90, 20), "fill": (245, 205, 90)},
    1: {"line": (150, 150, 150), "fill": (215, 215, 215)},
    2: {"line": (150, 100, 0), "fill": (255, 228, 130)},
}


def draw(shape, palette):
    return [[palette.get(shape(x, y), MAGENTA) if shape(x, y) else MAGENTA for x in range(S)] for y in range(S)]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib", "controls", "glyphs")
    for i in range(3):
        with open(os.path.join(out, "FILE%d.png" % i), "wb") as f:
            f.write(png(draw(page, PALETTES[i])))
        with open(os.path.join(out, "DIR%d.png" % i), "wb") as f:
            f.write(png(draw(folder, FOLDER_PALETTES[i])))


if __name__ == "__main__":
    main()

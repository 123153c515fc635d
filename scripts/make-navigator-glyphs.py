#!/usr/bin/env python3
"""Draws the ten navigator glyphs as PNG files into lib/controls/glyphs.

Each file holds two glyphs side by side, 13 pixels high: the normal one on the left and the disabled one
(grey with a white relief) on the right; 14 pixels wide each, 10 for KOL_PRIOR and KOL_NEXT.
Run it again after changing a shape; the PNGs are committed, so the build does not need it.
"""
import math
import os
import struct
import sys
import zlib

H = 13


def inside_polygon(x, y, poly):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def near_segment(x, y, a, b, r):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= r * r


def shape(width, tests):
    """A mask: True where one of the tests holds for the pixel centre."""
    return [[any(t(x + 0.5, y + 0.5) for t in tests) for x in range(width)] for y in range(H)]


def poly(*pts):
    return lambda x, y: inside_polygon(x, y, pts)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def line(a, b, r=0.9):
    return lambda x, y: near_segment(x, y, a, b, r)


def arc(cx, cy, radius, start, end, r=0.9):
    def test(x, y):
        d = math.hypot(x - cx, y - cy)
        ang = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return abs(d - radius) <= r and (start <= ang <= end if start <= end else ang >= start or ang <= end)
    return test


GLYPHS = {
    "KOL_FIRST": (14, [rect(3, 3, 5, 10), poly((11, 2.5), (11, 10.5), (5.5, 6.5))]),
    "KOL_PRIOR": (10, [poly((7.5, 2.5), (7.5, 10.5), (2, 6.5))]),
    "KOL_NEXT": (10, [poly((2.5, 2.5), (2.5, 10.5), (8, 6.5))]),
    "KOL_LAST": (14, [poly((3, 2.5), (3, 10.5), (8.5, 6.5)), rect(9, 3, 11, 10)]),
    "KOL_INSERT": (14, [rect(6, 2, 8, 11), rect(2, 5.5, 12, 7.5)]),
    "KOL_DELETE": (14, [rect(2, 5.5, 12, 7.5)]),
    "KOL_EDIT": (14, [line((3.5, 10.5), (10.5, 3.5), 1.3), poly((2, 12), (2, 9.5), (4.5, 12))]),
    "KOL_POST": (14, [line((2.5, 6.5), (5.5, 9.5), 1.1), line((5.5, 9.5), (11.5, 3.5), 1.1)]),
    "KOL_CANCEL": (14, [line((3, 3), (11, 11), 1.1), line((11, 3), (3, 11), 1.1)]),
    "KOL_REFRESH": (14, [arc(7, 7, 4.2, 110, 20), poly((8.5, 1.5), (12.5, 4.5), (8, 6.5))]),
}

NORMAL = (0, 0, 128, 255)   # navy
DISABLED = (128, 128, 128, 255)
RELIEF = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def image(width, mask):
    rows = []
    for y in range(H):
        row = []
        for x in range(width):
            row.append(NORMAL if mask[y][x] else CLEAR)
        for x in range(width):
            if mask[y][x]:
                px = DISABLED
            elif x > 0 and y > 0 and mask[y - 1][x - 1]:
                px = RELIEF
            else:
                px = CLEAR
            row.append(px)
        rows.append(row)
    return rows


def png(rows):
    w, h = len(rows[0]), len(rows)
    raw = b"".join(b"\x00" + bytes(c for px in r for c in px) for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "lib", "controls", "glyphs")
    os.makedirs(out, exist_ok=True)
    for name, (width, tests) in GLYPHS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(image(width, shape(width, tests))))


if __name__ == "__main__":
    main()

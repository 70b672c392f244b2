#!/usr/bin/env python3
"""Draws the game's icon: a small maze in the game's own look, white walls on
black with the opening in the top wall of the top-left cell and the exit in
the bottom wall of the bottom-right cell, and the red player square filling
the bottom-right cell, where every game starts.

Every icon of the game comes from here, so that the window icon, the handheld
menu's icon and the desktop's icons all show the same picture:

    draw_icon.py png SIZE OUT.png     an opaque RGB PNG of SIZE x SIZE pixels
    draw_icon.py svg OUT.svg          the same picture as scalable vector art
    draw_icon.py header SIZE OUT.h    a C++ header with the pixels as 0xRRGGBB
    draw_icon.py ico OUT.ico          a Windows icon at 16, 24, 32, 48 and 256 pixels

Python's standard library only (zlib for the PNG), so it runs wherever the
game builds.
"""

import struct
import sys
import zlib

CELLS = 4
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (255, 0, 0)

# The open passages of a fixed 4x4 perfect maze, as pairs of (column, row)
# cells: 15 passages join the 16 cells, so exactly one way leads between any two.
PASSAGES = [
    ((0, 0), (1, 0)), ((1, 0), (2, 0)), ((2, 0), (3, 0)),
    ((0, 0), (0, 1)), ((0, 1), (0, 2)), ((0, 2), (0, 3)), ((0, 3), (1, 3)),
    ((3, 0), (3, 1)), ((3, 1), (2, 1)), ((2, 1), (1, 1)),
    ((1, 1), (1, 2)), ((1, 2), (2, 2)), ((2, 2), (3, 2)), ((3, 2), (3, 3)),
    ((3, 3), (2, 3)),
]
ENTRANCE = (0, 0)  # its top wall is open
EXIT = (CELLS - 1, CELLS - 1)  # its bottom wall is open
PLAYER = EXIT


def is_open(a, b):
    return (a, b) in PASSAGES or (b, a) in PASSAGES


def wall_segments():
    """The walls as (x0, y0, x1, y1) in cell corner coordinates 0..CELLS."""
    walls = []
    for row in range(CELLS + 1):
        for col in range(CELLS):
            above, below = (col, row - 1), (col, row)
            if row == 0 and below == ENTRANCE:
                continue
            if row == CELLS and above == EXIT:
                continue
            if 0 < row < CELLS and is_open(above, below):
                continue
            walls.append((col, row, col + 1, row))
    for col in range(CELLS + 1):
        for row in range(CELLS):
            left, right = (col - 1, row), (col, row)
            if 0 < col < CELLS and is_open(left, right):
                continue
            walls.append((col, row, col, row + 1))
    return walls


class Layout:
    """Where the corners of the cells fall on a picture of `size` pixels."""

    def __init__(self, size):
        self.thickness = max(1, round(size / 32))
        margin = max(1, size // 16)
        self.cell = (size - 2 * margin - self.thickness) // CELLS
        extent = CELLS * self.cell + self.thickness
        self.origin = (size - extent) // 2

    def corner(self, i):
        return self.origin + i * self.cell


def raster(size):
    """The picture as rows of (r, g, b) tuples."""
    layout = Layout(size)
    pixels = [[BLACK] * size for _ in range(size)]

    def fill(x0, y0, x1, y1, colour):  # both corners included
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                pixels[y][x] = colour

    t = layout.thickness
    for c0, r0, c1, r1 in wall_segments():
        x0, y0 = layout.corner(c0), layout.corner(r0)
        x1, y1 = layout.corner(c1) + t - 1, layout.corner(r1) + t - 1
        fill(x0, y0, x1, y1, WHITE)
    col, row = PLAYER
    fill(layout.corner(col) + t, layout.corner(row) + t,
         layout.corner(col + 1) - 1, layout.corner(row + 1) - 1, RED)
    return pixels


def png_bytes(pixels):
    size = len(pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    # Each row starts with filter type 0 (none).
    raw = b"".join(b"\0" + bytes(v for rgb in row for v in rgb) for row in pixels)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg_text():
    size = 128
    layout = Layout(size)
    t = layout.thickness
    rects = []

    def rect(x0, y0, x1, y1, colour):
        rects.append('  <rect x="%d" y="%d" width="%d" height="%d" fill="#%02x%02x%02x"/>'
                     % ((x0, y0, x1 - x0 + 1, y1 - y0 + 1) + colour))

    for c0, r0, c1, r1 in wall_segments():
        rect(layout.corner(c0), layout.corner(r0),
             layout.corner(c1) + t - 1, layout.corner(r1) + t - 1, WHITE)
    col, row = PLAYER
    rect(layout.corner(col) + t, layout.corner(row) + t,
         layout.corner(col + 1) - 1, layout.corner(row + 1) - 1, RED)
    return "\n".join(
        ['<?xml version="1.0" encoding="UTF-8"?>',
         '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
         'viewBox="0 0 %d %d" shape-rendering="crispEdges">' % (size, size, size, size),
         '  <rect width="%d" height="%d" fill="#000000"/>' % (size, size)]
        + rects + ["</svg>", ""])


ICO_SIZES = (16, 24, 32, 48, 256)


def ico_bitmap(pixels):
    """One small icon image as Windows stores it: a 32-bit bitmap, bottom row
    first, in blue, green, red, alpha, followed by its all-opaque AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, 255)) for row in reversed(pixels) for r, g, b in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colours + bytes(mask_row * size)


def ico_bytes():
    """The icon file: small sizes as bitmaps, 256 as PNG, as Windows expects."""
    images = [png_bytes(raster(size)) if size == 256 else ico_bitmap(raster(size))
              for size in ICO_SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for size, image in zip(ICO_SIZES, images):
        # A size of 256 is written as 0.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                 len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def header_text(pixels):
    size = len(pixels)
    rows = ["  " + ", ".join("0x%02x%02x%02x" % rgb for rgb in row) + "," for row in pixels]
    return "\n".join(
        ["// The game's icon, %dx%d, drawn by scripts/lib/draw_icon.py; do not edit." % (size, size),
         "#include <SDL.h>",
         "",
         "const int iconSize = %d;" % size,
         "// 0xRRGGBB, row by row from the top-left corner.",
         "const Uint32 iconPixels[%d] = {" % (size * size)]
        + rows + ["};", ""])


def main(argv):
    usage = ("usage: draw_icon.py png SIZE OUT.png | svg OUT.svg | header SIZE OUT.h"
             " | ico OUT.ico")
    if len(argv) == 3 and argv[1] == "svg":
        with open(argv[2], "w", encoding="ascii") as out:
            out.write(svg_text())
        return 0
    if len(argv) == 3 and argv[1] == "ico":
        with open(argv[2], "wb") as out:
            out.write(ico_bytes())
        return 0
    if len(argv) != 4 or argv[1] not in ("png", "header") or not argv[2].isdigit():
        print(usage, file=sys.stderr)
        return 2
    size = int(argv[2])
    if not 16 <= size <= 1024:
        print("draw_icon.py: SIZE must be between 16 and 1024", file=sys.stderr)
        return 2
    pixels = raster(size)
    if argv[1] == "png":
        with open(argv[3], "wb") as out:
            out.write(png_bytes(pixels))
    else:
        with open(argv[3], "w", encoding="ascii") as out:
            out.write(header_text(pixels))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

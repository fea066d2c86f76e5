#!/usr/bin/env python3
"""Makes the manual's pictures: a small picture written here as a .bmp, turned into a palette,
a tiled map and its character set with gesso-cli, and each drawn by gesso-cli render; and an
outline before and after a fill, drawn the same way.

Usage: docs/images/make-images.py [path/to/gesso-cli]   (default: build/gesso-cli)
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CLI = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "gesso-cli")

PALETTE = [
    (0, 0, 0),        # 0 outline
    (92, 148, 252),   # 1 sky
    (252, 252, 252),  # 2 cloud
    (136, 76, 24),    # 3 earth
    (200, 120, 56),   # 4 brick
    (56, 168, 40),    # 5 grass
    (252, 216, 88),   # 6 coin
    (24, 96, 24),     # 7 dark grass
]

# 8 x 8 characters, one digit a pixel.
TILES = {
    "sky": ["11111111"] * 8,
    "cloud": ["11111111", "11122111", "11222211", "12222221", "22222222", "12222221", "11111111", "11111111"],
    "grass": ["55555555", "57555755", "77777777", "33333333", "33433343", "33333333", "34333433", "33333333"],
    "earth": ["33333333", "33433343", "33333333", "34333433", "33333333", "33343333", "33333343", "33333333"],
    "brick": ["00000000", "44404444", "44404444", "00000000", "40444440", "40444440", "00000000", "44404444"],
    "coin": ["11111111", "11100111", "11066011", "10666601", "10666601", "11066011", "11100111", "11111111"],
    # A slope, drawn once; the tiled map reuses it mirrored.
    "slope": ["11111115", "11111157", "11111573", "11115733", "11157333", "11573333", "15733333", "57333333"],
}
TILES["slope-mirrored"] = [row[::-1] for row in TILES["slope"]]

LAYOUT = [
    ["sky", "cloud", "sky", "sky", "sky", "sky", "cloud", "sky"],
    ["sky", "sky", "sky", "coin", "coin", "sky", "sky", "sky"],
    ["sky", "sky", "slope", "brick", "brick", "slope-mirrored", "sky", "sky"],
    ["grass", "slope", "earth", "earth", "earth", "earth", "slope-mirrored", "grass"],
]
LAYOUT[3][1] = "grass"
LAYOUT[3][6] = "grass"


def picture_rows():
    rows = []
    for tile_row in LAYOUT:
        for y in range(8):
            rows.append([int(ch) for name in tile_row for ch in TILES[name][y]])
    return rows


# An outline before and after a click of the Fill tool inside it with a 2 x 2 brush of two colours:
# the inside takes the brush as a pattern lined up with the picture's top-left corner.
RING = [
    "................",
    ".....000000.....",
    "...00......00...",
    "..0..........0..",
    ".0............0.",
    ".0............0.",
    "0..............0",
    "0..............0",
    "0..............0",
    "0..............0",
    ".0............0.",
    ".0............0.",
    "..0..........0..",
    "...00......00...",
    ".....000000.....",
    "................",
]
RING_GAP = 4                   # columns of sky between the two
FILL_BRUSH = [[6, 4], [4, 6]]  # coin and brick


def fill_rows():
    """The outline twice, the right-hand one filled as the Fill tool fills it from its middle."""
    w, h = len(RING[0]), len(RING)
    ring = [[0 if ch == "0" else 2 for ch in row] for row in RING]
    rows = [row + [1] * RING_GAP + row for row in ring]
    left = w + RING_GAP
    start = (left + w // 2, h // 2)
    target = rows[start[1]][start[0]]
    todo, area = [start], set()
    while todo:
        x, y = todo.pop()
        if (x, y) in area or not (left <= x < left + w and 0 <= y < h) or rows[y][x] != target:
            continue
        area.add((x, y))
        todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    for x, y in area:
        rows[y][x] = FILL_BRUSH[y % 2][x % 2]
    return rows


def write_bmp(path, rows):
    """An uncompressed 8-bit Windows bitmap whose colour table holds just the palette's colours."""
    h, w = len(rows), len(rows[0])
    stride = (w + 3) & ~3
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    pixels = b"".join(bytes(row) + bytes(stride - w) for row in reversed(rows))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(pixels), 2835, 2835, len(PALETTE), 0)
    with open(path, "wb") as f:
        f.write(header + info + table + pixels)


def cli(*args):
    subprocess.run([CLI, *args], check=True, stdout=subprocess.DEVNULL)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        picture = os.path.join(tmp, "level.bmp")
        write_bmp(picture, picture_rows())
        cli("render", "--zoom", "4/1", picture, os.path.join(HERE, "bitmap.png"))

        # The picture's palette as a palette document of its own: the Palette element of the
        # picture's XML form.
        as_xml = os.path.join(tmp, "level.xml")
        cli("convert", picture, as_xml)
        with open(as_xml, encoding="utf-8") as f:
            text = f.read()
        palette = re.search(r"<Palette>.*?</Palette>", text, re.S).group(0)
        palette_file = os.path.join(tmp, "palette.xml")
        with open(palette_file, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" ?>\n' + palette + "\n")
        cli("render", "--zoom", "8/1", "--size", "128,64", palette_file, os.path.join(HERE, "palette.png"))

        # The picture cut into Master System characters and a tiled map of them, drawn with its grid.
        charset = os.path.join(tmp, "level.mch")
        level_map = os.path.join(tmp, "level.map")
        cli("tilemap", picture, charset, level_map)
        cli("render", "--zoom", "4/1", level_map, os.path.join(HERE, "tiledmap.png"))

        # The Fill tool's work, for the painting page.
        filled = os.path.join(tmp, "fill.bmp")
        write_bmp(filled, fill_rows())
        cli("render", "--zoom", "4/1", filled, os.path.join(HERE, "fill.png"))


if __name__ == "__main__":
    main()

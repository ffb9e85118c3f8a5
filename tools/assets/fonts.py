"""The fonts: the head-up display's bitmap font and the TTF display font.

The bitmap font is drawn from a 5 x 7 pixel alphabet, each pixel an 8 x 8 block with an ink outline, a
drop shadow toward the bottom right and a warm gradient from the top, so it matches the pixel art. The TTF
font is a freely licensed display face from a Debian package, copied unchanged under the name the game
uses, with its licence beside it.
"""

import os
import shutil

import numpy as np
from PIL import Image, ImageFont

from palette import INK, ORANGE, TEAL, WHITE, YELLOW

TTF_SOURCE = "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"
TTF_LICENCE = "/usr/share/doc/fonts-leckerli-one/copyright"
TTF_PACKAGE = "fonts-leckerli-one"

_FONT_CACHE = {}


def ttf(size):
    if size not in _FONT_CACHE:
        _FONT_CACHE[size] = ImageFont.truetype(TTF_SOURCE, size)
    return _FONT_CACHE[size]


GLYPHS = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "#####"],
    "2": [".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "-": ["...", "...", "...", "###", "...", "...", "..."],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    ":": ["..", "##", "##", "..", "##", "##", ".."],
    ".": ["..", "..", "..", "..", "..", "##", "##"],
    ",": ["..", "..", "..", "..", "##", ".#", "#."],
    "!": ["##", "##", "##", "##", "##", "..", "##"],
    "?": [".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."],
    "/": ["....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."],
    "'": ["#", "#", ".", ".", ".", ".", "."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "J": ["..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
}

BLOCK = 8  # pixels per glyph pixel
EDGE = 4  # outline thickness
DROP = 4  # shadow offset
GLYPH_H = 7 * BLOCK + 2 * EDGE + DROP
# The line is taller than the glyphs, which sit at its top: the head-up display centres its labels 28 points
# below the screen's top edge, so only the upper three quarters of a line clear the board's top wall.
LINE_HEIGHT = GLYPH_H + 28
BASE = 7 * BLOCK + EDGE
SPACE_ADVANCE = 3 * BLOCK + EDGE

WARM = [YELLOW[4], YELLOW[4], YELLOW[3], YELLOW[3], ORANGE[3], ORANGE[3], ORANGE[2]]
COOL = [WHITE[4], WHITE[4], WHITE[3], TEAL[4], TEAL[4], TEAL[3], TEAL[3]]


def render_glyph(rows, colours=WARM):
    """The glyph as an RGBA image: outlined blocks, a drop shadow and a top-down gradient."""
    gw = len(rows[0])
    w = gw * BLOCK + 2 * EDGE + DROP
    h = GLYPH_H
    a = np.zeros((h, w, 4), dtype=np.uint8)
    fill = np.zeros((h, w), dtype=bool)
    colour_rows = np.zeros((h,), dtype=np.int32)
    for gy, row in enumerate(rows):
        for gx, ch in enumerate(row):
            if ch == "#":
                y0, x0 = EDGE + gy * BLOCK, EDGE + gx * BLOCK
                fill[y0:y0 + BLOCK, x0:x0 + BLOCK] = True
        colour_rows[EDGE + gy * BLOCK:EDGE + (gy + 1) * BLOCK] = gy
    grown = fill.copy()
    for dy in range(-EDGE, EDGE + 1):
        for dx in range(-EDGE, EDGE + 1):
            if dx * dx + dy * dy <= EDGE * EDGE + 1:
                grown |= np.roll(np.roll(fill, dy, axis=0), dx, axis=1)
    shadow = np.zeros_like(grown)
    shadow[DROP:, DROP:] = grown[:-DROP, :-DROP]
    a[shadow] = (INK[0], INK[1], INK[2], 255)
    a[grown] = INK
    for gy in range(7):
        sel = fill & (colour_rows == gy)[:, None]
        a[sel] = colours[gy]
    top = fill & ~np.roll(fill, 1, axis=0)
    a[top & (colour_rows < 6)[:, None]] = WHITE[4]
    return Image.fromarray(a, "RGBA"), gw


def word_image(text, colours=COOL):
    """A word set in the bitmap font's style, as one picture (used for the stage caption)."""
    parts = [render_glyph(GLYPHS[ch], colours) for ch in text]
    width = sum(gw * BLOCK + EDGE * 2 for _, gw in parts) + DROP + (len(parts) - 1) * 2
    out = Image.new("RGBA", (width, GLYPH_H), (0, 0, 0, 0))
    x = 0
    for img, gw in parts:
        out.alpha_composite(img, (x, 0))
        x += gw * BLOCK + EDGE * 2 + 2
    return out


def write_bitmap_font(folder):
    """Writes font_number.fnt and font_number.png into folder; returns the page image for previews."""
    chars = [" "] + sorted(GLYPHS)
    page_w, pad = 1024, 2
    x = y = pad
    placed = []
    images = {}
    for ch in chars:
        if ch == " ":
            continue
        img, gw = render_glyph(GLYPHS[ch])
        if x + img.width + pad > page_w:
            x, y = pad, y + GLYPH_H + pad
        placed.append((ch, x, y, img, gw))
        images[ch] = img
        x += img.width + pad
    page_h = 1
    while page_h < y + GLYPH_H + pad:
        page_h *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    lines = [
        'info face="TorvekNumbers" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1 '
        'padding=0,0,0,0 spacing=%d,%d outline=%d' % (LINE_HEIGHT, pad, pad, EDGE),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (LINE_HEIGHT, BASE, page_w, page_h),
        'page id=0 file="font_number.png"',
        "chars count=%d" % (len(placed) + 1),
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15" % SPACE_ADVANCE,
    ]
    for ch, gx, gy, img, gw in placed:
        page.alpha_composite(img, (gx, gy))
        advance = gw * BLOCK + 2 * EDGE + 2
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=2 xadvance=%d page=0 chnl=15"
                     % (ord(ch), gx, gy, img.width, img.height, advance))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "font_number.fnt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    page.save(os.path.join(folder, "font_number.png"), optimize=False, compress_level=9)
    return page


def copy_ttf(resources):
    """Copies the display font to the game's name for it, with its licence file beside it."""
    shutil.copyfile(TTF_SOURCE, os.path.join(resources, "HoboStd.ttf"))
    with open(TTF_LICENCE, "r", encoding="utf-8") as f:
        licence = f.read()
    header = ("HoboStd.ttf is the font Leckerli One by Gesine Todt, copied unmodified from the Debian package\n"
              "%s under a file name the game looks for. It is licensed under the SIL Open Font License 1.1;\n"
              "the package's copyright file follows.\n\n" % TTF_PACKAGE)
    with open(os.path.join(resources, "HoboStd-LICENSE.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write(header + licence)

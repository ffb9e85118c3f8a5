"""The application icon: the game's lit bomb on a tile of its brick wall, in the hicolor sizes and as SVG.

The icon is drawn once on a 32 x 32 logical canvas. Sizes that are whole multiples of 32 are that canvas
enlarged with hard pixel edges; the smaller ones are reduced from the 512 picture. The SVG draws every
logical pixel as a square, so it scales to any size with the same look.
"""

import os

from PIL import Image

import tiles
from palette import INK, Canvas

LOGICAL = 32
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
NAME = "torvek"


def canvas():
    c = Canvas(LOGICAL, LOGICAL)
    wall = Canvas(LOGICAL, LOGICAL)
    wall.paste(tiles.brick(), -1, -1)
    c.paste(wall, 0, 0, mask=c.rrect(0, 0, LOGICAL, LOGICAL, 5))
    c.fill(c.rrect(0, 0, LOGICAL, LOGICAL, 5) & ~c.rrect(1, 1, LOGICAL - 1, LOGICAL - 1, 4), INK)
    c.paste(tiles.bomb_frames()["bomb1.png"], -1, -2)
    return c


def pictures():
    """Every size of the icon as a picture, by size."""
    c = canvas()
    big = c.image(512 // LOGICAL)
    out = {}
    for size in SIZES:
        out[size] = c.image(size // LOGICAL) if size % LOGICAL == 0 else big.resize((size, size), Image.LANCZOS)
    return out


def svg():
    """The logical canvas as SVG, one rectangle per run of equal pixels in a row."""
    c = canvas()
    rects = []
    for y in range(LOGICAL):
        x = 0
        while x < LOGICAL:
            px = tuple(int(v) for v in c.a[y, x])
            if px[3] == 0:
                x += 1
                continue
            run = 1
            while x + run < LOGICAL and tuple(int(v) for v in c.a[y, x + run]) == px:
                run += 1
            opacity = "" if px[3] == 255 else ' fill-opacity="%.3f"' % (px[3] / 255.0)
            rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"%s/>'
                         % (x, y, run, px[0], px[1], px[2], opacity))
            x += run
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
            'shape-rendering="crispEdges">\n%s\n</svg>\n'
            % (LOGICAL * 4, LOGICAL * 4, LOGICAL, LOGICAL, "\n".join(rects)))


# The web page's icons: the plain icon at the sizes a browser installs, and maskable ones whose icon lies
# inside the middle four fifths (the part every mask keeps) on a tile of the ink colour.
WEB_SIZES = [192, 512]
MASKABLE_SCALE = {192: 4, 512: 12}
FAVICON_SIZES = [16, 32, 48]


def maskable(size):
    img = Image.new("RGBA", (size, size), INK)
    icon = canvas().image(MASKABLE_SCALE[size])
    at = (size - icon.size[0]) // 2
    img.alpha_composite(icon, (at, at))
    return img


def write_web_icons(folder, save_png):
    """Writes folder/icon-N.png and folder/maskable-N.png for the web sizes, and folder/favicon.ico."""
    c = canvas()
    for size in WEB_SIZES:
        save_png(c.image(size // LOGICAL) if size % LOGICAL == 0 else pictures()[512].resize((size, size), Image.NEAREST),
                 os.path.join(folder, "icon-%d.png" % size))
        save_png(maskable(size), os.path.join(folder, "maskable-%d.png" % size))
    small = pictures()
    small[48].save(os.path.join(folder, "favicon.ico"), format="ICO",
                   sizes=[(n, n) for n in FAVICON_SIZES], append_images=[small[n] for n in FAVICON_SIZES[:-1]])


def write_icons(folder, save_png, write_text):
    """Writes folder/hicolor/NxN/apps/torvek.png for every size and folder/hicolor/scalable/apps/torvek.svg."""
    for size, img in pictures().items():
        save_png(img, os.path.join(folder, "hicolor", "%dx%d" % (size, size), "apps", NAME + ".png"))
    write_text(os.path.join(folder, "hicolor", "scalable", "apps", NAME + ".svg"), svg())

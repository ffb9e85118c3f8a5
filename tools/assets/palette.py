"""The shared palette and the pixel canvas every picture is drawn on.

All art is drawn at a small logical resolution on a Canvas (one logical pixel is one design point for the
board pictures) and then enlarged by an integer factor with nearest-neighbour sampling, so edges stay crisp
when the game scales the pictures up. Light always comes from the top left.
"""

import math

import numpy as np
from PIL import Image, ImageDraw


def hexc(text):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), 255)


def ramp(*codes):
    return [hexc(c) for c in codes]


# Ramps run from the darkest shade to the lightest; shadows lean cool, highlights warm.
INK = hexc("#1a1026")
CLEAR = (0, 0, 0, 0)

STONE = ramp("#2a2838", "#46445a", "#6a6880", "#9896ac", "#cac8d8")
BRICK = ramp("#3e1418", "#6e2422", "#a03e2c", "#c8603a", "#e8925e")
MORTAR = ramp("#5a4a48", "#8a7a70", "#b8a894", "#dcd0b8", "#f4ecd8")
ORANGE = ramp("#5e200e", "#a8441a", "#e07422", "#f6a63a", "#ffd47a")
YELLOW = ramp("#6e4e0e", "#b8881e", "#eec430", "#ffe660", "#fff8bc")
GRASS = ramp("#1c3620", "#2a5228", "#3a6e30", "#548e3a", "#82b44c")
GREEN = ramp("#10342a", "#1c5c40", "#2a8a4e", "#52b65c", "#9ade7c")
TEAL = ramp("#0e2c3e", "#16546a", "#2284a0", "#48b8cc", "#9ceef0")
BLUE = ramp("#141848", "#222e78", "#3648ac", "#5674de", "#94b2ff")
VIOLET = ramp("#26103e", "#44186c", "#6a2c9c", "#9450cc", "#c690f0")
PINK = ramp("#46102e", "#7c1a4e", "#bc3078", "#e660a0", "#ffa2d0")
SKIN = ramp("#5a2a20", "#985032", "#d08858", "#f0b88a", "#ffe2c4")
WOOD = ramp("#2c180e", "#4c2c16", "#784822", "#a66c36", "#cc9856")
WHITE = ramp("#666c8c", "#989ebe", "#c6cee6", "#eef2ff", "#ffffff")
RED = ramp("#380a14", "#781420", "#be2030", "#ee4040", "#ff8a80")
GHOST = ramp("#3c5a7c", "#6c94b4", "#a4cce0", "#d6f2f8", "#ffffff")
NAVY = ramp("#0c0c24", "#161a3c", "#222a5a", "#323e7e", "#4a5aa4")
GOLD = ramp("#4a2c08", "#8a5a12", "#c89024", "#eec448", "#fff0a0")

FIRE = [hexc("#5a0a10"), RED[2], ORANGE[2], ORANGE[3], YELLOW[3], YELLOW[4], hexc("#ffffff")]
SMOKE = ramp("#2e2a34", "#4e4a56", "#767280", "#a8a4b0", "#dcd8e0")

LIGHT = (-0.55, -0.65, 0.75)


def shade(colour, amount):
    """A colour lightened (amount > 0) or darkened (amount < 0) by a fraction, alpha kept."""
    r, g, b, a = colour
    if amount >= 0:
        return (int(r + (255 - r) * amount), int(g + (255 - g) * amount), int(b + (255 - b) * amount), a)
    k = 1.0 + amount
    return (int(r * k), int(g * k), int(b * k), a)


def _norm(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


class Canvas:
    """An RGBA picture at logical resolution with the few primitives the art needs."""

    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.a = np.zeros((h, w, 4), dtype=np.uint8)
        if fill != CLEAR:
            self.a[:, :] = fill
        yy, xx = np.mgrid[0:h, 0:w]
        self.xx = xx + 0.5
        self.yy = yy + 0.5

    # -- masks ---------------------------------------------------------------------------------------
    def ellipse(self, cx, cy, rx, ry):
        return ((self.xx - cx) / rx) ** 2 + ((self.yy - cy) / ry) ** 2 <= 1.0

    def circle(self, cx, cy, r):
        return self.ellipse(cx, cy, r, r)

    def rect(self, x0, y0, x1, y1):
        """Pixels with x0 <= x < x1 and y0 <= y < y1."""
        return (self.xx >= x0) & (self.xx < x1) & (self.yy >= y0) & (self.yy < y1)

    def rrect(self, x0, y0, x1, y1, r):
        m = self.rect(x0, y0, x1, y1)
        cx = np.clip(self.xx, x0 + r, x1 - r)
        cy = np.clip(self.yy, y0 + r, y1 - r)
        return m & (((self.xx - cx) ** 2 + (self.yy - cy) ** 2) <= r * r)

    def poly(self, points):
        img = Image.new("L", (self.w, self.h), 0)
        ImageDraw.Draw(img).polygon([tuple(p) for p in points], fill=255)
        return np.array(img) > 0

    def line_mask(self, points, width=1):
        img = Image.new("L", (self.w, self.h), 0)
        ImageDraw.Draw(img).line([tuple(p) for p in points], fill=255, width=width)
        return np.array(img) > 0

    def opaque(self):
        return self.a[:, :, 3] > 0

    # -- painting ------------------------------------------------------------------------------------
    def fill(self, mask, colour):
        self.a[mask] = colour

    def px(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.a[int(y), int(x)] = colour

    def hline(self, x0, x1, y, colour):
        for x in range(int(x0), int(x1) + 1):
            self.px(x, y, colour)

    def vline(self, x, y0, y1, colour):
        for y in range(int(y0), int(y1) + 1):
            self.px(x, y, colour)

    def sphere(self, mask, colours, cx, cy, rx, ry, bias=0.0):
        """Fills a mask shaded like a lit dome centred on (cx, cy); colours run dark to light."""
        nx = (self.xx - cx) / rx
        ny = (self.yy - cy) / ry
        nz = np.sqrt(np.clip(1.0 - nx * nx - ny * ny, 0.0, 1.0))
        lx, ly, lz = _norm(LIGHT)
        d = np.clip(nx * lx + ny * ly + nz * lz + bias, -1.0, 1.0)
        n = len(colours)
        steps = [0.08, 0.42, 0.74, 0.94][: n - 1] if n <= 5 else np.linspace(0.0, 0.95, n - 1)
        idx = np.zeros(d.shape, dtype=np.int32)
        for t in steps:
            idx += (d > t).astype(np.int32)
        for i, c in enumerate(colours):
            self.a[mask & (idx == i)] = c

    def bevel(self, mask, colours, base=2, depth=1):
        """Fills a mask with a flat colour, lit edges at the top left and dark edges at the bottom right."""
        self.a[mask] = colours[base]
        for d in range(1, depth + 1):
            up = np.zeros_like(mask)
            up[d:, :] = mask[:-d, :]
            left = np.zeros_like(mask)
            left[:, d:] = mask[:, :-d]
            down = np.zeros_like(mask)
            down[:-d, :] = mask[d:, :]
            right = np.zeros_like(mask)
            right[:, :-d] = mask[:, d:]
            lit = mask & (~up | ~left)
            dark = mask & (~down | ~right)
            hi = min(base + 1, len(colours) - 1)
            lo = max(base - 1, 0)
            self.a[lit & ~dark] = colours[hi]
            self.a[dark & ~lit] = colours[lo]
            self.a[lit & dark] = colours[base]

    def vgrad(self, mask, colours, y0, y1):
        """Fills a mask with colour bands from top (last colour) to bottom (first colour)."""
        t = np.clip((self.yy - y0) / max(1e-6, (y1 - y0)), 0.0, 0.999)
        idx = (len(colours) - 1 - (t * len(colours)).astype(np.int32)).clip(0, len(colours) - 1)
        for i, c in enumerate(colours):
            self.a[mask & (idx == i)] = c

    def outline(self, colour=INK, diagonal=False):
        """Draws a one-pixel line around every opaque area, outside it."""
        m = self.opaque()
        grow = np.zeros_like(m)
        grow[1:, :] |= m[:-1, :]
        grow[:-1, :] |= m[1:, :]
        grow[:, 1:] |= m[:, :-1]
        grow[:, :-1] |= m[:, 1:]
        if diagonal:
            grow[1:, 1:] |= m[:-1, :-1]
            grow[1:, :-1] |= m[:-1, 1:]
            grow[:-1, 1:] |= m[1:, :-1]
            grow[:-1, :-1] |= m[1:, 1:]
        self.a[grow & ~m] = colour

    def drop_shadow(self, colour, dx=1, dy=1):
        """Adds a hard shadow of the opaque shape, offset toward the bottom right, under what is drawn."""
        m = self.opaque()
        sh = np.zeros_like(m)
        sh[dy:, dx:] = m[: self.h - dy, : self.w - dx]
        self.a[sh & ~m] = colour

    def paste(self, other, ox, oy, mask=None):
        """Draws another canvas over this one with its top left at (ox, oy); clipped at the edges."""
        x0, y0 = max(0, ox), max(0, oy)
        x1, y1 = min(self.w, ox + other.w), min(self.h, oy + other.h)
        if x0 >= x1 or y0 >= y1:
            return
        src = other.a[y0 - oy : y1 - oy, x0 - ox : x1 - ox]
        sel = src[:, :, 3] > 0
        if mask is not None:
            sel &= mask[y0 - oy : y1 - oy, x0 - ox : x1 - ox]
        dst = self.a[y0:y1, x0:x1]
        dst[sel] = src[sel]

    def recolour(self, fn):
        """Maps every opaque colour through fn((r, g, b, a)) -> (r, g, b, a)."""
        m = self.opaque()
        ys, xs = np.nonzero(m)
        for y, x in zip(ys, xs):
            self.a[y, x] = fn(tuple(int(v) for v in self.a[y, x]))

    def flipped(self):
        c = Canvas(self.w, self.h)
        c.a = self.a[:, ::-1].copy()
        return c

    def rotated(self, quarter_turns):
        c = Canvas(self.h if quarter_turns % 2 else self.w, self.w if quarter_turns % 2 else self.h)
        c.a = np.rot90(self.a, quarter_turns).copy()
        return c

    def copy(self):
        c = Canvas(self.w, self.h)
        c.a = self.a.copy()
        return c

    def image(self, k=2):
        """The picture enlarged k times with hard pixel edges; fully clear pixels carry no colour."""
        a = self.a.copy()
        a[a[:, :, 3] == 0] = 0
        if k != 1:
            a = a.repeat(k, axis=0).repeat(k, axis=1)
        return Image.fromarray(a, "RGBA")


def checker(canvas, phase=0):
    """The two-by-two dither pattern; its period divides every tile size, so tiled pictures stay seamless."""
    return ((canvas.xx.astype(np.int32) + canvas.yy.astype(np.int32) + phase) % 2) == 0


def noise_grid(w, h, seed):
    return np.random.default_rng(seed).random((h, w))

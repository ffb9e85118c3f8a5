"""Board pictures: brick, rock, the brick burst, the bomb, the door and the eight power-up icons.

All are 34 x 34 logical pixels, one cell. Bricks are small fired blocks in mortar; rocks are single
chiselled granite blocks, so the two materials differ in colour, scale of detail and edge.
"""

import math

import numpy as np

from palette import (BLUE, BRICK, FIRE, GOLD, GREEN, INK, MORTAR, NAVY, ORANGE, RED, SMOKE, STONE, VIOLET,
                     WHITE, WOOD, YELLOW, Canvas, checker, noise_grid, shade)

SIZE = 34

# Brick courses: (top row, bottom row inclusive, vertical joints).
COURSES = [(1, 7, (0, 17)), (9, 16, (8, 25)), (18, 24, (0, 17)), (26, 33, (8, 25))]


def _brick_pieces():
    """The individual bricks of the tile as (x0, y0, x1, y1) boxes, x1 and y1 exclusive."""
    pieces = []
    for top, bottom, joints in COURSES:
        edges = sorted(set([0] + [j for j in joints if j > 0] + [SIZE]))
        starts = [e + (1 if e in joints else 0) for e in edges[:-1]]
        for x0, x1 in zip(starts, edges[1:]):
            if x1 - x0 >= 3:
                pieces.append((x0, top, x1, bottom + 1))
    return pieces


def brick():
    c = Canvas(SIZE, SIZE, MORTAR[1])
    c.fill(c.rect(0, 0, 34, 1), MORTAR[2])
    rng = noise_grid(SIZE, SIZE, 11)
    for n, (x0, y0, x1, y1) in enumerate(_brick_pieces()):
        m = c.rect(x0, y0, x1, y1)
        base = 2 if n % 3 else 3 if n % 2 else 2
        c.bevel(m, BRICK, base=base)
        specks = m & (rng > 0.9)
        c.fill(specks & ~c.rect(x0, y0, x1, y0 + 1), BRICK[base - 1])
        c.px(x0 + 1, y0 + 1, BRICK[4])
    c.fill(c.rect(0, 0, 1, 34), MORTAR[3])
    c.fill(c.rect(0, 0, 34, 1), MORTAR[3])
    c.fill(c.rect(0, 33, 34, 34), BRICK[0])
    c.fill(c.rect(33, 0, 34, 34), BRICK[0])
    return c


def rock():
    c = Canvas(SIZE, SIZE)
    block = c.rect(0, 0, 34, 34)
    c.bevel(block, STONE, base=2, depth=3)
    face = c.rect(3, 3, 31, 31)
    rng = noise_grid(SIZE, SIZE, 23)
    c.fill(face, STONE[2])
    c.fill(face & (rng > 0.82), STONE[3])
    c.fill(face & (rng < 0.1), STONE[1])
    inset = c.rect(8, 8, 26, 26)
    c.bevel(inset, STONE[::-1][::-1], base=3)
    c.fill(c.rect(9, 9, 25, 25), STONE[3])
    c.fill(c.rect(9, 25, 26, 26), STONE[1])
    c.fill(c.rect(25, 9, 26, 26), STONE[1])
    c.fill(c.rect(8, 8, 26, 9), STONE[4])
    c.fill(c.rect(8, 8, 9, 26), STONE[4])
    crack = c.line_mask([(3, 20), (6, 18), (8, 19)]) | c.line_mask([(26, 5), (28, 8), (30, 9)])
    c.fill(crack, STONE[0])
    for (x, y) in ((13, 13), (20, 16), (15, 21)):
        c.px(x, y, STONE[2])
    c.fill(c.rect(0, 0, 34, 1), STONE[4])
    c.fill(c.rect(0, 33, 34, 34), INK)
    c.fill(c.rect(33, 0, 34, 34), STONE[0])
    return c


def _cracks(c, level):
    lines = [[(17, 4), (14, 10), (18, 15), (15, 21)], [(15, 21), (9, 26), (6, 31)],
             [(18, 15), (25, 19), (30, 18)], [(14, 10), (7, 8), (3, 11)], [(15, 21), (21, 28), (24, 33)]]
    for pts in lines[: 2 + level]:
        m = c.line_mask(pts)
        c.fill(m, INK)
        glow = c.line_mask([(x + 1, y) for (x, y) in pts]) & ~m
        c.fill(glow, ORANGE[3] if level else ORANGE[2])


def brick_burst():
    """Seven frames: cracks, glowing cracks, split, pieces flying, rubble and dust, dust, last specks."""
    frames = {}
    base = brick()
    f1 = base.copy()
    _cracks(f1, 0)
    frames["brickEx1.png"] = f1
    f2 = base.copy()
    f2.recolour(lambda col: shade(col, 0.18))
    _cracks(f2, 3)
    frames["brickEx2.png"] = f2
    pieces = _brick_pieces()
    for n, spread in ((3, 2.5), (4, 5.5)):
        c = Canvas(SIZE, SIZE)
        for (x0, y0, x1, y1) in pieces:
            px, py = (x0 + x1) / 2 - 17, (y0 + y1) / 2 - 17
            d = math.hypot(px, py) or 1
            dx, dy = int(round(px / d * spread)), int(round(py / d * spread - (spread - 2)))
            chunk = Canvas(SIZE, SIZE)
            chunk.a[y0:y1, x0:x1] = base.a[y0:y1, x0:x1]
            if n == 4:
                chunk.a[y0:y0 + 1, x0:x1] = 0
                chunk.a[y0:y1, x0:x0 + 1] = 0
            chunk.outline(BRICK[0])
            c.paste(chunk, dx, dy)
        if n == 4:
            dust = c.circle(17, 18, 11) & checker(c) & ~c.opaque()
            c.fill(dust, MORTAR[3])
        frames["brickEx%d.png" % n] = c
    rubble = [(5, 6, 2.6), (27, 5, 2.4), (3, 19, 2.2), (30, 21, 2.8), (9, 30, 2.4), (24, 30, 2.6),
              (16, 2, 2.0), (18, 31, 2.0)]
    for n, (count, dust_r, dust_col) in ((5, (8, 14, MORTAR[3])), (6, (4, 15, MORTAR[2])), (7, (0, 0, None))):
        c = Canvas(SIZE, SIZE)
        if dust_col is not None:
            for (x, y, r) in ((12, 18, dust_r * 0.6), (22, 15, dust_r * 0.55), (17, 23, dust_r * 0.5)):
                c.fill(c.circle(x, y, r) & checker(c, n), dust_col)
        for (x, y, r) in rubble[:count]:
            m = c.circle(x, y, r * (1.0 if n == 5 else 0.7))
            c.bevel(m, BRICK, base=2)
        if n == 7:
            for (x, y) in ((4, 8), (29, 6), (2, 24), (31, 26), (12, 31), (22, 32), (17, 14)):
                c.px(x, y, MORTAR[2])
        frames["brickEx%d.png" % n] = c
    return frames


def _bomb(squash, hot, spark):
    c = Canvas(SIZE, SIZE)
    cx, cy = 16, 20
    rx, ry = 11.5 + squash, 11.5 - squash
    cy += squash
    body_ramp = [INK, (44, 40, 64, 255), (70, 66, 96, 255), (110, 108, 140, 255), (200, 204, 230, 255)]
    if hot:
        body_ramp = [(60, 10, 20, 255), (120, 24, 32, 255), (180, 40, 40, 255), (236, 96, 72, 255),
                     (255, 210, 180, 255)]
    c.sphere(c.ellipse(cx, cy, rx, ry), body_ramp, cx - 3, cy - 4, rx, ry)
    collar = c.poly([(19, 7.5 + squash), (25.5, 11 + squash), (23, 15 + squash), (16.5, 11.5 + squash)])
    c.bevel(collar, STONE, base=3)
    fuse = c.line_mask([(22.5, 9 + squash), (25, 5), (28.5, 4.5)], width=2)
    c.fill(fuse, WOOD[3])
    c.outline()
    sx, sy = 29, 4
    if spark:
        for k in range(8):
            ang = k * math.tau / 8 + (0.4 if spark == 2 else 0)
            r = 3.6 if (k % 2 == 0) == (spark == 1) else 2.2
            c.px(sx + r * math.cos(ang), sy + r * math.sin(ang), YELLOW[4] if k % 2 else ORANGE[3])
    c.fill(c.circle(sx, sy, 1.6 + 0.5 * (spark == 2)), WHITE[4])
    c.fill(c.circle(sx, sy, 2.4) & ~c.circle(sx, sy, 1.6 + 0.5 * (spark == 2)) & ~c.opaque(), YELLOW[3])
    return c


def bomb_frames():
    return {
        "bomb1.png": _bomb(0, False, 1),
        "bomb2.png": _bomb(0.8, False, 2),
        "bomb3.png": _bomb(0, True, 1),
        "bomb4.png": _bomb(0.8, False, 2),
    }


def door():
    c = Canvas(SIZE, SIZE)
    arch = c.rect(1, 12, 33, 34) | c.ellipse(17, 13, 16, 12.5)
    c.bevel(arch, STONE, base=2, depth=2)
    rng = noise_grid(SIZE, SIZE, 5)
    stones = arch & (rng > 0.86)
    c.fill(stones & ~c.rect(5, 5, 29, 34), STONE[3])
    for ang in range(0, 181, 30):
        a = math.radians(ang)
        p0 = (17 - 12 * math.cos(a), 13 - 10 * math.sin(a))
        p1 = (17 - 16 * math.cos(a), 13 - 12.5 * math.sin(a))
        c.fill(c.line_mask([p0, p1]) & arch, STONE[0])
    opening = c.rect(6, 13, 28, 34) | c.ellipse(17, 13.5, 11, 9.5)
    c.fill(opening, INK)
    leaf = c.rect(7, 14, 27, 34) | c.ellipse(17, 14.5, 10, 8.5)
    c.bevel(leaf, WOOD, base=3)
    for x in (12, 17, 22):
        c.fill(leaf & c.rect(x, 0, x + 1, 34), WOOD[1])
    for y in (16, 27):
        band = leaf & c.rect(0, y, 34, y + 2)
        c.fill(band, STONE[1])
        c.fill(band & c.rect(0, y, 34, y + 1), STONE[3])
    c.sphere(c.circle(23.5, 22, 1.8), GOLD[1:], 23, 21.5, 2, 2)
    c.fill(c.rect(0, 32, 34, 34) & c.rect(4, 0, 30, 34), STONE[1])
    c.fill(c.rect(4, 32, 30, 33), STONE[3])
    c.sphere(c.circle(17, 5.5, 2.6), GREEN[2:] + [WHITE[4]], 16, 4.5, 2.6, 2.6)
    c.outline()
    return c


def _card(inner=NAVY):
    c = Canvas(SIZE, SIZE)
    outer = c.rrect(1, 1, 33, 33, 5)
    c.bevel(outer, GOLD, base=2, depth=2)
    face = c.rrect(4, 4, 30, 30, 3)
    c.sphere(face, inner, 13, 11, 22, 22, bias=-0.1)
    c.outline()
    return c


def _small_bomb(c, cx, cy, r, ghost=False):
    ramp_ = [INK, (44, 40, 64, 255), (70, 66, 96, 255), (120, 118, 150, 255), (210, 214, 236, 255)]
    if ghost:
        ramp_ = [(60, 70, 110, 255), (90, 104, 150, 255), (128, 144, 190, 255), (176, 192, 230, 255), WHITE[4]]
    m = c.circle(cx, cy, r)
    c.sphere(m, ramp_, cx - r * 0.3, cy - r * 0.35, r, r)
    collar = c.rect(cx + r * 0.25, cy - r - 1.5, cx + r * 0.25 + 3.5, cy - r + 1.5)
    c.bevel(collar, STONE, base=3)
    c.fill(c.line_mask([(cx + r * 0.25 + 2, cy - r - 1.5), (cx + r * 0.25 + 4.5, cy - r - 4)]), WOOD[3])
    c.px(cx + r * 0.25 + 5, cy - r - 4.5, YELLOW[4])


def _arrow(c, y, colour=WHITE[4]):
    shaft = c.rect(6, y - 1.5, 21, y + 1.5)
    head = c.poly([(20, y - 5.5), (28.5, y), (20, y + 5.5)])
    m = shaft | head
    ink = np.zeros_like(m)
    ink[1:, :] |= m[:-1, :]
    ink[:-1, :] |= m[1:, :]
    ink[:, 1:] |= m[:, :-1]
    ink[:, :-1] |= m[:, 1:]
    c.fill(ink & ~m, INK)
    c.fill(m, colour)
    c.fill(m & (c.yy < y - 0.5), WHITE[3] if colour == WHITE[4] else shade(colour, 0.4))


def _flame_mask(c, cx, by, h, w):
    body = c.circle(cx, by - w, w)
    tip = c.poly([(cx - w, by - w), (cx - w * 0.5, by - h * 0.62), (cx + 1, by - h), (cx + w * 0.35, by - h * 0.6),
                  (cx + w * 0.9, by - h * 0.45), (cx + w, by - w)])
    tongue = c.poly([(cx - w * 0.95, by - w * 1.2), (cx - w - 1.5, by - h * 0.6), (cx - w * 0.2, by - w * 1.7)])
    return body | tip | tongue


def _flame(c, cx, by, h, w):
    outer = _flame_mask(c, cx, by, h, w)
    c.vgrad(outer, [RED[2], ORANGE[2], ORANGE[3]], by - h, by)
    c.fill(_flame_mask(c, cx + 0.5, by - 0.5, h * 0.68, w * 0.62), YELLOW[3])
    c.fill(_flame_mask(c, cx + 0.5, by - 1, h * 0.38, w * 0.32), WHITE[4])
    m = outer
    ring = np.zeros_like(m)
    ring[1:, :] |= m[:-1, :]
    ring[:-1, :] |= m[1:, :]
    ring[:, 1:] |= m[:, :-1]
    ring[:, :-1] |= m[:, 1:]
    c.fill(ring & ~m, INK)


def utility_frames():
    out = {}

    c = _card()
    _flame(c, 17, 28, 22, 7)
    for y in (12, 22):
        c.fill(c.poly([(8, y - 2.5), (5, y), (8, y + 2.5)]), YELLOW[4])
        c.fill(c.poly([(26, y - 2.5), (29, y), (26, y + 2.5)]), YELLOW[4])
    out["bombStretch.png"] = c

    c = _card()
    _small_bomb(c, 15, 19, 7.5)
    plus = c.rect(21, 9.5, 28, 12.5) | c.rect(23, 7.5, 26, 14.5)
    c.fill(c.rect(20, 8.5, 29, 13.5) | c.rect(22, 6.5, 27, 15.5), INK)
    c.fill(plus, GREEN[4])
    c.fill(plus & (c.yy < 10.5), WHITE[4])
    out["addBomb.png"] = c

    c = _card()
    box = c.rrect(9, 12, 21, 29, 2)
    c.bevel(box, STONE, base=3)
    c.fill(c.rect(16.5, 5, 18, 12), STONE[1])
    c.fill(c.circle(17.25, 5, 1.6), RED[3])
    c.sphere(c.circle(15, 17.5, 3), RED[1:], 14, 16.5, 3, 3)
    for y in (23, 26):
        c.fill(c.rect(11, y, 13, y + 1.5) | c.rect(14.5, y, 16.5, y + 1.5), STONE[1])
    for r in (4.5, 7.5):
        arc = c.circle(17.25, 5, r + 0.8) & ~c.circle(17.25, 5, r) & (c.xx > 19.5) & (c.yy < 9)
        c.fill(arc, YELLOW[4])
    c.outline()
    out["remoteBomb.png"] = c

    c = _card(BLUE[:4])
    shoe = c.poly([(11, 12), (19, 12), (20, 18), (27, 21), (28, 25), (11, 25)])
    c.bevel(shoe, RED, base=3)
    c.fill(c.rect(11, 24, 28.5, 26.5), WHITE[3])
    c.fill(c.rect(14, 14, 19, 15) | c.rect(14, 17, 20, 18), WHITE[4])
    for y, x0 in ((13, 4), (18, 6), (23, 5)):
        c.fill(c.rect(x0, y, x0 + 5, y + 1.5), WHITE[4])
    wing = c.poly([(11, 16), (5, 10), (8, 10), (6, 7), (12, 11)])
    c.fill(wing, WHITE[4])
    out["speed.png"] = c

    c = _card()
    _small_bomb(c, 17, 18, 8, ghost=True)
    c.a[c.circle(17, 18, 8) & checker(c) & (c.xx > 13)] = NAVY[2]
    _arrow(c, 18)
    out["bombThough.png"] = c

    c = _card()
    wall = c.rect(8, 7, 26, 28)
    c.fill(wall, MORTAR[1])
    for row, y in enumerate((7, 12, 17, 22)):
        off = 0 if row % 2 == 0 else 4.5
        for k in range(-1, 3):
            x0 = 8 + off + k * 9
            bm = c.rect(max(8, x0 + 0.5), y + 0.5, min(26, x0 + 8.5), y + 4.5)
            c.bevel(bm, BRICK, base=2)
    c.a[wall & ~checker(c) & (c.xx > 10) & (c.xx < 24)] = (0, 0, 0, 0)
    _arrow(c, 17.5)
    out["wallThrough.png"] = c

    c = _card(VIOLET)
    q = Canvas(SIZE, SIZE)
    glyph = ["..####..", ".##..##.", ".....##.", "....##..", "...##...", "...##...", "........",
             "...##..."]
    for gy, row in enumerate(glyph):
        for gx, ch in enumerate(row):
            if ch == "#":
                q.fill(q.rect(5 + gx * 3, 5 + gy * 3, 8 + gx * 3, 8 + gy * 3), YELLOW[3])
    m = q.opaque()
    q.bevel(m, YELLOW, base=3)
    q.outline()
    c.paste(q, 0, 0)
    out["questionMark.png"] = c

    c = _card()
    shield = c.poly([(8, 8), (17, 5), (26, 8), (25, 19), (17, 29), (9, 19)])
    c.bevel(shield, [BLUE[0], BLUE[2], STONE[3], STONE[4], WHITE[4]], base=2, depth=2)
    inner = c.poly([(11, 10), (17, 8), (23, 10), (22.5, 18.5), (17, 25.5), (11.5, 18.5)])
    c.fill(inner, BLUE[2])
    c.fill(inner & (c.xx < 17), BLUE[3])
    _flame(c, 16.5, 23, 12, 4.5)
    slash = c.line_mask([(10, 25), (24, 10)], width=2)
    c.fill(c.line_mask([(10, 26), (25, 10)], width=4), INK)
    c.fill(slash, RED[3])
    c.outline()
    out["nonExploded.png"] = c
    return out


__all__ = ["brick", "rock", "brick_burst", "bomb_frames", "door", "utility_frames", "FIRE", "SMOKE"]

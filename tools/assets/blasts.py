"""The blast: seven piece kinds in four pictures each, 34 x 34 logical pixels per cell.

Every piece is cut from one continuous flame field so the pieces join without seams: across an arm the
flame has the same profile in every cell, its wobble repeats exactly once per cell, and the dither used
for fading has a period of two pixels, which divides the cell. The middle pieces touch both cell edges
along their axis, an end cap touches the edge that faces the centre, and the centre touches all four.

Pixels are either fully opaque or fully clear, so the pictures look the same whether the game blends them
as straight or as premultiplied alpha.
"""

import numpy as np

from palette import FIRE, Canvas, checker

SIZE = 34
AXIS = SIZE / 2.0

# Per picture: half width of the flame across an arm, colour bands from the rim inward as (depth, FIRE
# index), the depth beyond which the rim is dithered away (None for a solid flame) and the radius of the
# fireball at the centre. The flame grows over the first two pictures and cools and thins over the last two.
SMOKE_GREY = (78, 70, 82, 255)
PICTURES = [
    {"half": 8.0, "bands": [(1.0, 2), (0.78, 3), (0.56, 4), (0.36, 5), (0.18, 6)], "fade": None,
     "ball": 11.0},
    {"half": 14.0, "bands": [(1.0, 0), (0.9, 1), (0.76, 2), (0.6, 3), (0.44, 4), (0.28, 5), (0.12, 6)],
     "fade": None, "ball": 17.5},
    {"half": 12.5, "bands": [(1.0, 0), (0.84, 1), (0.64, 2), (0.44, 3), (0.24, 4)], "fade": 0.8,
     "ball": 15.5},
    {"half": 9.0, "bands": [(1.0, -1), (0.7, 0), (0.45, 1), (0.22, 2)], "fade": 0.3, "ball": 11.5},
]


def _wobble(t, picture):
    """Flicker of the flame's edge along an arm; t in cell units, every term repeats once per cell."""
    p = picture * 1.7
    return (1.3 * np.sin(2 * np.pi * t + p) + 0.8 * np.sin(4 * np.pi * t + 2.1 * p)
            + 0.5 * np.sin(6 * np.pi * t + 0.7 + p))


def _band_depth(c, along, across, pic):
    """0 on the flame's axis rising to 1 at its rim, for an arm that runs along `along`."""
    spec = PICTURES[pic]
    half = spec["half"] + _wobble(along / SIZE, pic) * (spec["half"] / 12.0)
    lick = 1.0 + 0.12 * np.sin(4 * np.pi * along / SIZE + pic)
    return np.abs(across - AXIS) / half * lick


def _colour(c, depth, pic):
    """Paints the flame for a depth field (<= 1 is inside), hottest colours at the axis."""
    spec = PICTURES[pic]
    inside = depth <= 1.0
    if spec["fade"] is not None:
        rim = depth > spec["fade"]
        inside &= ~(rim & checker(c))
        if pic == 3:
            inside &= ~((depth > 0.55) & checker(c, 1) & (np.floor(c.yy).astype(int) % 2 == 0))
    for limit, index in spec["bands"]:
        col = SMOKE_GREY if index < 0 else FIRE[index]
        c.fill(inside & (depth <= limit), col)


def _arm(pic, horizontal):
    c = Canvas(SIZE, SIZE)
    depth = _band_depth(c, c.xx, c.yy, pic) if horizontal else _band_depth(c, c.yy, c.xx, pic)
    _colour(c, depth, pic)
    return c


def _taper(dist, length=SIZE):
    """1 near the inner edge, closing in a rounded tip toward the outer edge; dist from the inner edge."""
    start, end = 15.0, length - 2.0
    u = np.clip((dist - start) / (end - start), 0.0, 1.0)
    return np.sqrt(np.clip(1.0 - u * u, 1e-4, 1.0))


def _cap(pic, direction):
    """End cap; direction is where the cap points away from the centre: 'left', 'right', 'up', 'down'."""
    c = Canvas(SIZE, SIZE)
    if direction in ("left", "right"):
        along, across = c.xx, c.yy
        dist = (SIZE - c.xx) if direction == "left" else c.xx
    else:
        along, across = c.yy, c.xx
        dist = c.yy if direction == "down" else (SIZE - c.yy)
    depth = _band_depth(c, along, across, pic) / _taper(dist)
    _colour(c, depth, pic)
    return c


def _centre(pic):
    c = Canvas(SIZE, SIZE)
    horiz = _band_depth(c, c.xx, c.yy, pic)
    vert = _band_depth(c, c.yy, c.xx, pic)
    r = np.hypot(c.xx - AXIS, c.yy - AXIS)
    ang = np.arctan2(c.yy - AXIS, c.xx - AXIS)
    ball = PICTURES[pic]["ball"] * (1.0 + 0.09 * np.sin(ang * 7 + pic) + 0.05 * np.sin(ang * 11))
    depth = np.minimum(np.minimum(horiz, vert), (r / ball) ** 1.7)
    _colour(c, depth, pic)
    return c


def frames():
    """{frame name: Canvas} for the 28 blast pictures."""
    out = {}
    for pic in range(4):
        n = pic + 1
        out["bombExCen%d.png" % n] = _centre(pic)
        out["bombExAddHor%d.png" % n] = _arm(pic, True)
        out["bombExAddVer%d.png" % n] = _arm(pic, False)
        for d, name in (("left", "Left"), ("right", "Right"), ("up", "Up"), ("down", "Down")):
            out["bombExEnd%s%d.png" % (name, n)] = _cap(pic, d)
    return out


def cross(pic, length=2):
    """A laid-out cross of one picture (for the contact sheet and for checking the joins)."""
    f = frames()
    n = pic + 1
    span = 2 * length + 1
    c = Canvas(SIZE * span, SIZE * span)
    mid = length
    c.paste(f["bombExCen%d.png" % n], mid * SIZE, mid * SIZE)
    for k in range(1, length):
        c.paste(f["bombExAddHor%d.png" % n], (mid - k) * SIZE, mid * SIZE)
        c.paste(f["bombExAddHor%d.png" % n], (mid + k) * SIZE, mid * SIZE)
        c.paste(f["bombExAddVer%d.png" % n], mid * SIZE, (mid - k) * SIZE)
        c.paste(f["bombExAddVer%d.png" % n], mid * SIZE, (mid + k) * SIZE)
    c.paste(f["bombExEndLeft%d.png" % n], 0, mid * SIZE)
    c.paste(f["bombExEndRight%d.png" % n], (span - 1) * SIZE, mid * SIZE)
    c.paste(f["bombExEndUp%d.png" % n], mid * SIZE, 0)
    c.paste(f["bombExEndDown%d.png" % n], mid * SIZE, (span - 1) * SIZE)
    return c

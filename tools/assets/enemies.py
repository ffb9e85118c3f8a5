"""The eight enemy kinds, each a distinct shape and colour, drawn on 34 x 34 logical pixels.

Every walk frame faces left: the game mirrors an enemy while it walks right, and its up and down walks show
the left and right frames unmirrored, so all six frames of a kind share one facing. Each frame is a phase
of one smooth cycle; the Left frames hold phases 0, 1/3, 2/3 and the Right frames the phases between, so
every pair or triple the animations use differs and loops.
"""

import math

from palette import (GHOST, GOLD, GREEN, INK, ORANGE, PINK, RED, SMOKE, STONE, TEAL, VIOLET, WHITE,
                     YELLOW, Canvas, checker, shade)

SIZE = 34
TAU = 2 * math.pi


def _eyes(c, positions, pupil_dx=-1, hurt=False, size=(3, 4), white=WHITE[4], pupil=INK):
    w, h = size
    for (x, y) in positions:
        if hurt:
            for d in range(-1, 2):
                c.px(x + 1 + d, y + 1 + d, INK)
                c.px(x + 1 - d, y + 1 + d, INK)
            continue
        c.fill(c.ellipse(x + w / 2, y + h / 2, w / 2 + 0.2, h / 2 + 0.2), white)
        px = x + (0 if pupil_dx < 0 else w - 2)
        c.fill(c.rect(px, y + 1, px + 2, y + h), pupil)


def _finish(c, hurt):
    c.outline()
    if hurt:
        c.recolour(lambda col: shade(col, 0.35) if col != INK else col)
    return c


def zindle(phase, hurt=False):
    """A bouncing orange gourd with a leaf sprout: squashes and stretches as it hops along."""
    c = Canvas(SIZE, SIZE)
    s = math.sin(TAU * phase)
    rx, ry = 11 + 1.6 * s, 10.5 - 1.6 * s
    bottom = 31
    cy = bottom - ry
    body = c.ellipse(17, cy, rx, ry)
    c.sphere(body, ORANGE, 14, cy - 3, rx, ry, bias=0.22)
    for k in (-1, 1):
        c.fill(body & c.ellipse(17 + k * rx * 0.45, cy, 0.6, ry * 0.9), ORANGE[1])
    top = cy - ry
    stem = c.rect(16, top - 3, 18, top + 1)
    c.fill(stem, GREEN[1])
    leaf_tilt = 1.5 * math.cos(TAU * phase)
    leaf = c.poly([(17, top - 2), (24, top - 5 + leaf_tilt), (26, top - 2 + leaf_tilt), (20, top)])
    c.bevel(leaf, GREEN, base=3)
    _eyes(c, [(8, cy - 3), (14, cy - 3)], hurt=hurt)
    if not hurt:
        c.hline(10, 14, cy + 4, ORANGE[0])
        c.px(9, cy + 3, ORANGE[0])
    else:
        c.fill(c.ellipse(12, cy + 4.5, 2, 1.5), INK)
    return _finish(c, hurt)


def skivo(phase, hurt=False):
    """A low teal beetle with a split shell, antennae and six scuttling legs."""
    c = Canvas(SIZE, SIZE)
    bob = 1 if math.sin(TAU * phase) > 0.5 else 0
    for i, lx in enumerate((10, 17, 24)):
        swing = 2.5 * math.sin(TAU * phase + i * 2.1)
        for side, y0 in ((0, 24), (1, 25)):
            off = swing if side == 0 else -swing
            leg = c.line_mask([(lx, 22 + bob), (lx + off - 1, y0 + 4), (lx + off - 2, y0 + 6)], width=1)
            c.fill(leg, TEAL[0] if side == 0 else TEAL[1])
    shell = c.ellipse(19, 19 + bob, 12, 8.5) & (c.yy < 26 + bob)
    c.sphere(shell, TEAL, 16, 15 + bob, 12, 9)
    c.fill(shell & c.rect(18.5, 0, 19.5, 34), TEAL[0])
    for (x, y) in ((14, 16), (23, 15), (25, 20), (12, 21)):
        c.px(x, y + bob, TEAL[4])
    head = c.ellipse(8.5, 21 + bob, 5, 4.5)
    c.sphere(head, STONE[1:], 7, 19 + bob, 5, 5)
    sway = 1.5 * math.sin(TAU * phase * 2)
    for dy in (0, 2):
        ant = c.line_mask([(6, 18 + bob + dy), (3, 12 + bob + dy + sway), (1, 11 + bob + dy + sway)])
        c.fill(ant, STONE[0])
    _eyes(c, [(4, 19 + bob), (8, 19 + bob)], hurt=hurt, size=(3, 3), white=YELLOW[4])
    c.fill(c.rect(3, 24 + bob, 6, 25 + bob), WHITE[3])
    return _finish(c, hurt)


def mulpo(phase, hurt=False):
    """A pink jellyfish dome that floats on a fringe of waving tentacles."""
    c = Canvas(SIZE, SIZE)
    lift = 1.5 * math.sin(TAU * phase)
    top = 4 - lift
    dome = c.ellipse(17, top + 11, 12, 11) & (c.yy < top + 14)
    for i in range(5):
        x0 = 7.5 + i * 4.8
        pts = []
        for k in range(9):
            y = top + 13 + k * 1.9
            x = x0 + 1.8 * math.sin(TAU * phase + k * 0.7 + i * 1.3)
            pts.append((x, y))
        c.fill(c.line_mask(pts, width=2), PINK[2] if i % 2 else PINK[1])
    c.sphere(dome, PINK, 13, top + 6, 12, 11)
    rim = c.ellipse(17, top + 14, 12.5, 2.4)
    c.bevel(rim, PINK, base=3)
    for (x, y) in ((20, top + 3), (24, top + 7), (22, top + 5)):
        c.px(x, y, PINK[4])
    _eyes(c, [(8, top + 7), (14, top + 7)], hurt=hurt, size=(3, 4))
    if not hurt:
        c.fill(c.ellipse(11.5, top + 12.2, 1.6, 1), PINK[0])
    return _finish(c, hurt)


def ruzzet(phase, hurt=False):
    """A boxy rust-red robot with one lens eye, an antenna and a clanking tread."""
    c = Canvas(SIZE, SIZE)
    jolt = 1 if (phase * 3) % 1 < 0.5 else 0
    tread = c.rrect(5, 25, 29, 32, 3)
    c.bevel(tread, STONE, base=1)
    for k in range(6):
        x = 6 + ((k * 4 + phase * 8) % 24)
        c.fill(c.rect(x, 26, x + 1, 31) & tread, STONE[0])
    for wx in (9, 17, 25):
        c.sphere(c.circle(wx, 28.5, 2.2), STONE[1:], wx - 0.5, 28, 2.3, 2.3)
    body = c.rrect(7, 9 - jolt, 27, 25 - jolt, 2.5)
    c.bevel(body, RED[:1] + [(128, 52, 30, 255), (170, 78, 38, 255), (204, 112, 54, 255), (236, 160, 96, 255)],
            base=2, depth=2)
    for (x, y) in ((9, 11), (25, 11), (9, 23), (25, 23)):
        c.px(x, y - jolt, STONE[3])
    for (x, y) in ((20, 20), (22, 17), (18, 22)):
        c.px(x, y - jolt, (110, 64, 40, 255))
    lens = c.circle(13, 15.5 - jolt, 4.2)
    c.sphere(lens, STONE[1:], 12, 14.5 - jolt, 4.5, 4.5)
    if hurt:
        _eyes(c, [(11.5, 14 - jolt)], hurt=True)
    else:
        c.sphere(c.circle(12.5, 15.5 - jolt, 2.4), [RED[1], RED[2], RED[3], RED[4]], 12, 15 - jolt, 2.5, 2.5)
        c.px(11, 14 - jolt, WHITE[4])
    c.fill(c.rect(19, 13 - jolt, 25, 14 - jolt), STONE[0])
    c.fill(c.rect(19, 16 - jolt, 25, 17 - jolt), STONE[0])
    c.fill(c.rect(16.5, 4 - jolt, 17.5, 9 - jolt), STONE[2])
    blink = YELLOW[4] if math.sin(TAU * phase) > 0 else YELLOW[2]
    c.fill(c.circle(17, 3.5 - jolt, 1.7), blink)
    return _finish(c, hurt)


def wispen(phase, hurt=False):
    """A pale drifting wisp: a rounded hood that trails off into a rippling, thinning tail."""
    c = Canvas(SIZE, SIZE)
    lift = 1.5 * math.sin(TAU * phase)
    top = 4 - lift
    head = c.ellipse(17, top + 10, 10, 10)
    skirt_pts = [(7, top + 10)]
    for k in range(11):
        x = 7 + k * 2
        y = top + 24 + 2.4 * math.sin(TAU * phase * 1 + k * 1.1)
        skirt_pts.append((x, y))
    skirt_pts.append((27, top + 10))
    body = head | c.poly(skirt_pts)
    thin = body & (c.yy > top + 22) & checker(c)
    c.sphere(body & ~thin, GHOST, 13, top + 6, 11, 12)
    c.outline(GHOST[0])
    c.a[thin] = (0, 0, 0, 0)
    sw = 1 if math.cos(TAU * phase) > 0 else 0
    for (x, y) in ((10 - sw, top + 8), (16 - sw, top + 8)):
        if hurt:
            _eyes(c, [(x, y)], hurt=True)
        else:
            c.fill(c.ellipse(x + 1.5, y + 2.2, 1.7, 2.6), NAVY_DEEP)
            c.px(x + 1, y + 1, GHOST[3])
    c.fill(c.ellipse(13.5 - sw, top + 15.5, 2.2 - 0.8 * abs(math.sin(TAU * phase)), 1.3), NAVY_DEEP)
    c.px(27, top + 4, GHOST[4])
    if hurt:
        c.recolour(lambda col: shade(col, 0.3))
    return c


NAVY_DEEP = (34, 30, 70, 255)


def fendle(phase, hurt=False):
    """A green bat with wide membrane wings that beat through the cycle, big ears and fangs."""
    c = Canvas(SIZE, SIZE)
    beat = math.sin(TAU * phase)
    tip_y = 12 - 9 * beat
    bob = 1.5 * beat
    for side in (-1, 1):
        sx = 17 + side * 4
        tip = (17 + side * 16.5, tip_y)
        pts = [(sx, 13 + bob), tip, (17 + side * 14, tip_y + 6 + 3 * max(0, beat)),
               (17 + side * 11, 21 + bob - 2 * beat), (17 + side * 8, 19 + bob), (sx, 21 + bob)]
        wing = c.poly(pts)
        c.bevel(wing, GREEN, base=2 if side < 0 else 1)
        bone = c.line_mask([(sx, 14 + bob), tip], width=1)
        c.fill(bone & wing, GREEN[0])
    ears = c.poly([(11, 13 + bob), (12, 4 + bob), (15.5, 10 + bob)]) | \
        c.poly([(18.5, 10 + bob), (22, 4 + bob), (23, 13 + bob)])
    c.bevel(ears, GREEN, base=3)
    body = c.ellipse(17, 16 + bob, 7, 7.5)
    c.sphere(body, GREEN, 15, 13 + bob, 7, 8)
    belly = c.ellipse(17, 19 + bob, 4, 3.5)
    c.fill(belly, GREEN[4])
    for fx in (15, 19):
        c.fill(c.rect(fx, 23 + bob, fx + 1, 26 + bob), WHITE[4])
    c.fill(c.rect(14, 22 + bob, 21, 23 + bob), GREEN[0])
    if hurt:
        _eyes(c, [(11, 12 + bob), (17, 12 + bob)], hurt=True)
    else:
        for ex in (11.5, 17.5):
            c.fill(c.rect(ex, 13 + bob, ex + 3, 16 + bob), RED[3])
            c.px(ex, 13 + bob, YELLOW[4])
        c.fill(c.rect(11.5, 12 + bob, 14.5, 13 + bob), GREEN[0])
        c.fill(c.rect(17.5, 12 + bob, 20.5, 13 + bob), GREEN[0])
    for lx in (14, 20):
        c.fill(c.rect(lx, 29 - abs(bob), lx + 1, 31 - abs(bob)), GREEN[0])
    return _finish(c, hurt)


def tazzle(phase, hurt=False):
    """A crackling yellow spark: a spiked ball whose spikes turn as it dashes, with a grin."""
    c = Canvas(SIZE, SIZE)
    rot = phase * TAU / 8 * 2
    pts = []
    for k in range(16):
        ang = rot + k * TAU / 16
        r = 15.5 if k % 2 == 0 else 9.5
        pts.append((17 + r * math.cos(ang), 17 + r * math.sin(ang)))
    star = c.poly(pts)
    c.sphere(star, [ORANGE[1], ORANGE[2], YELLOW[2], YELLOW[3], YELLOW[4]], 14, 14, 15, 15)
    core = c.circle(17, 17, 8.5)
    c.sphere(core, [ORANGE[2], YELLOW[2], YELLOW[3], YELLOW[4], WHITE[4]], 14.5, 14.5, 9, 9)
    if hurt:
        _eyes(c, [(10, 13), (17, 13)], hurt=True)
    else:
        for ex in (10, 16):
            brow = c.line_mask([(ex, 12), (ex + 4, 13.5)])
            c.fill(brow, INK)
            c.fill(c.rect(ex + 1, 14, ex + 3, 17), INK)
        grin = c.ellipse(15, 20.5, 5, 2.2) & (c.yy > 20)
        c.fill(grin, INK)
        c.fill(grin & c.rect(11, 20, 19, 21), WHITE[4])
    for k in range(3):
        ang = -rot * 3 + k * TAU / 3 + 0.5
        x, y = 17 + 16 * math.cos(ang), 17 + 16 * math.sin(ang)
        c.px(x, y, WHITE[4])
    return _finish(c, hurt)


def quorb(step, hurt=False):
    """A violet coin with a gold rim, spinning: face, turning, edge on, back, turning back."""
    c = Canvas(SIZE, SIZE)
    widths = (1.0, 0.45, 0.12, 0.6, 0.75)
    w = widths[step % 5] if not hurt else 1.0
    showing_back = step % 5 in (3,)
    rx = max(1.6, 13 * w)
    rim = c.ellipse(17, 17, rx, 13)
    c.sphere(rim, GOLD, 15, 13, rx, 13)
    if rx > 4:
        inner = c.ellipse(17, 17, rx - 2.5 * max(w, 0.4), 10.5)
        c.sphere(inner, VIOLET, 15, 13, rx, 12)
        if showing_back:
            star = []
            for k in range(10):
                ang = -math.pi / 2 + k * TAU / 10
                r = 6 if k % 2 == 0 else 2.6
                star.append((17 + r * math.cos(ang) * w, 17.5 + r * math.sin(ang)))
            c.bevel(c.poly(star), GOLD, base=3)
        elif w > 0.7 or hurt:
            _eyes(c, [(10.5, 12), (16.5, 12)], hurt=hurt, size=(3, 4), white=WHITE[4])
            if not hurt:
                c.fill(c.line_mask([(10, 11), (13.5, 12)]), INK)
                c.fill(c.line_mask([(16.5, 12), (20, 11)]), INK)
                c.fill(c.rect(11, 20, 19, 21.5), INK)
                for tx in (12, 14, 16, 18):
                    c.px(tx, 20, WHITE[4])
        else:
            c.fill(c.rect(16.5 - rx * 0.3, 12, 17.5 - rx * 0.3, 22), VIOLET[4])
    c.outline()
    if hurt:
        c.recolour(lambda col: shade(col, 0.35) if col != INK else col)
    return c


KINDS = [
    ("zindle", zindle),
    ("skivo", skivo),
    ("mulpo", mulpo),
    ("ruzzet", ruzzet),
    ("wispen", wispen),
    ("fendle", fendle),
    ("pass", tazzle),
]


def _poof(stage):
    """The dying puff shared by every kind: a flash, a cloud, the cloud breaking up, a few last specks."""
    c = Canvas(SIZE, SIZE)
    if stage == 0:
        pts = []
        for k in range(16):
            ang = k * TAU / 16 + 0.2
            r = 15 if k % 2 == 0 else 7
            pts.append((17 + r * math.cos(ang), 17 + r * math.sin(ang)))
        c.fill(c.poly(pts), YELLOW[4])
        c.sphere(c.circle(17, 17, 8), [YELLOW[3], YELLOW[4], WHITE[4], WHITE[4]], 15, 15, 8, 8)
        c.outline(ORANGE[2])
    elif stage == 1:
        for (x, y, r) in ((11, 19, 7), (23, 19, 7), (17, 12, 8), (17, 23, 6.5)):
            c.sphere(c.circle(x, y, r), SMOKE[1:], x - 2, y - 2, r * 1.2, r * 1.2)
        c.outline(SMOKE[0])
    elif stage == 2:
        for (x, y, r) in ((7, 20, 5), (27, 18, 5.5), (16, 8, 5.5), (18, 26, 4.5), (17, 17, 4)):
            c.sphere(c.circle(x, y, r), SMOKE[2:], x - 1.5, y - 1.5, r * 1.2, r * 1.2)
        c.outline(SMOKE[1])
    else:
        for (x, y, r) in ((5, 21, 3), (29, 16, 3.2), (15, 4, 3.2), (21, 29, 2.6)):
            m = c.circle(x, y, r) & checker(c)
            c.fill(m, SMOKE[3])
        for (x, y) in ((10, 10), (25, 25), (24, 7), (8, 28)):
            c.px(x, y, YELLOW[4])
    return c


def frames():
    """{frame name: Canvas} for every enemy frame the game names."""
    out = {}
    for name, draw in KINDS:
        for i in range(3):
            out["%sLeft%d.png" % (name, i + 1)] = draw(i / 3.0)
            out["%sRight%d.png" % (name, i + 1)] = draw(i / 3.0 + 1 / 6.0)
        if name == "zindle":
            out["zindleEx1.png"] = draw(0.0, hurt=True)
        else:
            out["%sEx.png" % name] = draw(0.0, hurt=True)
    for k in range(5):
        out["purpleCoin%d.png" % (k + 1)] = quorb(k)
    out["purpleCoinEx.png"] = quorb(0, hurt=True)
    for stage in range(4):
        out["zindleEx%d.png" % (stage + 2)] = _poof(stage)
    return out

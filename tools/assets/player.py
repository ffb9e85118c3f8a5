"""The player: a small demolition engineer in a red helmet and a blue work suit.

Frames are 34 x 34 logical pixels (one cell), feet on the bottom rows. Each direction has a standing frame
and two strides; the death is six frames from the shock to a fading puff.
"""

from palette import (BLUE, CLEAR, INK, ORANGE, RED, SKIN, SMOKE, STONE, WHITE, WOOD, YELLOW, Canvas, checker,
                     shade)

SIZE = 34


def _boot(c, x0, y0, w=5, h=3):
    m = c.rrect(x0, y0, x0 + w, y0 + h, 1.2)
    c.bevel(m, WOOD, base=2)


def _glove(c, cx, cy):
    m = c.circle(cx, cy, 1.9)
    c.sphere(m, WHITE[1:], cx, cy, 2, 2)


def _helmet_front(c, cx, top):
    dome = c.ellipse(cx, top + 7.5, 9.5, 7.5) & (c.yy < top + 8)
    c.sphere(dome, RED, cx - 1, top + 7, 9.5, 8)
    brim = c.rect(cx - 10, top + 7, cx + 10, top + 9) & c.ellipse(cx, top + 8, 10.5, 3)
    c.bevel(brim, RED, base=1)
    lamp = c.circle(cx, top + 3.6, 2.4)
    c.sphere(lamp, YELLOW[1:], cx, top + 3.4, 2.5, 2.5)
    c.px(cx - 1, top + 2, WHITE[4])


def _face_front(c, cx, top, expression="normal"):
    face = c.ellipse(cx, top + 11, 8, 5.5) & (c.yy >= top + 8.5)
    c.sphere(face, SKIN[1:], cx - 1, top + 9, 8, 7)
    ey = top + 10
    for ex in (cx - 4, cx + 3):
        if expression == "shock":
            c.fill(c.rect(ex - 0.5, ey - 1, ex + 2.5, ey + 3), WHITE[4])
            c.px(ex + 0.5, ey + 0.5, INK)
        elif expression == "dizzy":
            for d in (-1, 0, 1):
                c.px(ex + 0.5 + d, ey + 0.5 + d, INK)
                c.px(ex + 0.5 - d, ey + 0.5 + d, INK)
        else:
            c.fill(c.rect(ex, ey, ex + 2, ey + 3), INK)
            c.px(ex, ey, WHITE[4])
    c.px(cx - 6, top + 13, SKIN[2] if expression == "dizzy" else (242, 140, 140, 255))
    c.px(cx + 6, top + 13, (242, 140, 140, 255))
    if expression == "shock":
        c.fill(c.ellipse(cx + 0.5, top + 14.3, 1.5, 1.3), INK)
    else:
        c.hline(cx - 1, cx + 1, top + 14, SKIN[0])


def _suit_front(c, cx, top, arm_swing):
    body = c.rrect(cx - 6, top + 16, cx + 7, top + 26, 3)
    c.sphere(body, BLUE, cx - 1, top + 18, 8, 8)
    c.fill(c.rect(cx - 6, top + 22, cx + 7, top + 23) & body, YELLOW[2])
    c.fill(c.rect(cx - 1, top + 22, cx + 2, top + 23.5), YELLOW[4])
    c.fill(c.rect(cx - 2, top + 16, cx + 3, top + 18), WHITE[3])
    for side, swing in ((-1, arm_swing), (1, -arm_swing)):
        ax = cx + side * 7.5 + 0.5
        arm = c.rrect(ax - 1.6, top + 17 + swing, ax + 1.6, top + 23 + swing, 1.5)
        c.bevel(arm, BLUE, base=2)
        _glove(c, ax, top + 23.5 + swing)


def front(stride):
    """Facing the viewer (walking down). stride: 0 standing, 1 left foot lifted, -1 right foot lifted."""
    c = Canvas(SIZE, SIZE)
    cx, top = 17, 3 + (1 if stride == 0 else 0)
    lift_l = 2 if stride == 1 else 0
    lift_r = 2 if stride == -1 else 0
    for x0, lift in ((cx - 6, lift_l), (cx + 2, lift_r)):
        c.fill(c.rect(x0 + 1, top + 24, x0 + 4, top + 28 - lift), BLUE[1])
        _boot(c, x0, top + 27 - lift)
    _suit_front(c, cx, top, arm_swing=stride)
    _face_front(c, cx, top)
    _helmet_front(c, cx, top)
    c.outline()
    return c


def back(stride):
    """Seen from behind (walking up): helmet, a satchel of charges, the soles of the boots."""
    c = Canvas(SIZE, SIZE)
    cx, top = 17, 3 + (1 if stride == 0 else 0)
    lift_l = 2 if stride == 1 else 0
    lift_r = 2 if stride == -1 else 0
    for x0, lift in ((cx - 6, lift_l), (cx + 2, lift_r)):
        c.fill(c.rect(x0 + 1, top + 24, x0 + 4, top + 28 - lift), BLUE[1])
        _boot(c, x0, top + 27 - lift)
    body = c.rrect(cx - 6, top + 15, cx + 7, top + 26, 3)
    c.sphere(body, BLUE, cx - 1, top + 17, 8, 8)
    for side, swing in ((-1, -stride), (1, stride)):
        ax = cx + side * 7.5 + 0.5
        arm = c.rrect(ax - 1.6, top + 17 + swing, ax + 1.6, top + 23 + swing, 1.5)
        c.bevel(arm, BLUE, base=2)
        _glove(c, ax, top + 23.5 + swing)
    pack = c.rrect(cx - 4, top + 16, cx + 5, top + 24, 1.5)
    c.bevel(pack, WOOD, base=3)
    c.fill(c.rect(cx - 4, top + 19, cx + 5, top + 20), WOOD[1])
    c.fill(c.rect(cx - 1, top + 18, cx + 2, top + 21), YELLOW[3])
    head = c.ellipse(cx, top + 8.5, 9.5, 8)
    c.sphere(head, RED, cx - 1, top + 6.5, 9.5, 8.5)
    c.fill(c.rect(cx - 10, top + 10, cx + 10, top + 11) & c.ellipse(cx, top + 9, 10.5, 3.5), RED[1])
    c.fill(c.rect(cx - 1, top + 1, cx + 2, top + 9) & head, RED[3])
    c.outline()
    return c


def side(stride):
    """Facing right. stride 0 standing, 1 and -1 the two strides."""
    c = Canvas(SIZE, SIZE)
    cx, top = 16, 3 + (1 if stride == 0 else 0)
    spread = 3 * abs(stride)
    back_x, front_x = cx - 2 - spread, cx - 1 + spread
    if stride == -1:
        back_x, front_x = front_x, back_x
    for x0, colour in ((back_x, BLUE[0]), (front_x, BLUE[1])):
        c.fill(c.rect(x0 + 1, top + 24, x0 + 4, top + 28), colour)
        _boot(c, x0, top + 27, w=6)
    arm_back = c.rrect(cx - 4 + stride * 2, top + 17, cx - 1 + stride * 2, top + 23, 1.5)
    c.bevel(arm_back, BLUE, base=1)
    body = c.rrect(cx - 5, top + 16, cx + 5, top + 26, 3)
    c.sphere(body, BLUE, cx - 2, top + 18, 7, 8)
    c.fill(c.rect(cx - 5, top + 22, cx + 5, top + 23) & body, YELLOW[2])
    pack = c.rrect(cx - 8, top + 16, cx - 4, top + 24, 1.2)
    c.bevel(pack, WOOD, base=3)
    face = c.ellipse(cx + 1, top + 11, 8, 5.5) & (c.yy >= top + 8.5)
    c.sphere(face, SKIN[1:], cx, top + 9, 8, 7)
    c.fill(c.rect(cx + 5, top + 10, cx + 7, top + 13), INK)
    c.px(cx + 5, top + 10, WHITE[4])
    c.px(cx + 9, top + 12, SKIN[3])
    c.px(cx + 9, top + 13, SKIN[2])
    c.px(cx + 4, top + 14, (242, 140, 140, 255))
    c.hline(cx + 6, cx + 7, top + 15, SKIN[0])
    dome = c.ellipse(cx, top + 7.5, 9.5, 7.5) & (c.yy < top + 8)
    c.sphere(dome, RED, cx - 1, top + 7, 9.5, 8)
    brim = c.rect(cx - 8, top + 7, cx + 13, top + 9) & c.ellipse(cx + 3, top + 8, 11, 2.6)
    c.bevel(brim, RED, base=1)
    lamp = c.circle(cx + 7, top + 4, 2.2)
    c.sphere(lamp, YELLOW[1:], cx + 7, top + 4, 2.3, 2.3)
    arm = c.rrect(cx - 1 - stride * 2, top + 17, cx + 2 - stride * 2, top + 23, 1.5)
    c.bevel(arm, BLUE, base=3)
    _glove(c, cx + 0.5 - stride * 2, top + 23.5)
    c.outline()
    return c


def walk_frames():
    """{'torvekManRight1.png': Canvas, ...}: frame 1 stands, frames 2 and 3 stride."""
    frames = {}
    strides = (0, 1, -1)
    for i, s in enumerate(strides, start=1):
        right = side(s)
        frames["torvekManRight%d.png" % i] = right
        frames["torvekManLeft%d.png" % i] = right.flipped()
        frames["torvekManDown%d.png" % i] = front(s)
        frames["torvekManUp%d.png" % i] = back(s)
    return frames


def _flash(col):
    return shade(col, 0.55)


def _char(col):
    r, g, b, a = col
    v = (r * 3 + g * 6 + b) // 10
    return (v // 4 + 20, v // 4 + 14, v // 4 + 24, a) if col != INK else col


def _puff(c, parts, colours, thin=False):
    for (x, y, r) in parts:
        m = c.circle(x, y, r)
        if thin:
            m &= checker(c)
        c.sphere(m, colours, x - r * 0.3, y - r * 0.3, r * 1.2, r * 1.2)


def _squashed(src, factor):
    """The picture pressed down to a fraction of its height, standing on the same bottom row."""
    out = Canvas(src.w, src.h)
    rows = int(round(src.h * factor))
    for r in range(rows):
        out.a[src.h - rows + r] = src.a[int(r / factor)]
    return out


def death_frames():
    """Six frames: shock, flash, scorched, tumbled with stars, smoke, the last wisps."""
    frames = {}
    shock = Canvas(SIZE, SIZE)
    body = front(0)
    shock.paste(body, 0, -1)
    face = Canvas(SIZE, SIZE)
    _face_front(face, 17, 2, expression="shock")
    shock.paste(face, 0, 0, mask=face.rect(8, 10, 27, 18))
    frames["torvekManEx1.png"] = shock

    flash = shock.copy()
    flash.recolour(_flash)
    frames["torvekManEx2.png"] = flash

    burnt = shock.copy()
    burnt.recolour(_char)
    for (x, y) in ((13, 12), (20, 12), (14, 13), (21, 13)):
        burnt.px(x, y, WHITE[4])
    for (x, y) in ((9, 2), (25, 3), (17, 0)):
        burnt.px(x, y, SMOKE[2])
    frames["torvekManEx3.png"] = burnt

    tumble = Canvas(SIZE, SIZE)
    dazed = Canvas(SIZE, SIZE)
    dazed.paste(front(0), 0, 0)
    face = Canvas(SIZE, SIZE)
    _face_front(face, 17, 3, expression="dizzy")
    dazed.paste(face, 0, 0, mask=face.rect(8, 11, 27, 19))
    dazed.recolour(lambda col: shade(_char(col), 0.2) if col != INK else col)
    tumble.paste(_squashed(dazed, 0.62), 0, 0)
    for (x, y) in ((7, 9), (16, 5), (26, 9)):
        for dx, dy in ((0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)):
            tumble.px(x + dx, y + dy, YELLOW[3] if (dx, dy) != (0, 0) else YELLOW[4])
    frames["torvekManEx4.png"] = tumble

    smoke = Canvas(SIZE, SIZE)
    _puff(smoke, [(11, 22, 6.5), (23, 21, 7), (17, 14, 8), (16, 25, 6)], SMOKE[1:])
    smoke.outline(SMOKE[0])
    for (x, y) in ((5, 10), (29, 12), (10, 5), (26, 4)):
        smoke.px(x, y, ORANGE[3])
    frames["torvekManEx5.png"] = smoke

    wisp = Canvas(SIZE, SIZE)
    _puff(wisp, [(9, 19, 4), (24, 17, 4.5), (17, 9, 5), (16, 25, 3)], SMOKE[2:], thin=True)
    frames["torvekManEx6.png"] = wisp
    return frames


def lives_icon():
    """The head-up display's lives icon: the engineer's head, 16 x 16."""
    c = Canvas(16, 16)
    face = c.ellipse(8, 9.5, 6.5, 4.8) & (c.yy >= 7)
    c.sphere(face, SKIN[1:], 7, 8, 7, 6)
    dome = c.ellipse(8, 7, 7, 6) & (c.yy < 7.5)
    c.sphere(dome, RED, 7, 6, 7, 6)
    c.bevel(c.rect(1, 6.5, 15, 8) & c.ellipse(8, 7.2, 7.6, 2), RED, base=1)
    c.sphere(c.circle(8, 3.2, 1.6), YELLOW[1:], 8, 3, 2, 2)
    for ex in (5, 10):
        c.fill(c.rect(ex, 9, ex + 1, 11), INK)
    c.outline()
    return c


def walk_preview():
    return [front(0), side(0), back(0)]


__all__ = ["walk_frames", "death_frames", "lives_icon", "walk_preview", "CLEAR", "STONE"]

"""On-screen controls and head-up display icons.

The four-direction pad: the game scales its background to 191 points wide and scales each arm so that a
square arm covers a quarter of the area of a circle of radius 0.48 x the background's width, anchored on
its outer edge at that radius. Neighbouring arms' squares therefore overlap near the centre, so each arm
is drawn as a ring sector of its own quarter with the corners toward its neighbours left clear.

The background is drawn fainter than the arms, so its hub alone would let the board show through the middle
of the pad. The up and down arms are taller than wide and reach the centre: each carries half of the hub, and
the hub is as solid as the arms. The game sizes the arms by their width, so the extra height only adds reach.
"""

import math

import numpy as np

import fonts
import player
from palette import (BLUE, GOLD, INK, NAVY, ORANGE, RED, STONE, TEAL, WHITE, YELLOW, Canvas, shade)
from ui import glyph, round_button

PAD_LOGICAL, PAD_K = 128, 3
PAD_R = 0.48 * PAD_LOGICAL
ARM_LOGICAL = int(round(math.sqrt(math.pi) / 2 * PAD_R))


def pad_background():
    s = PAD_LOGICAL
    c = Canvas(s, s)
    r = s / 2.0
    c.fill(c.circle(r, r, r - 0.5), INK)
    c.sphere(c.circle(r, r, r - 2), NAVY[1:] + [BLUE[3]], r - 20, r - 24, r * 1.2, r * 1.2)
    c.fill(c.circle(r, r, r - 6), NAVY[1])
    well = c.circle(r, r, r - 8)
    c.fill(well, NAVY[0])
    for k in range(8):
        ang = k * math.pi / 4 + math.pi / 8
        for d in range(int(r - 7), int(r - 2)):
            c.px(r + d * math.cos(ang), r + d * math.sin(ang), NAVY[3])
    hub = c.circle(r, r, 10)
    c.sphere(hub, STONE[:4], r - 3, r - 3, 11, 11)
    c.fill(c.circle(r, r, 4), STONE[0])
    return c


def _arm_mask(size, gap=1.6, inset=0.0):
    """The right arm's ring sector in the arm picture's own pixels."""
    c = Canvas(size, size)
    x = (PAD_R - size) + c.xx
    y = c.yy - size / 2.0
    rr = np.hypot(x, y)
    return (np.abs(y) < x - gap) & (rr < PAD_R - 1.5 - inset) & (rr > 12.5 + inset)


def _turn(mask, quarter):
    return np.rot90(mask, quarter).copy()


def pad_arm(lit, quarter):
    """One arm, turned `quarter` quarter-turns counter-clockwise from the right arm, lit from the top left."""
    size = ARM_LOGICAL
    c = Canvas(size, size)
    m = _turn(_arm_mask(size), quarter)
    face = [TEAL[0], TEAL[1], TEAL[2], TEAL[3], TEAL[4]] if not lit else \
        [ORANGE[1], ORANGE[2], YELLOW[2], YELLOW[3], YELLOW[4]]
    c.bevel(m, face, base=2, depth=2)
    inner = _turn(_arm_mask(size, gap=5, inset=4), quarter)
    c.fill(inner, face[2])
    upper = inner & ~np.roll(inner, 3, axis=0)
    c.fill(upper, face[3])
    tip_x = size - 9
    arrow = Canvas(size, size).poly([(tip_x - 14, size / 2 - 10), (tip_x, size / 2), (tip_x - 14, size / 2 + 10)])
    glyph(c, _turn(arrow, quarter))
    rim = np.zeros_like(m)
    rim[1:, :] |= m[:-1, :]
    rim[:-1, :] |= m[1:, :]
    rim[:, 1:] |= m[:, :-1]
    rim[:, :-1] |= m[:, 1:]
    c.fill(rim & ~m & ~c.opaque(), INK)
    return c


# Background pixels per arm pixel once the game has scaled the arms.
ARM_RATIO = math.sqrt(math.pi) / 2 * PAD_R / ARM_LOGICAL
# The hub reaches the arms' inner rim (radius 12.5 of the background).
HUB_R = 12.5


def _hub_half(c, cx, cy, upper):
    """The upper or lower half of the pad's hub, centred on (cx, cy) of an arm picture."""
    k = 1.0 / ARM_RATIO
    half = (c.yy < cy) if upper else (c.yy >= cy)
    c.fill(c.circle(cx, cy, HUB_R * k) & half, INK)
    c.sphere(c.circle(cx, cy, (HUB_R - 1.5) * k) & half, STONE[:4], cx - 3 * k, cy - 3 * k, 11 * k, 11 * k)
    c.fill(c.circle(cx, cy, 4 * k) & half, STONE[0])


def reaching_arm(lit, quarter):
    """The up (1) or down (3) arm, extended to the pad's centre and carrying its half of the hub."""
    arm = pad_arm(lit, quarter)
    size = arm.w
    centre = PAD_R / ARM_RATIO
    height = int(math.ceil(centre)) + 1
    c = Canvas(size, height)
    if quarter == 1:
        c.a[:size] = arm.a
        _hub_half(c, size / 2.0, centre, upper=True)
    else:
        c.a[height - size:] = arm.a
        _hub_half(c, size / 2.0, height - centre, upper=False)
    return c


def pad_frames():
    out = {"FourButtonBg.png": pad_background().image(PAD_K)}
    for lit in (False, True):
        suffix = "_on" if lit else ""
        for quarter, name in enumerate(("right", "up", "left", "down")):
            arm = reaching_arm(lit, quarter) if quarter % 2 else pad_arm(lit, quarter)
            out["button_%s%s.png" % (name, suffix)] = arm.image(PAD_K)
    return out


def pad_preview(lit_arm=None):
    """The pad put together the way the game places its pieces, for the contact sheet."""
    from PIL import Image
    frames = pad_frames()
    bg = frames["FourButtonBg.png"]
    w = bg.width
    r = w * 0.48
    out = Image.new("RGBA", bg.size, (0, 0, 0, 0))
    out.alpha_composite(bg)
    for name, anchor in (("right", (1, 0.5)), ("up", (0.5, 1)), ("left", (0, 0.5)), ("down", (0.5, 0))):
        img = frames["button_%s%s.png" % (name, "_on" if name == lit_arm else "")]
        s = math.sqrt(math.pi * r * r / 4) / img.width
        size_w, size_h = int(round(img.width * s)), int(round(img.height * s))
        img = img.resize((size_w, size_h), Image.NEAREST)
        px = {"right": r, "up": 0, "left": -r, "down": 0}[name]
        py = {"right": 0, "up": r, "left": 0, "down": -r}[name]
        left = w / 2 + px - anchor[0] * size_w
        top = w / 2 - py - (1 - anchor[1]) * size_h
        out.alpha_composite(img, (int(round(left)), int(round(top))))
    return out


def joystick_frames():
    s = 112
    base = Canvas(s, s)
    r = s / 2.0
    base.fill(base.circle(r, r, r - 0.5), INK)
    base.sphere(base.circle(r, r, r - 2), WHITE[:4], r - 20, r - 24, r * 1.3, r * 1.3)
    base.fill(base.circle(r, r, r - 7), NAVY[2])
    base.sphere(base.circle(r, r, r - 9), NAVY, r + 10, r + 12, r * 1.1, r * 1.1, bias=-0.3)
    for k in range(4):
        ang = k * math.pi / 2
        cx, cy = r + (r - 16) * math.cos(ang), r - (r - 16) * math.sin(ang)
        tri = []
        for j in range(3):
            a2 = ang + (j - 1) * 2.2 if j != 1 else ang
            d = 7 if j == 1 else 5
            tri.append((cx + d * math.cos(a2), cy - d * math.sin(a2)))
        base.fill(base.poly(tri), WHITE[3])
    knob = Canvas(56, 56)
    kr = 28.0
    knob.fill(knob.circle(kr, kr, kr - 0.5), INK)
    knob.sphere(knob.circle(kr, kr, kr - 2), RED, kr - 8, kr - 10, kr * 1.1, kr * 1.1)
    knob.fill(knob.circle(kr, kr, 12) & ~knob.circle(kr, kr, 10.5), RED[1])
    knob.fill(knob.ellipse(kr - 8, kr - 12, 7, 3.5), RED[4])
    return {"joystickBg.png": base.image(3), "joystick.png": knob.image(3)}


def _bomb_icon(c, cx, cy, r):
    ramp_ = [INK, (44, 40, 64, 255), (70, 66, 96, 255), (120, 118, 150, 255), (210, 214, 236, 255)]
    m = c.circle(cx, cy, r)
    ring = np.zeros_like(m)
    ring[1:, :] |= m[:-1, :]
    ring[:-1, :] |= m[1:, :]
    ring[:, 1:] |= m[:, :-1]
    ring[:, :-1] |= m[:, 1:]
    c.fill(ring & ~m, INK)
    c.sphere(m, ramp_, cx - r * 0.3, cy - r * 0.35, r, r)
    collar = c.poly([(cx + r * 0.45, cy - r * 0.95), (cx + r * 0.95, cy - r * 0.55), (cx + r * 0.7, cy - r * 0.25),
                     (cx + r * 0.2, cy - r * 0.65)])
    c.bevel(collar, STONE, base=3)
    c.fill(c.line_mask([(cx + r * 0.75, cy - r * 0.85), (cx + r * 1.0, cy - r * 1.2),
                        (cx + r * 1.3, cy - r * 1.25)], width=2), ORANGE[3])
    c.fill(c.circle(cx + r * 1.35, cy - r * 1.28, 2.2), YELLOW[4])


def game_button_frames():
    out = {}
    c = round_button(20, NAVY[1:] + [BLUE[3]], rim=STONE)
    glyph(c, c.rect(6.5, 6, 9, 14) | c.rect(11, 6, 13.5, 14), shadow=False)
    out["pause_button.png"] = c.image(2)

    c = round_button(64, [RED[0], RED[1], RED[2], RED[3], RED[4]])
    _bomb_icon(c, 29, 36, 14)
    out["bomb_button.png"] = c.image(2)

    c = round_button(60, [ORANGE[0], ORANGE[1], ORANGE[2], ORANGE[3], YELLOW[3]])
    _bomb_icon(c, 24, 35, 11)
    bolt = c.poly([(44, 12), (34, 30), (41, 30), (35, 47), (50, 25), (42, 25), (48, 12)])
    glyph(c, bolt, fill=YELLOW[4])
    out["bomb_control.png"] = c.image(2)
    return out


def hud_frames():
    out = {}
    c = Canvas(16, 16)
    c.fill(c.rect(6, 0.5, 10, 2.5), STONE[3])
    c.fill(c.rect(7, 2, 9, 3.5), STONE[2])
    c.fill(c.circle(8, 9.5, 6.4), INK)
    c.sphere(c.circle(8, 9.5, 5.5), GOLD, 6.5, 8, 6, 6)
    c.fill(c.circle(8, 9.5, 4.2), WHITE[4])
    c.fill(c.circle(8, 9.5, 4.2) & (c.yy > 11) & (c.xx > 8), WHITE[2])
    c.fill(c.rect(7.5, 6, 8.5, 10), INK)
    c.fill(c.rect(8, 9, 11, 10), RED[2])
    c.px(12.5, 3.5, STONE[3])
    c.px(13.5, 4.5, STONE[3])
    c.outline()
    out["time.png"] = c.image(3)
    out["lives.png"] = player.lives_icon().image(3)
    out["stage.png"] = fonts.word_image("STAGE")
    return out


__all__ = ["pad_frames", "joystick_frames", "game_button_frames", "hud_frames", "ARM_LOGICAL", "GOLD",
           "shade"]

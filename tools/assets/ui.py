"""Menu and popup buttons: round icon buttons, pill buttons with captions, panels and markers.

Each picture is drawn as pixel art at a logical size and enlarged by an integer factor chosen so that, at
the scale the game shows it, one art pixel is about one and a half design points. Captions are set in the
game's TTF font at the final resolution so they stay legible.
"""

import math

import numpy as np
from PIL import Image, ImageDraw

from fonts import ttf
from palette import (BLUE, GOLD, GREEN, INK, NAVY, ORANGE, RED, STONE, TEAL, VIOLET, WHITE, YELLOW,
                     Canvas, shade)


def round_button(size, face, rim=GOLD):
    """A domed round button: a dark rim ring, a gold bezel and a lit face."""
    c = Canvas(size, size)
    r = size / 2.0
    c.fill(c.circle(r, r, r - 0.5), INK)
    bezel = c.circle(r, r, r - 1.5)
    c.sphere(bezel, rim, r - r * 0.4, r - r * 0.4, r * 1.3, r * 1.3)
    inner = c.circle(r, r, r - 1.5 - max(1.5, size / 14.0))
    c.sphere(inner, face, r - r * 0.35, r - r * 0.45, r * 1.2, r * 1.2, bias=0.1)
    shine = c.ellipse(r - r * 0.25, r - r * 0.55, r * 0.42, r * 0.16)
    c.fill(shine & inner, shade(face[-1], 0.35))
    return c


def _stroke(c, mask, colour=INK):
    ring = np.zeros_like(mask)
    ring[1:, :] |= mask[:-1, :]
    ring[:-1, :] |= mask[1:, :]
    ring[:, 1:] |= mask[:, :-1]
    ring[:, :-1] |= mask[:, 1:]
    c.fill(ring & ~mask, colour)


def glyph(c, mask, fill=WHITE[4], shadow=True):
    """Paints an icon shape in white with an ink edge and a shadow toward the bottom right."""
    if shadow:
        sh = np.zeros_like(mask)
        sh[1:, 1:] = mask[:-1, :-1]
        _stroke(c, mask | sh)
        c.fill(sh & ~mask, INK)
    else:
        _stroke(c, mask)
    c.fill(mask, fill)
    lower = mask & ~np.roll(mask, -1, axis=0)
    c.fill(lower, WHITE[2] if fill == WHITE[4] else shade(fill, -0.25))


def speaker(c, s, on=True):
    body = c.rect(0.25 * s, 0.4 * s, 0.38 * s, 0.6 * s) | c.poly(
        [(0.36 * s, 0.4 * s), (0.55 * s, 0.24 * s), (0.55 * s, 0.76 * s), (0.36 * s, 0.6 * s)])
    waves = np.zeros_like(body)
    if on:
        for rad in (0.16, 0.27):
            ring = c.circle(0.52 * s, 0.5 * s, rad * s + 0.09 * s * 0.8) & ~c.circle(0.52 * s, 0.5 * s, rad * s)
            waves |= ring & (c.xx > 0.6 * s) & (np.abs(c.yy - 0.5 * s) < (c.xx - 0.52 * s) * 1.1)
    glyph(c, body | waves)


def note(c, s):
    heads = c.ellipse(0.33 * s, 0.68 * s, 0.09 * s, 0.07 * s) | c.ellipse(0.63 * s, 0.62 * s, 0.09 * s, 0.07 * s)
    stems = c.rect(0.39 * s, 0.3 * s, 0.44 * s, 0.68 * s) | c.rect(0.69 * s, 0.24 * s, 0.74 * s, 0.62 * s)
    beam = c.poly([(0.39 * s, 0.28 * s), (0.74 * s, 0.22 * s), (0.74 * s, 0.32 * s), (0.39 * s, 0.38 * s)])
    glyph(c, heads | stems | beam)


def slash(c, s):
    m = c.line_mask([(0.24 * s, 0.24 * s), (0.76 * s, 0.76 * s)], width=max(2, int(s / 9)))
    _stroke(c, m)
    c.fill(m, RED[3])


def trophy(c, s):
    cup = c.ellipse(0.5 * s, 0.3 * s, 0.2 * s, 0.22 * s) & (c.yy > 0.22 * s) | c.rect(0.3 * s, 0.22 * s, 0.7 * s, 0.32 * s)
    handles = (c.circle(0.29 * s, 0.34 * s, 0.09 * s) & ~c.circle(0.29 * s, 0.34 * s, 0.045 * s)) | \
        (c.circle(0.71 * s, 0.34 * s, 0.09 * s) & ~c.circle(0.71 * s, 0.34 * s, 0.045 * s))
    stem = c.rect(0.46 * s, 0.5 * s, 0.54 * s, 0.64 * s)
    base = c.rect(0.34 * s, 0.64 * s, 0.66 * s, 0.74 * s)
    glyph(c, cup | handles | stem | base, fill=YELLOW[3])


def star_mask(c, cx, cy, r_out, r_in, points=5):
    pts = []
    for k in range(points * 2):
        ang = -math.pi / 2 + k * math.pi / points
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return c.poly(pts)


def gear(c, s):
    """A cog wheel: eight teeth round a hole."""
    wheel = star_mask(c, s / 2, s / 2, s * 0.36, s * 0.25, points=8) | c.circle(s / 2, s / 2, s * 0.27)
    glyph(c, wheel & ~c.circle(s / 2, s / 2, s * 0.1))


def house(c, s):
    roof = c.poly([(0.2 * s, 0.5 * s), (0.5 * s, 0.2 * s), (0.8 * s, 0.5 * s)])
    walls = c.rect(0.29 * s, 0.48 * s, 0.71 * s, 0.78 * s)
    door = c.rect(0.44 * s, 0.6 * s, 0.56 * s, 0.78 * s)
    glyph(c, (roof | walls) & ~door)


def play(c, s):
    glyph(c, c.poly([(0.38 * s, 0.26 * s), (0.74 * s, 0.5 * s), (0.38 * s, 0.74 * s)]))


def cross_x(c, s, width=0.11):
    m = c.line_mask([(0.3 * s, 0.3 * s), (0.7 * s, 0.7 * s)], width=max(2, int(s * width * 2))) | \
        c.line_mask([(0.7 * s, 0.3 * s), (0.3 * s, 0.7 * s)], width=max(2, int(s * width * 2)))
    glyph(c, m)


def dpad_icon(c, s):
    m = c.rrect(0.4 * s, 0.2 * s, 0.6 * s, 0.8 * s, 0.03 * s) | c.rrect(0.2 * s, 0.4 * s, 0.8 * s, 0.6 * s, 0.03 * s)
    glyph(c, m, fill=STONE[3])
    for (x, y, pts) in ((0.5, 0.27, [(0, -0.05), (0.05, 0.03), (-0.05, 0.03)]),
                        (0.5, 0.73, [(0, 0.05), (0.05, -0.03), (-0.05, -0.03)]),
                        (0.27, 0.5, [(-0.05, 0), (0.03, 0.05), (0.03, -0.05)]),
                        (0.73, 0.5, [(0.05, 0), (-0.03, 0.05), (-0.03, -0.05)])):
        c.fill(c.poly([((x + dx) * s, (y + dy) * s) for dx, dy in pts]), INK)
    c.fill(c.circle(0.5 * s, 0.5 * s, 0.06 * s), STONE[1])


def joystick_icon(c, s):
    base = c.ellipse(0.5 * s, 0.7 * s, 0.28 * s, 0.1 * s)
    glyph(c, base, fill=STONE[2])
    stick = c.rect(0.46 * s, 0.38 * s, 0.54 * s, 0.7 * s)
    glyph(c, stick, fill=STONE[3], shadow=False)
    ball = c.circle(0.5 * s, 0.33 * s, 0.13 * s)
    _stroke(c, ball)
    c.sphere(ball, RED[1:], 0.46 * s, 0.29 * s, 0.14 * s, 0.14 * s)


def icon_button(size, face, draw, k):
    c = round_button(size, face)
    draw(c, size)
    return c, k


def pill(w, h, face, rim=GOLD):
    """A rounded capsule button face at logical size."""
    c = Canvas(w, h)
    r = h / 2.0
    c.fill(c.rrect(0, 0, w, h, r), INK)
    bezel = c.rrect(1, 1, w - 1, h - 1, r - 1)
    c.bevel(bezel, rim, base=2, depth=2)
    face_m = c.rrect(4, 4, w - 4, h - 4, r - 4)
    c.vgrad(face_m, face[1:], 4, h - 4)
    c.fill(face_m & c.rect(0, 4, w, 6), face[-1])
    c.fill(face_m & c.rect(0, h - 6, w, h - 4), face[0])
    return c


def caption(img, text, size, colour=(255, 255, 255, 255), stroke=(26, 16, 38, 255), dx=0, dy=0, sw=None):
    """Draws text centred on the image in the TTF font, with an outline and a drop shadow."""
    font = ttf(size)
    draw = ImageDraw.Draw(img)
    sw = sw if sw is not None else max(2, size // 10)
    box = draw.textbbox((0, 0), text, font=font, stroke_width=sw)
    tw, th = box[2] - box[0], box[3] - box[1]
    x = (img.width - tw) / 2 - box[0] + dx
    y = (img.height - th) / 2 - box[1] + dy
    draw.text((x + sw * 0.6, y + sw * 0.8), text, font=font, fill=stroke, stroke_width=sw, stroke_fill=stroke)
    draw.text((x, y), text, font=font, fill=colour, stroke_width=sw, stroke_fill=stroke)
    return img


def caption_between(img, text, size, x0, x1, dy=0):
    """Draws text centred between the columns x0 and x1 of the image, in the largest size up to `size` that
    keeps it, outline included, inside them."""
    draw = ImageDraw.Draw(img)
    while size > 8:
        sw = max(2, size // 10)
        box = draw.textbbox((0, 0), text, font=ttf(size), stroke_width=sw)
        if box[2] - box[0] + sw <= x1 - x0:
            break
        size -= 1
    return caption(img, text, size, dx=(x0 + x1 - img.width) / 2.0, dy=dy)


def _img(c, k):
    return c.image(k)


def panel(w, h, face=NAVY, rim=GOLD):
    """A rounded panel with a bevelled gold rim and a dark face that takes stretching well."""
    c = Canvas(w, h)
    c.fill(c.rrect(0, 0, w, h, 8), INK)
    c.bevel(c.rrect(1, 1, w - 1, h - 1, 7), rim, base=2, depth=2)
    inner = c.rrect(5, 5, w - 5, h - 5, 5)
    c.fill(inner, face[2])
    c.fill(inner & (c.yy < 5 + (h - 10) * 0.25), face[3])
    c.fill(inner & (c.yy > h - 5 - (h - 10) * 0.2), face[1])
    c.fill(inner & c.rect(0, 5, w, 6), face[4])
    for (x, y) in ((4, 4), (w - 5, 4), (4, h - 5), (w - 5, h - 5)):
        c.fill(c.circle(x + 0.5, y + 0.5, 1.6), GOLD[4])
    return c


def N_(text):
    """Marks a caption as a text of the catalogues (Resources/locale), where its translations are."""
    return text


def _menu_button(face, badge):
    def draw(text):
        c = pill(168, 46, face)
        mark = Canvas(168, 46)
        badge(mark)
        c.paste(mark, 0, 0)
        # Beside the badge, inside the rim.
        return caption_between(c.image(1), text, 25, 30, 162, dy=-1)
    return draw


def _update_button(text):
    return caption_between(pill(80, 26, ORANGE).image(3), text, 40, 12, 228, dy=-2)


def _reward_button(text):
    c = pill(100, 34, GREEN)
    film = Canvas(100, 34)
    body = film.rrect(9, 9, 27, 25, 2)
    _stroke(film, body)
    film.fill(body, WHITE[4])
    film.fill(film.poly([(15, 12.5), (22, 17), (15, 21.5)]), RED[2])
    c.paste(film, 0, 0)
    # The caption keeps clear of the play icon (up to x 27 of 100) and of the rim on the right.
    return caption_between(c.image(3), text, 30, 31 * 3, 94 * 3, dy=-2)


# The buttons with a caption drawn in: {frame: (drawing of a caption, the English caption)}. Each other
# language has its own copy in the Captions sheet, named "<code>/<frame>".
CAPTIONED_MENU = {
    "startNewButton.png": (_menu_button(GREEN, lambda c: _bomb_badge(c, 22, 23, 9)), N_("New Game")),
    "continuteButton.png": (_menu_button(BLUE, lambda c: _arrow_badge(c, 22, 23)), N_("Continue")),
}
CAPTIONED_POPUP = {
    "btn_bg.png": (_update_button, N_("Update")),
    "btn_livesRewarded.png": (_reward_button, N_("Watch  +1 life")),
}


def caption_frames(catalogues):
    """{"<code>/<frame>": picture} for every captioned button in every language of `catalogues`
    ({code: {English: translation}})."""
    out = {}
    for code, catalogue in sorted(catalogues.items()):
        for name, (draw, text) in sorted({**CAPTIONED_MENU, **CAPTIONED_POPUP}.items()):
            out["%s/%s" % (code, name)] = draw(catalogue.get(text, text))
    return out


def menu_frames():
    """{name: PIL image} for the GameMenu sheet."""
    out = {}
    for name, (draw, text) in CAPTIONED_MENU.items():
        out[name] = draw(text)
    for name, draw, face in (("pause_sound.png", lambda c, s: speaker(c, s), TEAL),
                             ("pause_sound_off.png", lambda c, s: (speaker(c, s, False), slash(c, s)), STONE),
                             ("pause_music.png", note, VIOLET),
                             ("pause_music_off.png", lambda c, s: (note(c, s), slash(c, s)), STONE),
                             ("high_score.png", trophy, BLUE),
                             ("rate_game.png", lambda c, s: glyph(c, star_mask(c, s / 2, s * 0.52, s * 0.3, s * 0.13),
                                                                  fill=YELLOW[3]), ORANGE),
                             ("settings.png", gear, GREEN)):
        c = round_button(32, face)
        draw(c, 32)
        out[name] = c.image(5)
    out["pause_menu.png"] = _drawn(48, ORANGE, house, 1)
    out["pause_play.png"] = _drawn(48, GREEN, play, 1)
    out["button_x.png"] = _drawn(25, RED, cross_x, 4)
    out["pauseBg.png"] = panel(110, 65).image(2)
    sel = Canvas(12, 12)
    sel.fill(sel.circle(6, 6, 5.8), INK)
    sel.sphere(sel.circle(6, 6, 4.8), GREEN, 4.5, 4.5, 5, 5, bias=0.1)
    sel.fill(sel.line_mask([(3, 6), (5, 8), (9, 3.5)], width=1), WHITE[4])
    out["control_selected.png"] = sel.image(3)
    nsel = Canvas(12, 12)
    nsel.fill(nsel.circle(6, 6, 5.8), INK)
    nsel.fill(nsel.circle(6, 6, 4.8), STONE[2])
    nsel.fill(nsel.circle(6, 6, 3.2), STONE[0])
    nsel.fill(nsel.circle(5.5, 5.5, 1.2), STONE[1])
    out["control_not_selected.png"] = nsel.image(3)
    return out


def _drawn(size, face, draw, k):
    c = round_button(size, face)
    draw(c, size)
    return c.image(k)


def _bomb_badge(c, cx, cy, r):
    ramp_ = [INK, (44, 40, 64, 255), (70, 66, 96, 255), (120, 118, 150, 255), (210, 214, 236, 255)]
    m = c.circle(cx, cy + 1, r)
    _stroke(c, m)
    c.sphere(m, ramp_, cx - 3, cy - 3, r, r)
    c.fill(c.rect(cx + 3, cy - r - 1, cx + 7, cy - r + 3), STONE[3])
    c.fill(c.line_mask([(cx + 6, cy - r - 1), (cx + 9, cy - r - 4)]), YELLOW[2])
    c.fill(c.circle(cx + 9.5, cy - r - 4.5, 1.5), YELLOW[4])


def _arrow_badge(c, cx, cy):
    m = c.poly([(cx - 7, cy - 9), (cx + 8, cy), (cx - 7, cy + 9)])
    _stroke(c, m)
    c.fill(m, WHITE[4])
    c.fill(m & (c.yy > cy + 2), WHITE[2])


def popup_frames():
    """{name: PIL image} for the newBtn sheet: control choices, update, reward and give-up buttons."""
    out = {}
    out["d_pad.png"] = _drawn(40, TEAL, dpad_icon, 5)
    out["j_control.png"] = _drawn(40, VIOLET, joystick_icon, 5)
    for name, (draw, text) in CAPTIONED_POPUP.items():
        out[name] = draw(text)
    out["btn_removeNotice.png"] = _drawn(26, RED, lambda c, s: cross_x(c, s, 0.1), 8)
    return out


__all__ = ["menu_frames", "popup_frames", "caption_frames", "round_button", "glyph", "caption", "pill", "panel", "Image"]

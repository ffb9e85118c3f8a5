"""Full-screen and panel images: backgrounds, the title screen, the game-over and congratulations cards.

Sizes follow how the game shows each one: the title screen and the popup background are drawn unscaled on
the 800 x 480 screen, so they are exactly 800 x 480 pixels; the wall behind the board (800 x 480 points) and
the board ground (850 x 442 points) are made at the size they are drawn at, one pixel a point, so nothing
scales them while the game runs; panels that are stretched to a size are drawn at four times a quarter of
it, so one art pixel is about two points everywhere.
"""

import math

import numpy as np
from PIL import Image

import enemies
import player
import tiles
from fonts import GLYPHS
from palette import (BLUE, BRICK, GOLD, GRASS, INK, MORTAR, NAVY, ORANGE, PINK, RED, SMOKE, STONE, VIOLET, WHITE,
                     YELLOW, Canvas, checker, noise_grid, shade)

CELL = 34
COLS, ROWS = 25, 13


def pixel_text(c, text, x, y, b, colours, outline=INK, depth=0, spacing=1):
    """Sets text in the 5 x 7 alphabet with b x b blocks; colours run top row to bottom row (7 entries)."""
    mask_rows = []
    cursor = 0
    masks = np.zeros((c.h, c.w), dtype=bool)
    row_index = np.full((c.h, c.w), -1, dtype=np.int32)
    for ch in text:
        if ch == " ":
            cursor += 4 * b
            continue
        rows = GLYPHS[ch]
        for gy, row in enumerate(rows):
            for gx, cell in enumerate(row):
                if cell == "#":
                    m = c.rect(x + cursor + gx * b, y + gy * b, x + cursor + (gx + 1) * b, y + (gy + 1) * b)
                    masks |= m
                    row_index[m] = gy
        cursor += (len(rows[0]) + spacing) * b
        mask_rows.append(cursor)
    for d in range(depth, 0, -1):
        sh = np.zeros_like(masks)
        sh[d:, d // 2:] = masks[:-d, : c.w - d // 2]
        c.fill(sh, shade(colours[-1], -0.6) if d > 1 else shade(colours[-1], -0.4))
    ring = masks.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            ring |= np.roll(np.roll(masks, dy, axis=0), dx, axis=1)
    c.fill(ring & ~masks, outline)
    for gy in range(7):
        c.fill(masks & (row_index == gy), colours[gy])
    top = masks & ~np.roll(masks, 1, axis=0)
    c.fill(top, shade(colours[0], 0.5))
    return cursor


def text_width(text, b, spacing=1):
    w = 0
    for ch in text:
        w += 4 * b if ch == " " else (len(GLYPHS[ch][0]) + spacing) * b
    return w - spacing * b


WARM_TEXT = [YELLOW[4], YELLOW[3], YELLOW[3], ORANGE[3], ORANGE[3], ORANGE[2], ORANGE[2]]
RED_TEXT = [RED[4], RED[3], RED[3], RED[2], RED[2], RED[1], RED[1]]


def grass_ground():
    """The board's ground, 850 x 442 logical pixels: mown grass with the fixed rocks' shadows baked in."""
    w, h = COLS * CELL, ROWS * CELL
    c = Canvas(w, h)
    rng = noise_grid(w, h, 7)
    col = np.floor(c.xx / CELL).astype(np.int32)
    row = np.floor(c.yy / CELL).astype(np.int32)
    stripe = ((col + row) % 2) == 0
    c.fill(stripe, GRASS[2])
    c.fill(~stripe, shade(GRASS[2], -0.08))
    c.fill(rng < 0.012, GRASS[1])
    tufts = noise_grid(w, h, 8) > 0.975
    ys, xs = np.nonzero(tufts)
    for y, x in zip(ys, xs):
        c.px(x, y + 2, GRASS[1])
        c.px(x, y + 1, GRASS[3])
        c.px(x, y, GRASS[4] if (x + y) % 3 == 0 else GRASS[3])
        c.px(x + 1, y + 1, GRASS[3])
        c.px(x + 1, y + 2, GRASS[1])
    flowers = noise_grid(w, h, 9) > 0.9993
    ys, xs = np.nonzero(flowers)
    for y, x in zip(ys, xs):
        petal = [WHITE[4], YELLOW[4], PINK[4]][(x + y) % 3]
        for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1)):
            c.px(x + dx, y + dy, petal)
        c.px(x, y, YELLOW[2])
    shadow = np.zeros((h, w), dtype=bool)
    for i in range(COLS):
        for j in range(ROWS):
            if i in (0, COLS - 1) or j in (0, ROWS - 1) or (i % 2 == 0 and j % 2 == 0):
                top = (ROWS - 1 - j) * CELL
                x0 = i * CELL
                shadow |= c.rect(x0 + 4, top + 4, x0 + CELL + 5, top + CELL + 5)
    rock_cells = np.zeros((h, w), dtype=bool)
    for i in range(COLS):
        for j in range(ROWS):
            if i in (0, COLS - 1) or j in (0, ROWS - 1) or (i % 2 == 0 and j % 2 == 0):
                top = (ROWS - 1 - j) * CELL
                rock_cells |= c.rect(i * CELL, top, (i + 1) * CELL, top + CELL)
    dark = shadow & ~rock_cells
    c.a[dark] = (c.a[dark].astype(np.int32) * np.array([0.62, 0.66, 0.72, 1.0])).astype(np.uint8)
    c.fill(rock_cells, shade(GRASS[0], -0.3))
    return c


def main_background():
    """Behind the board: a dark slate wall, with the head-up display's band along the top 38 points."""
    w, h = 800, 480
    c = Canvas(w, h, NAVY[1])
    rng = noise_grid(w, h, 31)
    for row in range(0, h, 24):
        off = 0 if (row // 24) % 2 == 0 else 24
        for x0 in range(-48, w, 48):
            m = c.rect(x0 + off + 1, row + 1, x0 + off + 47, row + 23)
            c.bevel(m, [NAVY[0], NAVY[1], NAVY[2], NAVY[3], NAVY[4]], base=2)
    c.fill(rng > 0.96, NAVY[3])
    band = c.rect(0, 0, w, 38)
    c.vgrad(band, [INK, NAVY[0], NAVY[1]], 0, 38)
    c.fill(c.rect(0, 36, w, 38), GOLD[2])
    c.fill(c.rect(0, 36, w, 37), GOLD[4])
    for x in range(12, w, 40):
        c.fill(c.circle(x, 19, 2), NAVY[2])
    return c


def _bomb_at(c, cx, cy, r):
    ramp_ = [INK, (44, 40, 64, 255), (70, 66, 96, 255), (120, 118, 150, 255), (210, 214, 236, 255)]
    m = c.circle(cx, cy, r)
    ring = c.circle(cx, cy, r + 1.5) & ~m
    c.fill(ring, INK)
    c.sphere(m, ramp_, cx - r * 0.3, cy - r * 0.35, r, r)
    c.fill(c.rect(cx + r * 0.3, cy - r - 3, cx + r * 0.3 + 7, cy - r + 3), STONE[3])
    c.fill(c.line_mask([(cx + r * 0.3 + 5, cy - r - 3), (cx + r * 0.6 + 8, cy - r - 10)], width=2), ORANGE[3])
    spark = (cx + r * 0.6 + 9, cy - r - 11)
    for k in range(8):
        ang = k * math.pi / 4
        rr = 5 if k % 2 == 0 else 3
        c.px(spark[0] + rr * math.cos(ang), spark[1] + rr * math.sin(ang), YELLOW[4])
    c.fill(c.circle(spark[0], spark[1], 2.2), WHITE[4])


def menu_background():
    """The title screen, 400 x 240 logical pixels: dusk over the maze, the game's name, cast below."""
    w, h = 400, 240
    c = Canvas(w, h)
    sky = c.rect(0, 0, w, h)
    c.vgrad(sky, [ORANGE[2], PINK[2], VIOLET[2], VIOLET[1], NAVY[2], NAVY[1]], 0, 150)
    rng = noise_grid(w, h, 41)
    c.fill((rng > 0.996) & (c.yy < 70), WHITE[4])
    hills = c.poly([(0, 150)] + [(x, 128 + 10 * math.sin(x / 37.0) + 6 * math.sin(x / 13.0)) for x in range(0, w + 1, 4)]
                   + [(w, 150)])
    c.fill(hills, VIOLET[0])
    brick = tiles.brick()
    rock = tiles.rock()
    for i in range(0, w // CELL + 1):
        c.paste(rock if i % 3 == 1 else brick, i * CELL - 10, 146)
    ground = c.rect(0, 180, w, h)
    c.fill(ground, GRASS[2])
    col = np.floor((c.xx + 10) / CELL).astype(np.int32)
    c.fill(ground & ((col % 2) == 0), shade(GRASS[2], -0.08))
    c.fill(ground & (rng > 0.94), GRASS[3])
    c.fill(c.rect(0, 180, w, 183), shade(GRASS[0], -0.2))
    hero = player.walk_frames()["torvekManRight2.png"]
    c.paste(hero, 36, 196)
    kinds = enemies.frames()
    for x, name in ((300, "zindleLeft1.png"), (336, "mulpoLeft2.png"), (262, "pass" + "Left1.png")):
        c.paste(kinds[name], x, 196 if name[0] != "m" else 192)
    bomb = tiles.bomb_frames()["bomb1.png"]
    c.paste(bomb, 76, 200)
    b = 7
    word = "TORVEK"
    tw = text_width(word, b)
    x0 = (w - tw) // 2
    y0 = 28
    plate = c.rrect(x0 - 9, y0 - 12, x0 + tw + 9, y0 + 7 * b + 16, 8)
    c.fill(plate, INK)
    c.bevel(c.rrect(x0 - 8, y0 - 11, x0 + tw + 8, y0 + 7 * b + 15, 7), NAVY, base=2, depth=2)
    c.fill(c.rrect(x0 - 5, y0 - 8, x0 + tw + 5, y0 + 7 * b + 12, 5), NAVY[1])
    cursor = x0
    for ch in word:
        if ch == "O":
            _bomb_at(c, cursor + 2.5 * b, y0 + 3.8 * b, 2.7 * b)
            cursor += 6 * b
        else:
            pixel_text(c, ch, cursor, y0, b, WARM_TEXT, depth=4)
            cursor += 6 * b
    for (x, y) in ((x0 - 2, y0 - 5), (x0 + tw + 2, y0 - 5), (x0 - 2, y0 + 7 * b + 9), (x0 + tw + 2, y0 + 7 * b + 9)):
        c.fill(c.circle(x, y, 1.6), GOLD[3])
    return c


def popup_background():
    """Behind the cards and popups: night blue with a faint lattice of bomb silhouettes and a vignette."""
    w, h = 400, 240
    c = Canvas(w, h, NAVY[1])
    for gy in range(0, h + 40, 40):
        for gx in range(0, w + 40, 40):
            ox = 20 if (gy // 40) % 2 else 0
            cx, cy = gx + ox, gy + 20
            c.fill(c.circle(cx, cy, 7), NAVY[2])
            c.fill(c.rect(cx + 3, cy - 10, cx + 6, cy - 6), NAVY[2])
    r = np.hypot((c.xx - w / 2) / (w / 2), (c.yy - h / 2) / (h / 2))
    dark = (r > 0.95) & checker(c) | (r > 1.15)
    c.fill(dark, NAVY[0])
    return c


def black_background():
    w, h = 400, 240
    c = Canvas(w, h, (10, 8, 18, 255))
    c.fill(checker(c) & (noise_grid(w, h, 51) > 0.7), (18, 14, 30, 255))
    return c


def _frame_panel(w, h, face, rim, radius=8):
    c = Canvas(w, h)
    c.fill(c.rrect(0, 0, w, h, radius), INK)
    c.bevel(c.rrect(1, 1, w - 1, h - 1, radius - 1), rim, base=2, depth=2)
    inner = c.rrect(5, 5, w - 5, h - 5, radius - 3)
    c.fill(inner, face[len(face) // 2])
    if len(face) > 1:
        c.fill(inner & (c.yy < 5 + (h - 10) * 0.22), face[-1])
        c.fill(inner & (c.yy < 5 + (h - 10) * 0.22) & (c.yy >= 5 + (h - 10) * 0.22 - 1) & checker(c),
               face[len(face) // 2])
        c.fill(inner & (c.yy > h - 5 - (h - 10) * 0.16), face[0])
        c.fill(c.rect(5, 5, w - 5, 6) & inner, shade(face[-1], 0.4))
    return c


def yellow_panel():
    c = _frame_panel(200, 90, [YELLOW[2], YELLOW[3], YELLOW[4]], ORANGE)
    for (x, y) in ((10, 10), (189, 10), (10, 79), (189, 79)):
        c.fill(c.circle(x + 0.5, y + 0.5, 2.2), ORANGE[1])
        c.px(x, y, ORANGE[4])
    return c


def exit_panel():
    c = _frame_panel(220, 100, [MORTAR[3], MORTAR[4], MORTAR[4]], BRICK)
    for (x, y) in ((10, 10), (209, 10), (10, 89), (209, 89)):
        c.fill(c.circle(x + 0.5, y + 0.5, 2.2), BRICK[1])
        c.px(x, y, BRICK[4])
    return c


def game_over_card():
    w, h = 400, 240
    c = _frame_panel(w, h, [(34, 8, 18, 255)], STONE, radius=14)
    inside = c.rrect(5, 5, w - 5, h - 5, 11)
    for k, (rx, ry, col) in enumerate(((170, 92, (52, 12, 24, 255)), (140, 74, (70, 16, 30, 255)),
                                       (110, 58, (92, 22, 36, 255)))):
        ring = c.ellipse(w / 2, 104, rx, ry)
        edge = ring & ~c.ellipse(w / 2, 104, rx - 4, ry - 3)
        c.fill(inside & ring & ~(edge & checker(c)), col)
    puffs = [(40, 226, 22), (78, 232, 18), (118, 236, 16), (282, 236, 16), (322, 230, 19), (362, 226, 22),
             (200, 240, 18)]
    for (x, y, r) in puffs:
        c.fill(c.circle(x, y, r + 1.5) & inside, SMOKE[0])
    for (x, y, r) in puffs:
        c.sphere(c.circle(x, y, r) & inside, SMOKE[1:], x - 5, y - 7, r * 1.3, r * 1.3)
    b = 9
    for line, y in (("GAME", 40), ("OVER", 122)):
        tw = text_width(line, b)
        pixel_text(c, line, (w - tw) // 2, y, b, RED_TEXT, depth=5)
    burnt = player.death_frames()["torvekManEx3.png"]
    big = Canvas(68, 68)
    big.a = burnt.a.repeat(2, axis=0).repeat(2, axis=1)
    c.paste(big, 22, 150)
    c.paste(tiles.bomb_frames()["bomb3.png"], w - 64, 180)
    return c


def congratulations_card():
    w, h = 400, 240
    c = Canvas(w, h)
    rng = np.random.default_rng(61)
    colours = [YELLOW[4], PINK[3], BLUE[4], GRASS[4], ORANGE[3], VIOLET[4], RED[3]]
    for _ in range(140):
        x, y = rng.integers(4, w - 4), rng.integers(4, h - 4)
        col = colours[int(rng.integers(0, len(colours)))]
        if rng.random() < 0.5:
            c.fill(c.rect(x, y, x + 2, y + 3), col)
        else:
            c.fill(c.rect(x, y, x + 3, y + 2), col)
    c.a[~c.opaque()] = 0
    b = 4
    for line, y in (("CONGRATULATIONS", 18), ("YOU WON!", 58)):
        tw = text_width(line, b + (line[0] == "Y"))
        pixel_text(c, line, (w - tw) // 2, y, b + (line[0] == "Y"), WARM_TEXT, depth=3)
    cup = Canvas(80, 90)
    bowl = cup.ellipse(40, 18, 30, 34) & (cup.yy > 14) | cup.rect(10, 8, 70, 18)
    handles = (cup.circle(10, 28, 12) & ~cup.circle(10, 28, 7)) | (cup.circle(70, 28, 12) & ~cup.circle(70, 28, 7))
    stem = cup.rect(34, 50, 46, 66)
    base = cup.rect(22, 66, 58, 76) | cup.rect(18, 76, 62, 84)
    shape = bowl | handles | stem | base
    cup.sphere(shape, GOLD, 30, 20, 40, 50)
    cup.fill(cup.rect(10, 8, 70, 11), GOLD[4])
    cup.fill(cup.rect(22, 68, 58, 72), GOLD[1])
    cup.outline()
    cup.fill(cup.poly([(40, 24), (44, 33), (53, 33), (46, 39), (49, 48), (40, 42), (31, 48), (34, 39), (27, 33),
                       (36, 33)]), WHITE[4])
    c.paste(cup, (w - 80) // 2, 96)
    hero = player.walk_frames()["torvekManDown1.png"]
    big = Canvas(68, 68)
    big.a = hero.a.repeat(2, axis=0).repeat(2, axis=1)
    c.paste(big, 60, 150)
    coin = enemies.frames()["purpleCoin1.png"]
    c.paste(coin, 300, 170)
    c.paste(enemies.frames()["zindleEx1.png"], 334, 186)
    return c


# The two backgrounds are shown one pixel a point, where the compression's noise would show; they keep it at
# a few levels (the others are stretched panels and cards, where the default does).
JPEG_QUALITY = {"Images/grassBg.jpg": 100, "Images/mainBg.jpg": 100}


def all_images():
    """{path under Resources: (PIL image, format)}."""
    return {
        "Images/grassBg.jpg": (grass_ground().image(1).convert("RGB"), "JPEG"),
        "Images/mainBg.jpg": (main_background().image(1).convert("RGB"), "JPEG"),
        "Images/BlackBg.jpg": (black_background().image(2).convert("RGB"), "JPEG"),
        "Images/yellowBg.png": (yellow_panel().image(4), "PNG"),
        "MenuBackGround.jpg": (menu_background().image(2).convert("RGB"), "JPEG"),
        "PopupGameBg.jpg": (popup_background().image(2).convert("RGB"), "JPEG"),
        "GameOver.jpg": (game_over_card().image(2).convert("RGB"), "JPEG"),
        "congratilations.png": (congratulations_card().image(2), "PNG"),
        "exitBg.png": (exit_panel().image(4), "PNG"),
    }


__all__ = ["JPEG_QUALITY", "all_images", "pixel_text", "text_width", "Image"]

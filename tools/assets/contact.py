"""The contact sheet: every frame of every sheet and every image, each labelled with its name.

Frames are shown at their own pixel size (large ones reduced to fit their cell) on a checkerboard that
shows transparency; the blast is also shown assembled into crosses, the pad put together, and the level
curve as a small chart.
"""

from PIL import Image, ImageDraw, ImageFont

CELL_W, CELL_H, LABEL_H = 156, 112, 14
COLUMNS = 11
WIDTH = COLUMNS * CELL_W + 16
BG = (40, 38, 52, 255)
TEXT = (236, 232, 244, 255)
DIM = (160, 156, 180, 255)


def _font():
    return ImageFont.load_default()


def _checker(w, h):
    img = Image.new("RGBA", (w, h), (96, 96, 108, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 8):
        for x in range(0, w, 8):
            if (x // 8 + y // 8) % 2:
                d.rectangle([x, y, x + 7, y + 7], fill=(120, 120, 134, 255))
    return img


def _fit(img, w, h):
    img = img.convert("RGBA")
    if img.width <= w and img.height <= h:
        return img
    s = min(w / img.width, h / img.height)
    size = (max(1, int(img.width * s)), max(1, int(img.height * s)))
    return img.resize(size, Image.LANCZOS)


def _cells(items, cell_w, cell_h, columns):
    """Lays out (label, image) items as labelled cells; returns one image."""
    rows = (len(items) + columns - 1) // columns
    out = Image.new("RGBA", (columns * cell_w, rows * (cell_h + LABEL_H)), BG)
    draw = ImageDraw.Draw(out)
    font = _font()
    for i, (label, img) in enumerate(items):
        x, y = (i % columns) * cell_w, (i // columns) * (cell_h + LABEL_H)
        box = _checker(cell_w - 6, cell_h - 6)
        pic = _fit(img, cell_w - 10, cell_h - 10)
        box.alpha_composite(pic, ((box.width - pic.width) // 2, (box.height - pic.height) // 2))
        out.paste(box, (x + 3, y + 3))
        text = label if len(label) <= 25 else label[:24] + "~"
        tw = draw.textlength(text, font=font)
        draw.text((x + (cell_w - tw) / 2, y + cell_h), text, fill=TEXT, font=font)
    return out


def _title(text, sub=""):
    img = Image.new("RGBA", (WIDTH, 26), BG)
    d = ImageDraw.Draw(img)
    d.text((8, 8), text, fill=(255, 214, 110, 255), font=_font())
    if sub:
        d.text((8 + d.textlength(text, font=_font()) + 12, 8), sub, fill=DIM, font=_font())
    return img


def _curve_chart(levels, kinds):
    w, h = WIDTH - 16, 150
    img = Image.new("RGBA", (w, h), (28, 26, 38, 255))
    d = ImageDraw.Draw(img)
    n = len(levels)
    colours = [(240, 150, 60), (70, 184, 204), (230, 96, 160), (200, 112, 54), (200, 230, 240), (82, 182, 92),
               (238, 196, 48)]
    bar_w = (w - 80) / n
    for i, (level, values) in enumerate(levels):
        v = dict(values)
        x = 40 + i * bar_w
        y = h - 20
        for k, key in enumerate(kinds):
            for _ in range(v[key]):
                d.rectangle([x, y - 8, x + bar_w - 2, y - 1], fill=colours[k])
                y -= 9
        by = h - 20 - v["max_brick_quantity"] * 1.4
        d.rectangle([x + bar_w / 2 - 1, by, x + bar_w / 2, by + 1], fill=(255, 255, 255))
    d.text((4, h - 14), "1", fill=TEXT, font=_font())
    d.text((w - 30, h - 14), str(n), fill=TEXT, font=_font())
    legend = "bars: enemies per level by kind (" + ", ".join(k.split("_")[0] for k in kinds) + "); dots: bricks"
    d.text((40, 4), legend, fill=DIM, font=_font())
    return img


def build(sheets, images, extras, levels, kinds, sounds):
    """sheets: [(sheet name, page size, {frame: image})]; images: {path: image}; extras: [(label, image)]."""
    parts = [_title("Torvek assets", "every sprite frame by sheet, every image, and the level curve")]
    for sheet, size, frames in sheets:
        parts.append(_title(sheet, "page %d x %d, %d frames" % (size[0], size[1], len(frames))))
        parts.append(_cells(sorted(frames.items()), CELL_W, CELL_H, COLUMNS))
    parts.append(_title("Assembled", "blast pictures 1 to 4 laid out as crosses, the pad with one arm lit"))
    parts.append(_cells(extras, 340, 200, 5))
    parts.append(_title("Images"))
    parts.append(_cells(sorted(images.items()), 340, 210, 5))
    parts.append(_title("Levels", "%d level files" % len(levels)))
    parts.append(_curve_chart(levels, kinds))
    parts.append(_title("Sounds", "  ".join(sounds)))
    height = sum(p.height for p in parts) + 16
    out = Image.new("RGBA", (WIDTH, height), BG)
    y = 8
    for p in parts:
        out.paste(p, (8, y))
        y += p.height
    return out.convert("RGB")

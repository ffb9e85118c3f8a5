"""Packs named frames into one page per sheet and writes the sheet's plist beside the page.

The plist is an Apple plist 1.0 XML dictionary: "frames" maps each frame name to its x, y (top-left pixel
in the page, y from the top), width and height; "metadata" names the page and gives its size. Frames are
neither trimmed nor rotated and lie 2 pixels apart.
"""

import os
from xml.sax.saxutils import escape

from PIL import Image

PADDING = 2
MAX_PAGE = 2048

PLIST_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
              '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
              '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
              '<plist version="1.0">\n')


def _shelf_pack(sizes, width):
    """Places (name, w, h) boxes on shelves of the given width; returns ({name: (x, y)}, height) or None."""
    order = sorted(sizes, key=lambda s: (-s[2], -s[1], s[0]))
    x = y = 0
    shelf_h = 0
    places = {}
    for name, w, h in order:
        if w > width:
            return None
        if x + w > width:
            x, y = 0, y + shelf_h + PADDING
            shelf_h = 0
        places[name] = (x, y)
        x += w + PADDING
        shelf_h = max(shelf_h, h)
    return places, y + shelf_h


def pack(frames):
    """Chooses the page of least area that holds every frame on shelves, its width and height those the
    shelves take (not rounded up to powers of two: every page pixel is one more to decode at start-up);
    returns (page image, {name: box})."""
    sizes = [(name, img.width, img.height) for name, img in frames.items()]
    best = None
    for shelf_width in range(max(w for _, w, _ in sizes), MAX_PAGE + 1):
        result = _shelf_pack(sizes, shelf_width)
        if result is None:
            continue
        places, height = result
        width = max(places[name][0] + w for name, w, _ in sizes)
        if height > MAX_PAGE:
            continue
        key = (width * height, max(width, height), width)
        if best is None or key < best[0]:
            best = (key, width, height, places)
    if best is None:
        raise ValueError("frames do not fit on a %d x %d page" % (MAX_PAGE, MAX_PAGE))
    _, width, height, places = best
    page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    boxes = {}
    for name in sorted(frames):
        img = frames[name].convert("RGBA")
        x, y = places[name]
        page.paste(img, (x, y))
        boxes[name] = (x, y, img.width, img.height)
    return page, boxes


def _int(key, value):
    return "<key>%s</key><integer>%d</integer>" % (key, value)


def plist_text(page_name, page_size, boxes):
    lines = [PLIST_HEAD, "<dict>\n", "  <key>frames</key>\n  <dict>\n"]
    for name in sorted(boxes):
        x, y, w, h = boxes[name]
        lines.append("    <key>%s</key><dict>%s%s%s%s</dict>\n"
                     % (escape(name), _int("x", x), _int("y", y), _int("width", w), _int("height", h)))
    lines.append("  </dict>\n")
    lines.append("  <key>metadata</key>\n  <dict><key>textureFileName</key><string>%s</string>%s%s</dict>\n"
                 % (escape(page_name), _int("width", page_size[0]), _int("height", page_size[1])))
    lines.append("</dict>\n</plist>\n")
    return "".join(lines)


def write_sheet(resources, base, frames):
    """Writes <base>.png and <base>.plist into resources; returns {frame name: box}."""
    page, boxes = pack(frames)
    page_name = base + ".png"
    save_png(page, os.path.join(resources, page_name))
    write_text(os.path.join(resources, base + ".plist"), plist_text(page_name, page.size, boxes))
    return boxes, page


def dict_plist(values):
    """A flat plist dictionary of integers, keys in the order given."""
    body = "".join("  <key>%s</key>\n  <integer>%d</integer>\n" % (escape(k), v) for k, v in values)
    return PLIST_HEAD + "<dict>\n" + body + "</dict>\n</plist>\n"


def save_png(img, path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    img.save(path, format="PNG", optimize=False, compress_level=9)


def save_jpeg(img, path, quality=92):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    img.convert("RGB").save(path, format="JPEG", quality=quality, subsampling=0, optimize=False, progressive=False)


def write_text(path, text):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)

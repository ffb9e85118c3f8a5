"""Draws the difficulty chart from the autoplayer's report: per level, the share of attempts cleared (bars)
and the median time of the cleared ones (line), with the early deaths marked.

    chart.py REPORT.csv OUT.png
"""

import csv
import statistics
import sys
from collections import defaultdict

from PIL import Image, ImageDraw, ImageFont

W, H = 1000, 440
LEFT, RIGHT, TOP, BOTTOM = 56, 56, 40, 48
BG = (28, 26, 38, 255)
GRID = (58, 55, 74, 255)
TEXT = (236, 232, 244, 255)
DIM = (160, 156, 180, 255)
CLEAR = (110, 200, 120, 255)
TIME = (255, 176, 70, 255)
EARLY = (240, 90, 90, 255)
MAX_SECONDS = 200
EARLY_SECONDS = 8


def read(path):
    levels = defaultdict(list)
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            levels[int(row["level"])].append((row["outcome"], float(row["seconds"])))
    return levels


def figures(levels):
    out = {}
    for level, attempts in sorted(levels.items()):
        cleared = [s for o, s in attempts if o == "cleared"]
        early = sum(1 for o, s in attempts if o == "died" and s < EARLY_SECONDS)
        out[level] = (len(cleared) / len(attempts), statistics.median(cleared) if cleared else None,
                      early / len(attempts), len(attempts))
    return out


def draw(stats, path):
    img = Image.new("RGBA", (W, H), BG)
    d = ImageDraw.Draw(img)
    font = ImageFont.load_default()
    x0, x1, y0, y1 = LEFT, W - RIGHT, TOP, H - BOTTOM
    count = max(stats) if stats else 100
    step = (x1 - x0) / count

    def x_of(level):
        return x0 + (level - 0.5) * step

    def y_of(share):
        return y1 - share * (y1 - y0)

    for k in range(0, 11):
        y = y_of(k / 10)
        d.line([(x0, y), (x1, y)], fill=GRID)
        d.text((x0 - 34, y - 6), "%3d%%" % (k * 10), fill=CLEAR, font=font)
        d.text((x1 + 6, y - 6), "%3ds" % (k * MAX_SECONDS // 10), fill=TIME, font=font)
    for level in range(10, count + 1, 10):
        d.text((x_of(level) - 8, y1 + 6), str(level), fill=DIM, font=font)
    for level, (share, _, early, _) in stats.items():
        left = x0 + (level - 1) * step + 1
        d.rectangle([left, y_of(share), left + step - 2, y1], fill=CLEAR)
        if early > 0:
            d.rectangle([left, y_of(early), left + step - 2, y1], fill=EARLY)
    points = [(x_of(level), y_of(min(median, MAX_SECONDS) / MAX_SECONDS))
              for level, (_, median, _, _) in stats.items() if median is not None]
    if len(points) > 1:
        d.line(points, fill=TIME, width=2)
    attempts = sum(n for _, _, _, n in stats.values())
    d.text((x0, 12), "Cleared by the autoplayer, per level (%d attempts)" % attempts, fill=TEXT, font=font)
    d.text((x0 + 330, 12), "bars: clear rate", fill=CLEAR, font=font)
    d.text((x0 + 450, 12), "line: median time of a clear", fill=TIME, font=font)
    d.text((x0 + 640, 12), "red: deaths within %d s" % EARLY_SECONDS, fill=EARLY, font=font)
    d.text(((x0 + x1) / 2 - 16, H - 20), "level", fill=DIM, font=font)
    img.save(path, format="PNG", optimize=False, compress_level=9)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    stats = figures(read(sys.argv[1]))
    if not stats:
        sys.exit("no attempts in " + sys.argv[1])
    draw(stats, sys.argv[2])


if __name__ == "__main__":
    main()

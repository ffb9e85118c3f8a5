#!/usr/bin/python3
"""Lays out the web build's site from the game's build and the page:

  make_site.py GAME_DIR PAGE_DIR LATER_DIR SITE

The script, the WebAssembly and the packed data are named by their contents (torvek.<hash>.js, ...), so that
a server may let browsers keep them for good; index.html is told their names and sizes. The resources the
page fetches after the menu shows (LATER_DIR) go to later/NAME.<hash>.EXT. The service worker
gets the version (a hash of the whole site) and the list of files it keeps offline. Beside each file that
compresses, FILE.br (brotli) and FILE.gz (gzip) are written for the server to send. Prints each file's size
raw, gzip and brotli, and the totals.
"""

import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

GAME_FILES = ("js", "wasm", "data")
PAGE_FILES = ("manifest.webmanifest", "icons/favicon.ico", "icons/icon-192.png", "icons/icon-512.png",
              "icons/maskable-192.png", "icons/maskable-512.png")


def digest(data, length=16):
    return hashlib.sha256(data).hexdigest()[:length]


def fill(text, marker, value):
    """Replaces /*MARKER*/...(anything).../*END*/ with the JSON of value."""
    pattern = re.compile(r"/\*" + marker + r"\*/.*?/\*END\*/", re.S)
    if not pattern.search(text):
        raise SystemExit(f"make_site: no {marker} in the page")
    return pattern.sub(lambda _: json.dumps(value), text, count=1)


def write(site, name, data):
    path = os.path.join(site, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def compress(path):
    """Writes path.br and path.gz when they are smaller; their sizes (the raw size when not written)."""
    raw = os.path.getsize(path)
    with open(path, "rb") as f:
        data = f.read()
    zipped = gzip.compress(data, compresslevel=9, mtime=0)
    brotli = subprocess.run(["brotli", "-c", "-q", "11", path], check=True, stdout=subprocess.PIPE).stdout
    sizes = []
    for suffix, packed in ((".br", brotli), (".gz", zipped)):
        if len(packed) < raw * 0.95:
            with open(path + suffix, "wb") as f:
                f.write(packed)
            sizes.append(len(packed))
        else:
            sizes.append(raw)
    return raw, sizes[1], sizes[0]


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    game, page, later, site = sys.argv[1:]
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    build = {}
    for kind in GAME_FILES:
        with open(os.path.join(game, "torvek." + kind), "rb") as f:
            data = f.read()
        name = f"torvek.{digest(data)}.{kind}"
        write(site, name, data)
        build[kind] = {"name": name, "bytes": len(data)}
    build["later"] = []
    for name in sorted(os.listdir(later)):
        with open(os.path.join(later, name), "rb") as f:
            data = f.read()
        stem, ext = os.path.splitext(name)
        served = f"later/{stem}.{digest(data)}{ext}"
        write(site, served, data)
        build["later"].append({"name": name, "file": served, "bytes": len(data)})
    for name in PAGE_FILES:
        with open(os.path.join(page, name), "rb") as f:
            write(site, "favicon.ico" if name.endswith("favicon.ico") else name, f.read())
    with open(os.path.join(page, "index.html"), encoding="utf-8") as f:
        index = f.read()
    # The version covers every file but the page's own version field and the service worker.
    names = sorted(os.path.relpath(os.path.join(d, n), site) for d, _, ns in os.walk(site) for n in ns)
    contents = hashlib.sha256()
    for name in names:
        with open(os.path.join(site, name), "rb") as f:
            contents.update(name.encode() + b"\0" + f.read())
    contents.update(index.encode())
    build["version"] = contents.hexdigest()[:16]
    write(site, "index.html", fill(index, "TORVEK_BUILD", build).encode())
    with open(os.path.join(page, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = fill(worker, "TORVEK_VERSION", build["version"])
    worker = fill(worker, "TORVEK_FILES", ["index.html"] + names)
    write(site, "sw.js", worker.encode())

    totals = [0, 0, 0]
    for name in sorted(["index.html", "sw.js"] + names):
        sizes = compress(os.path.join(site, name))
        totals = [t + s for t, s in zip(totals, sizes)]
        print(f"web: {name:40} {sizes[0]:9d} bytes, {sizes[1]:9d} gzip, {sizes[2]:9d} brotli")
    print(f"web: site version {build['version']}: {totals[0]} bytes, {totals[1]} as sent with gzip, "
          f"{totals[2]} as sent with brotli")
    return 0


if __name__ == "__main__":
    sys.exit(main())

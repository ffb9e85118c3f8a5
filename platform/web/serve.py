#!/usr/bin/python3
"""Serves the web build's site on 127.0.0.1 as a production server should: the types a browser expects
(wasm, data, the manifest), the precompressed copy beside each file (FILE.br, FILE.gz) when the browser
accepts it, and long caching for the files named by their contents (torvek.<hash>.wasm and the like).

  serve.py FOLDER [PORT]     PORT 0 (the default) picks a free one; the address is printed.
"""

import email.utils
import functools
import http.server
import os
import re
import sys

# A file named by its contents never changes: a new version has new names.
HASHED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
LONG_CACHE = "public, max-age=31536000, immutable"
# Everything else (the page, the service worker, the manifest, the icons) is asked again every time.
NO_CACHE = "no-cache"
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".ico": "image/x-icon"}

    def accepted(self):
        """The content codings the request accepts (those it gives no weight of 0)."""
        names = set()
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            weight = re.search(r"q\s*=\s*([0-9.]+)", params)
            try:
                if weight and float(weight.group(1)) <= 0:
                    continue
            except ValueError:
                continue
            names.add(name.strip().lower())
        return names

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            return super().send_head()
        if path.endswith((".br", ".gz")) or not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        served, encoding = path, None
        accepted = self.accepted()
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                served, encoding = path + suffix, name
                break
        try:
            f = open(served, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", LONG_CACHE if HASHED.search(path) else NO_CACHE)
        self.end_headers()
        return f


def make_server(folder, port=0, quiet=False, handler=None):
    handler = functools.partial(handler or (QuietHandler if quiet else Handler), directory=folder)
    return (QuietServer if quiet else http.server.ThreadingHTTPServer)(("127.0.0.1", port), handler)


class QuietHandler(Handler):
    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a browser that drops a download it no longer needs (a reload) is no failure


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    server = make_server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0)
    print(f"Torvek is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Serves a folder on 127.0.0.1 with the types a browser expects for the web build (wasm, data).

  serve.py FOLDER [PORT]     PORT 0 (the default) picks a free one; the address is printed.
"""

import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        # Every build has new files under the same names.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def make_server(folder, port=0, quiet=False):
    handler = functools.partial(QuietHandler if quiet else Handler, directory=folder)
    return (QuietServer if quiet else http.server.ThreadingHTTPServer)(("127.0.0.1", port), handler)


class QuietHandler(Handler):
    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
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

#!/usr/bin/python3
"""The web build's load figures, side by side in one run, for one or more builds of the site:

  web_load.py [--empty DIR] SITE [SITE...]

For each site: its size as sent with brotli (the .br copy of a file, or the file itself when it has none,
as platform/web/serve.py sends it) and what brotli would make of it; the first menu frame at 1.6 Mbit/s with
300 ms latency; and a cold local load (fresh browser, nothing cached, median of three) beside an empty SDL
page built with the same toolchain (scripts/web.sh builds it into build-web/empty/). scripts/web.sh builds
the site; to compare with an older version, build that one into another folder (TORVEK_WEB_BUILD=...).

The last site given is checked against the budgets (as sent with brotli at most 2.2 MB, the first menu
frame at 1.6 Mbit/s within 12 s, a cold load at most 1.5 times the empty page's); the exit status is 1 when
one is missed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_test as web  # noqa: E402


def brotli_size(site):
    total = 0
    for folder, _, names in os.walk(site):
        for name in names:
            if not name.endswith((".br", ".gz")):
                path = os.path.join(folder, name)
                total += len(subprocess.run(["brotli", "-c", "-q", "11", path], check=True,
                                            stdout=subprocess.PIPE).stdout)
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("sites", nargs="+")
    parser.add_argument("--empty", help="the empty SDL page's folder")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="torvek-web-load-")
    rows = []
    try:
        empty_server = web.serve(os.path.abspath(args.empty)) if args.empty else None
        for n, site in enumerate(args.sites):
            site = os.path.abspath(site)
            server = web.serve(site)
            url = f"http://127.0.0.1:{server.server_address[1]}/index.html?seed={web.SEED}"
            try:
                slow = web.first_frame_ms(work, f"slow-{n}", url, web.GAME_FIRST_FRAME,
                                          (web.SLOW_LATENCY_MS, web.SLOW_BYTES_PER_SECOND))
                cold = None
                if empty_server:
                    cold = web.cold_load_ratio(work, url, f"http://127.0.0.1:{empty_server.server_address[1]}/")
            finally:
                server.shutdown()
            rows.append((site, web.site_size(site), brotli_size(site), slow, cold))
        if empty_server:
            empty_server.shutdown()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{'site':44} {'as sent':>10} {'brotli':>10} {'1.6 Mbit/s':>11} {'cold':>8} {'empty':>8} {'ratio':>6}")
    for site, sent, brotli, slow, cold in rows:
        cold_text = f"{cold[0]:6.0f} ms {cold[1]:6.0f} ms {cold[2]:5.2f}x" if cold else ""
        print(f"{site[-44:]:44} {sent:10d} {brotli:10d} {slow / 1000:9.1f} s {cold_text}")
    _, sent, _, slow, cold = rows[-1]
    missed = [what for what, ok in (
        (f"as sent with brotli <= {web.SITE_BUDGET_BYTES / 1e6:.1f} MB", sent <= web.SITE_BUDGET_BYTES),
        (f"first menu frame at 1.6 Mbit/s <= {web.SLOW_FIRST_FRAME_BUDGET_MS / 1000:.0f} s",
         slow <= web.SLOW_FIRST_FRAME_BUDGET_MS),
        (f"cold load <= {web.COLD_LOAD_BUDGET} x the empty page", cold is None or cold[2] <= web.COLD_LOAD_BUDGET),
    ) if not ok]
    for what in missed:
        print(f"web_load: over budget: {what}")
    print(f"web_load: load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The game's CPU time in a real window: a private Xvfb server of 1200 x 720, the game's window filling it,
each screen reached by scripted keys and left running; the CPU time the game's process took (all its
threads, user and system) over a stretch of wall time, as a share of one core, against the budget.

Usage: window_cpu.py PATH_TO_TORVEK [--json OUT] [--seconds S]
Exits 1 when a share is over its budget or a screen could not be measured.
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1200, 720
FRAME = 1 / 60
TICKS = os.sysconf("SC_CLK_TCK")

# A level 1 whose enemies start far from the player, so that the player lives through the measurement.
SEED = "3"
# The menu takes Enter at frame 60: a new game, the stage card, then level 1 from about 3.5 s on.
NEW_GAME = ["--key", "enter@60"]


# (name, extra arguments, seconds from the window showing to the start of the measurement, seconds measured
#  (None: the run's length), budget as a share of one core)
def screens(seconds):
    return [
        ("menu at rest", [], 3.0, seconds, 0.03),
        ("exit question", ["--key", "escape@60"], 3.0, seconds, 0.03),
        ("level 1 in play", NEW_GAME, 6.0, seconds, 0.20),
        ("pause menu", NEW_GAME + ["--key", "p@420"], 9.0, seconds, 0.03),
        # The stage card shows from frame 60 for 2.5 s: its last second, kept clear of the fade at its end.
        ("stage card, last second", NEW_GAME, 60 * FRAME + 1.6, 0.8, 0.03),
    ]


def fail(message):
    print("window_cpu: " + message, file=sys.stderr, flush=True)
    sys.exit(1)


def need(tool):
    path = shutil.which(tool)
    if not path:
        fail("%s is not installed (scripts/setup.sh installs it)" % tool)
    return path


def start_x():
    """A private X server on a display number found free (-displayfd tells when it is ready)."""
    rng = random.Random(os.getpid() ^ int(time.time() * 1000))
    for _ in range(20):
        number = rng.randrange(200, 900)
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            [need("Xvfb"), ":%d" % number, "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as r:
            ready = r.readline()
        if ready.strip() == str(number).encode():
            return server, ":%d" % number
        server.wait(10)
    fail("Xvfb did not start")


def cpu_seconds(pid):
    """User and system time of the process and all its threads so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def window_of(env, pid, deadline):
    while time.monotonic() < deadline:
        found = subprocess.run([need("xdotool"), "search", "--onlyvisible", "--pid", str(pid)], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.05)
    return None


def measure(binary, env, args, lead, seconds):
    with tempfile.TemporaryDirectory(prefix="torvek-cpu-") as data_dir:
        game = subprocess.Popen([binary, "--data-dir", data_dir, "--seed", SEED] + args, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            if window_of(env, game.pid, time.monotonic() + 30) is None:
                return None, "no window appeared"
            time.sleep(lead)
            if game.poll() is not None:
                return None, "the game ended early"
            wall0, cpu0 = time.monotonic(), cpu_seconds(game.pid)
            time.sleep(seconds)
            wall1, cpu1 = time.monotonic(), cpu_seconds(game.pid)
            if game.poll() is not None:
                return None, "the game ended early"
            return (cpu1 - cpu0) / (wall1 - wall0), ""
        finally:
            game.kill()
            game.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--json", help="write the figures to this file")
    parser.add_argument("--seconds", type=float, default=10.0, help="seconds measured per screen")
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        need(tool)
    server, display = start_x()
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    env.pop("SDL_RENDER_DRIVER", None)
    results = []
    missed = False
    try:
        print("%-28s %10s %8s  verdict" % ("screen", "CPU", "budget"), flush=True)
        for name, args, lead, seconds, budget in screens(options.seconds):
            share, why = measure(os.path.abspath(options.binary), env, args, lead, seconds)
            if share is None:
                print("%-28s %10s %7.0f%%  NOT MEASURED (%s)" % (name, "-", 100 * budget, why), flush=True)
                missed = True
                continue
            ok = share <= budget
            missed = missed or not ok
            print("%-28s %9.1f%% %7.0f%%  %s" % (name, 100 * share, 100 * budget,
                                                 "within budget" if ok else "MISSED"), flush=True)
            results.append({"screen": name, "cpu_share": share, "budget": budget, "seconds": seconds})
    finally:
        server.terminate()
        server.wait(10)
    if options.json:
        with open(options.json, "w") as out:
            json.dump({"window_cpu": results}, out, indent=1)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

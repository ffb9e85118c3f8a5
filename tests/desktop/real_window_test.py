#!/usr/bin/env python3
"""Plays the real game in a real X window: a private Xvfb server, real key presses through XTEST (xdotool)
and screenshots of the window (xwd), from the menu into level 1 by keyboard alone, walking, a bomb, the
pause menu, back to the menu and out through the exit question. Each step waits for its picture: the
board's grass after the start, the pause panel's face after P, and so on. A second run closes the window
as a window manager's close button does and measures how long the game takes to end.

Usage: real_window_test.py PATH_TO_TORVEK
"""

import ctypes
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

STEP_TIMEOUT = 30.0
# Closing the window must end the game this quickly (seconds from the close request to the exit).
CLOSE_LIMIT = float(os.environ.get("TORVEK_CLOSE_LIMIT", "0.5"))

# Colours of the game's art (RGB) and how near a pixel must be to count.
GRASS = (52, 99, 44)
PANEL_FACE = (39, 47, 96)
DIALOG_FACE = (244, 236, 217)
MENU_SKY = (188, 48, 119)
NEAR = 28

# Regions as fractions of the window: (left, top, right, bottom).
CENTRE = (0.40, 0.35, 0.60, 0.65)
BOARD = (0.25, 0.12, 1.00, 0.95)
UPPER = (0.00, 0.30, 1.00, 0.55)
# The player's red cap.
CAP = (190, 32, 48)


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def need(tool):
    path = shutil.which(tool)
    if not path:
        fail("%s is not installed (scripts/setup.sh installs it)" % tool)
    return path


class Shot:
    """A window's picture from xwd: width, height and a function giving the RGB of a pixel."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        header_size, _, pixmap_format, depth, width, height = header[:6]
        byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
        red_mask, green_mask, blue_mask = header[14], header[15], header[16]
        ncolors = header[19]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32) or depth < 24:
            fail("unexpected xwd picture: format %d, %d bits per pixel" % (pixmap_format, bits_per_pixel))
        self.width, self.height = width, height
        self.pixels = data[header_size + 12 * ncolors:]
        self.bpp = bits_per_pixel // 8
        self.stride = bytes_per_line
        self.little = byte_order == 0
        self.shifts = [(m, (m & -m).bit_length() - 1) for m in (red_mask, green_mask, blue_mask)]

    def rgb(self, x, y):
        at = y * self.stride + x * self.bpp
        raw = self.pixels[at:at + self.bpp]
        value = int.from_bytes(raw, "little" if self.little else "big")
        return tuple((value & mask) >> shift for mask, shift in self.shifts)

    def share(self, region, colour, step=6):
        """The share of the region's pixels (sampled every `step` pixels) near the colour."""
        x0, y0 = int(region[0] * self.width), int(region[1] * self.height)
        x1, y1 = int(region[2] * self.width), int(region[3] * self.height)
        hits = total = 0
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                total += 1
                if all(abs(a - b) <= NEAR for a, b in zip(self.rgb(x, y), colour)):
                    hits += 1
        return hits / max(total, 1)

    def find(self, region, colour, step=2):
        """The mean position (pixels) of the region's pixels near the colour, or None."""
        x0, y0 = int(region[0] * self.width), int(region[1] * self.height)
        x1, y1 = int(region[2] * self.width), int(region[3] * self.height)
        xs = ys = n = 0
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                if all(abs(a - b) <= 20 for a, b in zip(self.rgb(x, y), colour)):
                    xs, ys, n = xs + x, ys + y, n + 1
        return (xs / n, ys / n) if n >= 4 else None

    def save_ppm(self, path):
        """Writes the picture as a PPM file (to look at after a failure)."""
        with open(path, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (self.width, self.height))
            for y in range(self.height):
                out.write(bytes(v for x in range(self.width) for v in self.rgb(x, y)))

    def difference(self, other, region, step=2):
        """The share of the region's pixels that differ from the other picture's."""
        x0, y0 = int(region[0] * self.width), int(region[1] * self.height)
        x1, y1 = int(region[2] * self.width), int(region[3] * self.height)
        changed = total = 0
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                total += 1
                if self.rgb(x, y) != other.rgb(x, y):
                    changed += 1
        return changed / max(total, 1)


class X:
    """A private X server for one test, on a display number of its own (other tests of the machine may run
    servers on the low numbers and stop them)."""

    def __init__(self):
        rng = random.Random(os.getpid() ^ int(time.time() * 1000))
        for _ in range(20):
            number = rng.randrange(200, 900)
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            if self._start(number):
                break
        else:
            fail("Xvfb did not start")
        self.display = ":%d" % number
        self.env = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        # A sanitizer build: the X, D-Bus and GL driver libraries a real window loads (the GL driver is
        # opened and closed again at run time) keep allocations the leak checker cannot name. The game's own
        # memory is leak-checked by every other test.
        if "ASAN_OPTIONS" in self.env:
            self.env["ASAN_OPTIONS"] += ":detect_leaks=0"

    def _start(self, number):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            [need("Xvfb"), ":%d" % number, "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        # The server writes its display number once it accepts clients; it ends at once if the number is
        # taken.
        with os.fdopen(read_end, "rb") as r:
            ready = r.readline()
        if ready.strip() == str(number).encode():
            return True
        self.server.wait(10)
        return False

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, check=True, capture_output=True).stdout

    def close(self):
        self.server.terminate()
        self.server.wait(10)


class Game:
    # A level 1 whose enemies start far from the player, so a slow machine does not lose the player early.
    SEED = "3"

    def __init__(self, x, binary, data_dir):
        self.x = x
        self.process = subprocess.Popen([binary, "--data-dir", data_dir, "--seed", self.SEED], env=x.env)
        self.window = None
        deadline = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < deadline and self.window is None:
            if self.process.poll() is not None:
                fail("the game ended before its window showed (exit %d)" % self.process.returncode)
            found = subprocess.run([need("xdotool"), "search", "--onlyvisible", "--pid", str(self.process.pid)],
                                   env=x.env, capture_output=True, text=True).stdout.split()
            if found:
                self.window = found[0]
            else:
                time.sleep(0.1)
        if self.window is None:
            fail("no window appeared")
        self.x.run("xdotool", "windowfocus", "--sync", self.window)

    def shot(self):
        return Shot(self.x.run(need("xwd"), "-silent", "-id", self.window))

    def key(self, name):
        self.x.run("xdotool", "key", "--clearmodifiers", name)

    def hold(self, name, seconds):
        self.x.run("xdotool", "keydown", name)
        time.sleep(seconds)
        self.x.run("xdotool", "keyup", name)

    def press_until(self, keys, what, test, still_open):
        """Presses the keys, all in one go, until the picture passes the test (a null test: until the game
        ends). A popup that opens with a zoom takes no key until it has opened, and it opens after a count of
        frames, which a slow build (the sanitizers) draws in more time than a normal one: while `still_open`
        holds for the picture a while after a press, the keys were not taken and are pressed again."""
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            self.x.run("xdotool", "key", "--clearmodifiers", "--delay", "0", *keys)
            retry = time.monotonic() + 1.5
            while True:
                if test is None:
                    try:
                        self.process.wait(0.2)
                        print("ok: %s (exit %d)" % (what, self.process.returncode), flush=True)
                        return None
                    except subprocess.TimeoutExpired:
                        pass
                try:
                    shot = self.shot()
                except subprocess.CalledProcessError:
                    if test is None:
                        continue  # the window went as the game ended
                    raise
                ok, detail = test(shot) if test else (False, "the game runs")
                if ok:
                    print("ok: %s (%s)" % (what, detail), flush=True)
                    return shot
                if self.process.poll() is not None:
                    fail("%s: the game ended (exit %d)" % (what, self.process.returncode))
                if time.monotonic() > deadline:
                    keep = os.environ.get("TORVEK_WINDOW_SHOTS")
                    if keep:
                        shot.save_ppm(os.path.join(keep, "failed-step.ppm"))
                    fail("%s: not seen within %.0f s (%s)" % (what, STEP_TIMEOUT, detail))
                if time.monotonic() > retry and still_open(shot)[0]:
                    break
                time.sleep(0.2)

    def wait_for(self, what, test):
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            shot = self.shot()
            ok, detail = test(shot)
            if ok:
                print("ok: %s (%s)" % (what, detail), flush=True)
                return shot
            if self.process.poll() is not None:
                fail("%s: the game ended (exit %d)" % (what, self.process.returncode))
            if time.monotonic() > deadline:
                keep = os.environ.get("TORVEK_WINDOW_SHOTS")
                if keep:
                    shot.save_ppm(os.path.join(keep, "failed-step.ppm"))
                fail("%s: not seen within %.0f s (%s)" % (what, STEP_TIMEOUT, detail))
            time.sleep(0.2)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def more(region, colour, least):
    def test(shot):
        share = shot.share(region, colour)
        return share >= least, "%.0f%% of the pixels" % (100 * share)
    return test


def less(region, colour, most):
    def test(shot):
        share = shot.share(region, colour)
        return share <= most, "%.0f%% of the pixels" % (100 * share)
    return test


def player_moved(start, least):
    def test(shot):
        now = shot.find(BOARD, CAP)
        if now is None:
            return False, "the player is not seen"
        moved = abs(now[0] - start[0]) + abs(now[1] - start[1])
        return moved >= least, "moved %.0f pixels" % moved
    return test


def around(shot, point, size=0.06):
    """The region of the given size (a fraction of the width) centred on a point of the picture."""
    fx, fy = point[0] / shot.width, point[1] / shot.height
    h = size * shot.width / shot.height
    return (max(fx - size, 0), max(fy - h, 0), min(fx + size, 1), min(fy + h, 1))


def changed(before, region, least):
    def test(shot):
        share = shot.difference(before, region)
        return share >= least, "%.1f%% of the pixels changed" % (100 * share)
    return test


def play_by_keyboard(x, binary, data_dir):
    game = Game(x, binary, data_dir)
    try:
        game.wait_for("the menu", more(UPPER, MENU_SKY, 0.05))
        # The window shows the application icon (title bar, task switcher).
        icon = game.x.run(need("xprop"), "-id", game.window, "_NET_WM_ICON")
        if b"Icon (64 x 64)" not in icon:
            fail("the window sets no 64 x 64 icon: %r" % icon[:120])
        game.key("Return")  # New game: no saved game yet, so straight to the stage-1 card and the level
        game.wait_for("the board of level 1", more(BOARD, GRASS, 0.25))
        time.sleep(1.0)  # the fade into the level is over: keys reach the game
        start = game.shot().find(BOARD, CAP)
        if start is None:
            fail("the player is not on the board")
        # Right, or up where a brick stands to the right of the first cell.
        for direction in ("Right", "Up"):
            game.hold(direction, 0.5)
            time.sleep(0.3)
            walked = game.shot()
            now = walked.find(BOARD, CAP)
            if now and abs(now[0] - start[0]) + abs(now[1] - start[1]) >= 12:
                break
        walked = game.wait_for("the player walks", player_moved(start, 12))
        spot = walked.find(BOARD, CAP)
        # The bomb's fuse is 3.2 s: pause at once, and look for the bomb while the game stands still.
        game.key("space")
        game.key("p")
        game.wait_for("the pause panel after P", more(CENTRE, PANEL_FACE, 0.30))
        paused = more(CENTRE, PANEL_FACE, 0.30)
        resumed = game.press_until(["p"], "play again after P", less(CENTRE, PANEL_FACE, 0.10), paused)
        share = resumed.difference(walked, around(walked, spot))
        if share < 0.02:
            keep = os.environ.get("TORVEK_WINDOW_SHOTS")
            if keep:
                walked.save_ppm(os.path.join(keep, "before-bomb.ppm"))
                resumed.save_ppm(os.path.join(keep, "failed-step.ppm"))
            fail("no bomb where the player stood (%.1f%% of the pixels changed)" % (100 * share))
        print("ok: a bomb is laid (%.1f%% of the pixels changed)" % (100 * share), flush=True)
        game.key("Escape")
        game.wait_for("the pause panel after Escape", more(CENTRE, PANEL_FACE, 0.30))
        # From Resume to the menu button, and press it.
        game.press_until(["Left", "Return"], "the menu again", more(UPPER, MENU_SKY, 0.05), paused)
        asking = more(CENTRE, DIALOG_FACE, 0.30)
        game.key("Escape")
        game.wait_for("the exit question", asking)
        game.press_until(["n"], "the exit question answered No", less(CENTRE, DIALOG_FACE, 0.05), asking)
        game.key("Escape")
        game.wait_for("the exit question again", asking)
        game.press_until(["y"], "the game ends after Yes", None, asking)
        code = game.process.returncode
        if code != 0:
            fail("the game ended with exit code %d" % code)
        print("ok: Yes ends the game with exit code 0", flush=True)
    finally:
        game.stop()


def send_close(display, window):
    """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        fail("cannot reach the X server")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    xlib.XFlush(connection)
    sent = time.monotonic()
    xlib.XCloseDisplay(connection)
    return sent


def close_window(x, binary, data_dir):
    game = Game(x, binary, data_dir)
    try:
        game.wait_for("the menu", more(UPPER, MENU_SKY, 0.05))
        sent = send_close(x.display, int(game.window))
        try:
            code = game.process.wait(10)
        except subprocess.TimeoutExpired:
            fail("closing the window did not end the game")
        took = time.monotonic() - sent
        print("closing the window ended the game in %.3f s (exit %d)" % (took, code), flush=True)
        if code != 0:
            fail("the game ended with exit code %d" % code)
        if took > CLOSE_LIMIT:
            fail("closing took %.3f s, more than %.1f s" % (took, CLOSE_LIMIT))
    finally:
        game.stop()


def main():
    if len(sys.argv) != 2:
        fail("usage: real_window_test.py PATH_TO_TORVEK")
    binary = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool", "xwd", "xprop"):
        need(tool)
    x = X()
    try:
        # A machine busy with other work can starve the window for a moment; the run gets one more try, so
        # only a fault seen twice fails.
        for attempt in (1, 2):
            with tempfile.TemporaryDirectory(prefix="torvek-window-") as data_dir:
                try:
                    play_by_keyboard(x, binary, data_dir)
                    break
                except SystemExit:
                    if attempt == 2:
                        raise
                    print("trying the run once more", flush=True)
        with tempfile.TemporaryDirectory(prefix="torvek-window-") as data_dir:
            close_window(x, binary, data_dir)
    finally:
        x.close()
    print("real window: all steps passed", flush=True)


if __name__ == "__main__":
    main()

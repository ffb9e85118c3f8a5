#!/usr/bin/python3
"""Plays the web build in headless Chromium, by touch alone, and checks what a player would see.

  browser_test.py SITE_DIR NATIVE_GAME [--keep DIR]

SITE_DIR is what scripts/web.sh builds (build-web/site); NATIVE_GAME is the desktop build's program, whose
headless menu for the same seed is the reference picture. The browser is driven over the DevTools protocol
on a pipe; touches are real touch events. Steps: the menu is drawn and matches the native one; a touch on
"New Game" opens the level; a hidden tab stops the game and showing it resumes it; the pad walks the player away from its start; while the pad is held a second
finger lays a bomb, whose blast costs a life, and the game saves; after a reload the saved data is still
there and a touch on "Continue" resumes the saved level, with the life lost. Prints the figures (page load
to first menu frame, frame times) and exits non-zero on the first failed check.
"""

import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "web"))
import serve as serve_site  # noqa: E402

SEED = 7
DESIGN_W, DESIGN_H = 800, 480
# Design points (origin bottom left) of what the test touches.
NEW_GAME = (400, 205)
CONTINUE = (400, 123)
PAD_RIGHT = (165, 110)
PAD_LEFT = (45, 110)
BOMB = (720, 95)
# Where the player stands when a level starts, and where the head-up display shows the spare lives: screen
# boxes (left, top, right, bottom) in the 800 x 480 picture.
PLAYER_START_BOX = (214, 410, 246, 446)
LIVES_BOX = (650, 4, 680, 34)
# How close the browser's menu must be to the native one: the mean difference of the colour channels (0-255)
# and the share of pixels that differ by more than PIXEL_SLACK in some channel.
MENU_MEAN_LIMIT = 4.0
MENU_PIXEL_SLACK = 48
MENU_DIFFERENT_SHARE_LIMIT = 0.02
# A level against the desktop's picture of level 1 for the same seed (the same board; the enemies walk and the
# clock and the lives differ): the share of pixels off by more than MENU_PIXEL_SLACK.
LEVEL_DIFFERENT_SHARE_LIMIT = 0.06


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"web test: ok: {what}")


class Browser:
    """Headless Chromium with the DevTools protocol on a pipe (fds 3 and 4 of the browser)."""

    def __init__(self, profile):
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            raise Failure("chromium is not installed (scripts/setup.sh --web installs it)")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        args = [
            chromium, "--headless=new", "--remote-debugging-pipe", "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader", "--no-first-run", "--no-default-browser-check",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-quic", "--disable-extensions", "--mute-audio", "--autoplay-policy=user-gesture-required",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            f"--user-data-dir={profile}", "--window-size=800,480", "about:blank",
        ]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        def wire():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.log = open(os.path.join(profile, "..", "chromium.log"), "wb")
        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=wire, stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=self.log)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next = 0
        self._answers = {}
        self._events = []
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.session = None

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self._lock:
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self._events.append(message)
                    self._lock.notify_all()

    def send(self, method, params=None, session=True, timeout=30):
        with self._lock:
            self._next += 1
            key = self._next
        message = {"id": key, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while key not in self._answers:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure(f"the browser did not answer {method}")
                self._lock.wait(left)
            answer = self._answers.pop(key)
        if "error" in answer:
            raise Failure(f"{method}: {answer['error']}")
        return answer.get("result", {})

    def console_errors(self):
        with self._lock:
            events = list(self._events)
        lines = []
        for e in events:
            if e.get("method") == "Runtime.exceptionThrown":
                lines.append(json.dumps(e["params"]["exceptionDetails"])[:400])
            if e.get("method") == "Runtime.consoleAPICalled" and e["params"]["type"] in ("error", "warning"):
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
        return lines

    def open_page(self):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        # A phone-like page of exactly the game's design size, with touch.
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": DESIGN_W, "height": DESIGN_H, "deviceScaleFactor": 1, "mobile": True})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise Failure(f"script failed: {expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=60):
        """Evaluates the expression until it is true; a page that is still loading is asked again."""
        deadline = time.monotonic() + timeout
        last_error = ""
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
                if value:
                    return value
            except Failure as e:  # the page navigated while it was asked (a reload)
                last_error = f" (last: {e})"
            time.sleep(0.1)
        raise Failure(f"timed out waiting for {what}{last_error}")

    def canvas_rect(self):
        return self.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                             " return [r.left, r.top, r.width, r.height]; })()")

    def page_point(self, design):
        left, top, width, height = self.canvas_rect()
        return left + design[0] / DESIGN_W * width, top + (DESIGN_H - design[1]) / DESIGN_H * height

    def touch(self, kind, fingers):
        """kind: touchStart, touchMove or touchEnd; fingers: {id: design point} still down (or lifted)."""
        points = [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
                  for i, (x, y) in ((i, self.page_point(p)) for i, p in fingers.items())]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, design):
        self.touch("touchStart", {0: design})
        time.sleep(0.08)
        self.touch("touchEnd", {})

    def screenshot(self):
        left, top, width, height = self.canvas_rect()
        data = self.send("Page.captureScreenshot",
                         {"format": "png", "clip": {"x": left, "y": top, "width": width, "height": height,
                                                    "scale": 1}})["data"]
        image = Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")
        return image.resize((DESIGN_W, DESIGN_H)) if image.size != (DESIGN_W, DESIGN_H) else image

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=5)
        except Failure:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def difference(a, b, box=None):
    """(mean channel difference, share of pixels off by more than MENU_PIXEL_SLACK)."""
    if box:
        a, b = a.crop(box), b.crop(box)
    diff = ImageChops.difference(a, b)
    values = list(diff.getdata())
    mean = sum(sum(p) for p in values) / (3.0 * len(values))
    off = sum(1 for p in values if max(p) > MENU_PIXEL_SLACK) / len(values)
    return mean, off


def serve(site):
    server = serve_site.make_server(site, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def wait_for_picture(browser, reference, what, path, timeout=30):
    """Waits until the canvas shows nearly the reference picture of the level."""
    deadline = time.monotonic() + timeout
    while True:
        picture = browser.screenshot()
        off = difference(picture, reference)[1]
        if off <= LEVEL_DIFFERENT_SHARE_LIMIT:
            picture.save(path)
            return picture
        if time.monotonic() > deadline:
            picture.save(path)
            raise Failure(f"{what} did not show ({off * 100:.1f}% of pixels differ from the desktop's)")
        time.sleep(0.3)


def set_hidden(browser, hidden):
    """Tells the page its tab was hidden or shown, as the browser does when the player switches tabs."""
    state = "hidden" if hidden else "visible"
    browser.evaluate(f"(() => {{ Object.defineProperty(document, 'hidden', {{value: {str(hidden).lower()}, "
                     f"configurable: true}}); Object.defineProperty(document, 'visibilityState', "
                     f"{{value: '{state}', configurable: true}}); "
                     f"document.dispatchEvent(new Event('visibilitychange')); }})()")


def stored_settings(browser):
    return browser.evaluate("(() => { try { return Module.FS.readFile('/data/settings.plist', "
                            "{encoding: 'utf8'}); } catch (e) { return ''; } })()") or ""


def saved_flag(plist_text):
    """The integer stored under "is_save_game" in the settings store's plist text, or None."""
    key = "<key>is_save_game</key>"
    at = plist_text.find(key)
    if at < 0:
        return None
    rest = plist_text[at + len(key):].lstrip()
    if not rest.startswith("<integer>"):
        return None
    return int(rest[len("<integer>"):rest.index("</integer>")])


def run(site, native, work):
    reference = os.path.join(work, "native-menu.png")
    subprocess.run([native, "--headless", "--seed", str(SEED), "--data-dir", os.path.join(work, "native-data"),
                    "--frames", "60", "--screenshot", reference], check=True,
                   env={**os.environ, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
    native_menu = Image.open(reference).convert("RGB")
    # The first level for the same seed, as the desktop draws it a second or two into play.
    reference = os.path.join(work, "native-level.png")
    subprocess.run([native, "--headless", "--seed", str(SEED), "--data-dir", os.path.join(work, "native-data2"),
                    "--tap", f"{NEW_GAME[0]},{NEW_GAME[1]}@10", "--frames", "300", "--screenshot", reference],
                   check=True, env={**os.environ, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
    native_level = Image.open(reference).convert("RGB")

    server = serve(site)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html?seed={SEED}"
    profile = os.path.join(work, "profile")
    os.makedirs(profile)
    browser = Browser(profile)
    try:
        browser.open_page()
        browser.send("Page.navigate", {"url": url})
        browser.wait_for("window.Module && Module.torvekStats && Module.torvekStats.frames >= 1",
                         "the first frame", timeout=90)
        first_frame_ms = browser.evaluate("Module.torvekStats.firstFrameMs")
        browser.wait_for("Module.torvekStats.frames >= 60", "60 frames")
        menu = browser.screenshot()
        menu.save(os.path.join(work, "web-menu.png"))
        mean, off = difference(menu, native_menu)
        print(f"web test: menu against the native one: mean difference {mean:.2f}, {off * 100:.2f}% of pixels "
              f"off by more than {MENU_PIXEL_SLACK}")
        check(mean <= MENU_MEAN_LIMIT and off <= MENU_DIFFERENT_SHARE_LIMIT,
              f"the menu matches the native menu (mean <= {MENU_MEAN_LIMIT}, "
              f"at most {MENU_DIFFERENT_SHARE_LIMIT * 100:.0f}% of pixels off)")

        browser.tap(NEW_GAME)
        # The start card shows for 2.5 s, then the level fades in.
        level = wait_for_picture(browser, native_level, "the first level", os.path.join(work, "web-level.png"))
        check(True, "a touch on New Game opens the first level, the same board as on the desktop")
        start_look = level.crop(PLAYER_START_BOX)
        lives_before = level.crop(LIVES_BOX)

        # A hidden tab stops the game (the phone's background) and showing it again resumes it.
        set_hidden(browser, True)
        time.sleep(0.2)
        frames = browser.evaluate("Module.torvekStats.frames")
        time.sleep(0.6)
        check(browser.evaluate("Module.torvekStats.frames") == frames, "a hidden tab runs no game steps")
        set_hidden(browser, False)
        time.sleep(0.6)
        check(browser.evaluate("Module.torvekStats.frames") > frames + 10, "showing the tab again resumes the game")

        # Walk right with the pad.
        browser.touch("touchStart", {0: PAD_RIGHT})
        time.sleep(0.7)
        walked = browser.screenshot()
        walked.save(os.path.join(work, "web-walked.png"))
        moved = difference(walked.crop(PLAYER_START_BOX), start_look)[1]
        check(moved > 0.2, "holding the pad's right arm walks the player away from its start")

        # Turn back with the same finger and, with the pad still held, lay a bomb with a second finger.
        browser.touch("touchMove", {0: PAD_LEFT})
        time.sleep(0.1)
        browser.touch("touchStart", {0: PAD_LEFT, 1: BOMB})
        time.sleep(0.08)
        browser.touch("touchMove", {0: PAD_LEFT})  # the second finger lifts off the bomb button
        browser.touch("touchEnd", {})
        # The fuse, the blast that catches the player, the death and the replay, which saves the game.
        browser.wait_for("(() => { try { return /<key>is_save_game<\\/key>\\s*<integer>1</.test("
                         "Module.FS.readFile('/data/settings.plist', {encoding: 'utf8'})); }"
                         " catch (e) { return false; } })()", "the game to be saved after the blast", timeout=30)
        check(True, "a bomb laid while walking costs a life and the game is saved")
        browser.wait_for("Module.torvekWrites > 0", "the save to reach the browser's storage", timeout=10)
        time.sleep(0.5)
        stats = browser.evaluate("(() => { const s = Module.torvekStats; const steps = s.steps.filter("
                                 "x => x !== undefined).sort((a, b) => a - b); return {frames: s.frames, "
                                 "seconds: (performance.now() - s.firstFrameMs) / 1000, "
                                 "mean: steps.reduce((a, b) => a + b, 0) / steps.length, "
                                 "p95: steps[Math.floor(steps.length * 0.95)], max: steps[steps.length - 1]}; })()")

        # A reload keeps the saved game, and Continue resumes it.
        browser.evaluate("window.torvekBeforeReload = true")
        browser.send("Page.reload", {"ignoreCache": True})
        browser.wait_for("!window.torvekBeforeReload && window.Module && Module.torvekStats && "
                         "Module.torvekStats.frames >= 30", "the menu after the reload", timeout=90)
        check(saved_flag(stored_settings(browser)) == 1, "after a reload the browser still holds the saved game")
        browser.tap(CONTINUE)
        resumed = wait_for_picture(browser, native_level, "the resumed level", os.path.join(work, "web-resumed.png"))
        check(True, "a touch on Continue opens the saved level, the same board as on the desktop")
        check(difference(resumed.crop(LIVES_BOX), lives_before)[1] > 0.05,
              "the resumed level shows the life lost before the reload")
        errors = browser.console_errors()
        for line in errors:
            print(f"web test: browser said: {line}")
    finally:
        browser.close()
        server.shutdown()

    print(f"web test: figure: page load to the first menu frame {first_frame_ms:.0f} ms")
    print(f"web test: figure: {stats['frames']} frames in {stats['seconds']:.1f} s "
          f"({stats['frames'] / max(stats['seconds'], 0.001):.1f} per second); game step mean {stats['mean']:.2f} ms, "
          f"95th percentile {stats['p95']:.2f} ms, longest {stats['max']:.2f} ms")


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    site, native = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    keep = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--keep" else None
    work = tempfile.mkdtemp(prefix="torvek-web-test-")
    try:
        run(site, native, work)
        print("web test: 1 passed, 0 failed")
        return 0
    except (Failure, subprocess.CalledProcessError) as e:
        print(f"web test: FAILED: {e}")
        print("web test: 0 passed, 1 failed")
        if not keep:
            keep = work + "-kept"
        return 1
    finally:
        if keep:
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(work, keep, ignore=shutil.ignore_patterns("profile"))
            print(f"web test: pictures and logs kept in {keep}")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

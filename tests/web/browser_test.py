#!/usr/bin/python3
"""Plays the web build in headless Chromium, by touch alone, and checks what a player would see.

  browser_test.py SITE_DIR NATIVE_GAME [--keep DIR]

SITE_DIR is what scripts/web.sh builds (build-web/site); NATIVE_GAME is the desktop build's program, whose
headless menu for the same seed is the reference picture. The browser is driven over the DevTools protocol
on a pipe; touches are real touch events. Steps:

- by touch at the game's own size: the menu matches the native one; "New Game" opens the level; a hidden tab
  stops the game and coming back shows the pause menu; the pad walks the player; while the pad is held a
  second finger lays a bomb and lifts alone, the first still walking; the blast costs a life and the game
  saves; the run's replay, as the browser recorded it, plays back on the desktop build; after a reload the
  saved game is still there and "Continue" resumes it;
- on a phone at pixel ratio 3: held upright it shows the turn screen over a game standing still; turned, the
  canvas fills the height and every control lies inside the viewport; the page is installable, and with
  the network off a reload starts the game and a level plays;
- with the site's storage blocked, and with none at all, the game runs and its notice says so;
- a new version deployed while the page is open is told on the menu, not during a level, and Reload
  starts it;
- a download cut halfway says what failed and Retry starts the game; at 1.6 Mbit/s with 300 ms latency the
  bar moves; the site stays within its size as sent with brotli.

The load times are figures, printed here and checked against their budgets by bench/web_load.py.

Prints the figures and exits non-zero on the first failed check.
"""

import argparse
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
PAUSE = (770, 460)
# The pause menu's play button.
PAUSE_PLAY = (460, 330)
# A phone (CSS pixels of its short and long sides) at its pixel ratio.
PHONE_SHORT, PHONE_LONG, PHONE_RATIO = 390, 844, 3
# The slow network of the load budget, and the budget.
SLOW_LATENCY_MS = 300
SLOW_BYTES_PER_SECOND = 1.6e6 / 8
SLOW_FIRST_FRAME_BUDGET_MS = 12000
SITE_BUDGET_BYTES = 2.2e6
# The music tracks the page fetches once the menu shows.
LATER_TRACKS = 4
COLD_LOAD_BUDGET = 1.5
# Where the player stands when a level starts, and where the head-up display shows the spare lives: screen
# boxes (left, top, right, bottom) in the 800 x 480 picture.
PLAYER_START_BOX = (214, 410, 246, 446)
LIVES_BOX = (650, 4, 680, 34)
# Where the player walks back left after laying the bomb; where the notice banner shows.
PLAYER_WALK_BOX = (200, 400, 340, 450)
NOTICE_BOX = (150, 100, 650, 140)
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

    def exceptions(self):
        with self._lock:
            return [e for e in self._events if e.get("method") == "Runtime.exceptionThrown"]

    def open_page(self, width=DESIGN_W, height=DESIGN_H, ratio=1):
        """A phone-like page (of the game's design size unless told), with touch and the window's focus."""
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Network.enable")
        self.set_viewport(width, height, ratio)
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.send("Emulation.setFocusEmulationEnabled", {"enabled": True})

    def set_viewport(self, width, height, ratio):
        """The page's size in CSS pixels at a device pixel ratio; taller than wide is a phone held upright."""
        upright = height > width
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True,
                   "screenWidth": width, "screenHeight": height,
                   "screenOrientation": {"type": "portraitPrimary" if upright else "landscapePrimary",
                                         "angle": 0 if upright else 90}})

    def page_screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return Image.open(path).convert("RGB")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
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
        """kind: touchStart, touchMove or touchEnd; fingers: {id: design point} down, or for touchEnd the ones
        that lift (none: all)."""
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


def desktop_references(native, work):
    """The desktop's headless menu and first level for the same seed."""
    env = {**os.environ, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"}
    menu = os.path.join(work, "native-menu.png")
    subprocess.run([native, "--headless", "--seed", str(SEED), "--data-dir", os.path.join(work, "native-data"),
                    "--frames", "60", "--screenshot", menu], check=True, env=env)
    # The first level, as the desktop draws it a second or two into play.
    level = os.path.join(work, "native-level.png")
    subprocess.run([native, "--headless", "--seed", str(SEED), "--data-dir", os.path.join(work, "native-data2"),
                    "--tap", f"{NEW_GAME[0]},{NEW_GAME[1]}@10", "--frames", "300", "--screenshot", level],
                   check=True, env=env)
    return Image.open(menu).convert("RGB"), Image.open(level).convert("RGB")


def open_browser(work, name, preferences=None):
    profile = os.path.join(work, name)
    os.makedirs(os.path.join(profile, "Default"))
    if preferences:
        with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
            json.dump(preferences, f)
    return Browser(profile)


def wait_for_frames(browser, count, what, timeout=90):
    browser.wait_for(f"window.Module && Module.torvekStats && Module.torvekStats.frames >= {count}", what,
                     timeout=timeout)


def frames(browser):
    return browser.evaluate("Module.torvekStats.frames")


def leave_pause_menu(browser, reference, work, name):
    """The pause menu shows over the level; its play button resumes it."""
    time.sleep(0.8)  # its opening zoom
    paused = browser.screenshot()
    paused.save(os.path.join(work, name + "-paused.png"))
    check(difference(paused, reference)[1] > LEVEL_DIFFERENT_SHARE_LIMIT, "coming back shows the pause menu")
    browser.tap(PAUSE_PLAY)
    return wait_for_picture(browser, reference, "the level after the pause menu", os.path.join(work, name + ".png"))


def play_by_touch(site_url, native, native_menu, native_level, work):
    """The menu, a level by touch with two fingers, leaving and coming back, a saved game kept over a reload,
    and the run's replay played on the desktop. Returns the frame figures."""
    browser = open_browser(work, "profile")
    try:
        browser.open_page()
        browser.send("Page.navigate", {"url": site_url})
        wait_for_frames(browser, 1, "the first frame")
        wait_for_frames(browser, 60, "60 frames")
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
        lives_before = level.crop(LIVES_BOX)
        browser.wait_for("torvekLater.arrived === " + str(LATER_TRACKS) + " && Module.FS.analyzePath("
                         "'/Resources/stage-main-theme.wav').exists", "the level's music, fetched after the menu")
        check(True, "the music of the levels arrives after the menu shows")

        # A hidden tab stops the game (the phone's background); coming back shows the pause menu.
        set_hidden(browser, True)
        time.sleep(0.2)
        count = frames(browser)
        time.sleep(0.6)
        check(frames(browser) == count, "a hidden tab runs no game steps")
        set_hidden(browser, False)
        time.sleep(0.3)
        check(frames(browser) > count + 5, "showing the tab again runs the game")
        level = leave_pause_menu(browser, native_level, work, "web-resumed-from-tab")
        start_look = level.crop(PLAYER_START_BOX)

        # Walk right with the pad.
        browser.touch("touchStart", {0: PAD_RIGHT})
        time.sleep(0.7)
        walked = browser.screenshot()
        walked.save(os.path.join(work, "web-walked.png"))
        moved = difference(walked.crop(PLAYER_START_BOX), start_look)[1]
        check(moved > 0.2, "holding the pad's right arm walks the player away from its start")

        # Turn back with the same finger and, with the pad still held, lay a bomb with a second finger, which
        # then lifts alone: the first finger still steers (back right, onto the bomb's cell).
        browser.touch("touchMove", {0: PAD_LEFT})
        time.sleep(0.1)
        browser.touch("touchStart", {0: PAD_LEFT, 1: BOMB})
        time.sleep(0.08)
        browser.touch("touchEnd", {1: BOMB})
        time.sleep(0.5)
        before = browser.screenshot()
        browser.touch("touchMove", {0: PAD_RIGHT})
        time.sleep(0.5)
        after = browser.screenshot()
        after.save(os.path.join(work, "web-second-finger-lifted.png"))
        check(difference(before.crop(PLAYER_WALK_BOX), after.crop(PLAYER_WALK_BOX))[1] > 0.02,
              "after the second finger lifts alone, the first one still walks the player")
        browser.touch("touchEnd", {})
        # The fuse, the blast that catches the player, the death and the replay, which saves the game.
        browser.wait_for("(() => { try { return /<key>is_save_game<\\/key>\\s*<integer>1</.test("
                         "Module.FS.readFile('/data/settings.plist', {encoding: 'utf8'})); }"
                         " catch (e) { return false; } })()", "the game to be saved after the blast", timeout=30)
        check(True, "a bomb laid while walking costs a life and the game is saved")
        browser.wait_for("Module.torvekStorage.writes > 0", "the save to reach the browser's storage", timeout=10)
        time.sleep(0.5)
        stats = browser.evaluate("(() => { const s = Module.torvekStats; const steps = s.steps.filter("
                                 "x => x !== undefined).sort((a, b) => a - b); return {frames: s.frames, "
                                 "seconds: (performance.now() - s.firstFrameMs) / 1000, "
                                 "mean: steps.reduce((a, b) => a + b, 0) / steps.length, "
                                 "p95: steps[Math.floor(steps.length * 0.95)], max: steps[steps.length - 1]}; })()")
        # Leaving the page keeps the replay of what was played so far.
        set_hidden(browser, True)
        play_replay_on_desktop(browser, native, work)
        set_hidden(browser, False)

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
        check(not browser.exceptions(), "the page threw no uncaught error")
    finally:
        browser.close()
    return stats


def play_replay_on_desktop(browser, native, work):
    """The run's replay, as recorded in the browser so far, plays to its last record on the desktop."""
    text = browser.evaluate("(() => { try { return Module.FS.readFile('/data/last.replay', {encoding: 'utf8'}); }"
                            " catch (e) { return ''; } })()") or ""
    check(text.startswith("torvek-replay 1"), "the browser records the run as a replay")
    path = os.path.join(work, "web.replay")
    with open(path, "w") as f:
        f.write(text)
    played = subprocess.run([native, "--headless", "--replay", path], capture_output=True, text=True, timeout=300,
                            env={**os.environ, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
    print(f"web test: the desktop played the web replay ({text.count(chr(10))} lines): "
          f"{played.stderr.strip().splitlines()[-1] if played.stderr.strip() else 'no remarks'}")
    check(played.returncode == 0 and "diverged" not in played.stderr,
          "the replay recorded in the browser plays back to its end on the desktop build")


def controls_inside(browser, width, height):
    """Whether the pad, the bomb and the pause buttons lie inside a page of the given size."""
    for point in (PAD_LEFT, PAD_RIGHT, BOMB, PAUSE):
        x, y = browser.page_point(point)
        if not (0 <= x < width and 0 <= y < height):
            return False
    return True


def play_on_phone(site_url, native_level, work):
    """A phone at pixel ratio 3: the turn screen while upright, the canvas following the turn, installing,
    and playing with the network off."""
    browser = open_browser(work, "phone-profile")
    try:
        browser.open_page(PHONE_SHORT, PHONE_LONG, PHONE_RATIO)
        browser.send("Page.navigate", {"url": site_url})
        wait_for_frames(browser, 1, "the first frame on the phone")
        time.sleep(0.5)
        check(browser.evaluate("!document.getElementById('turn').hidden"),
              "a phone held upright shows the turn screen")
        time.sleep(0.3)
        browser.page_screenshot(os.path.join(work, "phone-turn.png"))
        count = frames(browser)
        time.sleep(0.5)
        check(frames(browser) == count, "the game stands still under the turn screen")

        browser.set_viewport(PHONE_LONG, PHONE_SHORT, PHONE_RATIO)
        browser.wait_for("document.getElementById('turn').hidden", "the turn screen to go")
        browser.wait_for(f"Math.abs(document.getElementById('canvas').getBoundingClientRect().height - "
                         f"{PHONE_SHORT}) < 1", "the canvas to follow the turn")
        left, top, width, height = browser.canvas_rect()
        pixels = browser.evaluate("[canvas.width, canvas.height]")
        print(f"web test: turned: canvas {width:.0f} x {height:.0f} CSS pixels at ({left:.0f}, {top:.0f}), "
              f"{pixels[0]} x {pixels[1]} device pixels")
        check(abs(height - PHONE_SHORT) < 1 and abs(width - PHONE_SHORT * 5 / 3) < 2,
              "turned to landscape, the canvas fills the height at the game's shape")
        check(abs(pixels[1] - PHONE_SHORT * PHONE_RATIO) <= 3, "the canvas holds the device's pixels")
        check(controls_inside(browser, PHONE_LONG, PHONE_SHORT), "every control lies inside the viewport")
        time.sleep(0.3)
        check(frames(browser) > count + 5, "the game runs again once turned")

        browser.wait_for("navigator.serviceWorker && navigator.serviceWorker.controller !== null",
                         "the service worker to keep the site", timeout=60)
        errors = browser.send("Page.getInstallabilityErrors").get("installabilityErrors", [])
        check(errors == [], f"the page is installable ({errors or 'no errors'})")
        browser.send("Emulation.setEmulatedMedia", {"features": [{"name": "display-mode", "value": "fullscreen"}]})
        time.sleep(0.3)
        browser.page_screenshot(os.path.join(work, "phone-installed.png"))

        browser.send("Network.emulateNetworkConditions",
                     {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        browser.evaluate("window.torvekBeforeReload = true")
        browser.send("Page.reload", {"ignoreCache": False})
        browser.wait_for("!window.torvekBeforeReload && window.Module && Module.torvekStats && "
                         "Module.torvekStats.frames >= 30", "the menu with the network off", timeout=90)
        browser.tap(NEW_GAME)
        wait_for_picture(browser, native_level, "the first level offline", os.path.join(work, "phone-offline.png"))
        check(True, "with the network off, a reload starts the game and a level plays")
        browser.send("Network.emulateNetworkConditions",
                     {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        check(not browser.exceptions(), "the page threw no uncaught error")
    finally:
        browser.close()


def new_version_notice(site, native_level, work):
    """A new version deployed while the page is open: the page says so on the menu, not during a level, and
    its Reload starts the new version."""
    copy = os.path.join(work, "site-deployed")
    shutil.copytree(site, copy)
    server = serve(copy)
    browser = open_browser(work, "update-profile")
    try:
        browser.open_page()
        browser.send("Page.navigate", {"url": f"http://127.0.0.1:{server.server_address[1]}/index.html?seed={SEED}"})
        wait_for_frames(browser, 1, "the first frame")
        browser.wait_for("navigator.serviceWorker.controller !== null", "the service worker", timeout=60)
        worker = os.path.join(copy, "sw.js")
        with open(worker, encoding="utf-8") as f:
            text = f.read()
        with open(worker, "w", encoding="utf-8") as f:
            f.write(text.replace('var VERSION = "', 'var VERSION = "next-'))
        for suffix in (".br", ".gz"):
            if os.path.exists(worker + suffix):
                os.remove(worker + suffix)
        browser.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update())")
        browser.wait_for("!document.getElementById('update').hidden", "the new version's notice", timeout=60)
        browser.page_screenshot(os.path.join(work, "update-notice.png"))
        check(True, "a new version is told on the menu")
        browser.tap(NEW_GAME)
        wait_for_picture(browser, native_level, "the first level", os.path.join(work, "update-level.png"))
        check(browser.evaluate("document.getElementById('update').hidden"), "the notice stays off during a level")
        browser.evaluate("window.torvekBeforeReload = true; document.getElementById('reload').click()")
        browser.wait_for("!window.torvekBeforeReload && window.Module && Module.torvekStats && "
                         "Module.torvekStats.frames >= 10", "the page after Reload", timeout=90)
        version = browser.evaluate("caches.keys().then(k => k.join(' '))")
        check("torvek-next-" in version and browser.evaluate("document.getElementById('update').hidden"),
              "Reload starts the new version, which has nothing more to tell")
    finally:
        browser.close()
        server.shutdown()


def storage_faults(site_url, native_menu, work):
    """Storage blocked by the browser, or missing: the game plays on and its notice says so."""
    cases = [
        ("blocked site data", {"profile": {"default_content_setting_values": {"cookies": 2}}}, None),
        ("no storage at all", None, "delete window.indexedDB;"),
    ]
    for name, preferences, script in cases:
        browser = open_browser(work, "storage-" + str(cases.index((name, preferences, script))), preferences)
        try:
            browser.open_page()
            if script:
                browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": script})
            browser.send("Page.navigate", {"url": site_url})
            wait_for_frames(browser, 60, f"the menu with {name}")
            check(browser.evaluate("Module.torvekStorage.failing"), f"{name}: the page knows nothing is kept")
            picture = browser.screenshot()
            picture.save(os.path.join(work, f"storage-{name.replace(' ', '-')}.png"))
            check(difference(picture, native_menu, NOTICE_BOX)[1] > 0.2 and
                  difference(picture, native_menu)[1] < 0.2,
                  f"{name}: the menu runs and the notice banner says progress will not be kept")
            check(not browser.exceptions(), f"{name}: no uncaught error")
        finally:
            browser.close()


class CutHandler(serve_site.QuietHandler):
    """Cuts the first download of the packed data halfway, as a dropped connection does."""
    cut = threading.Event()

    def send_head(self):
        f = super().send_head()
        if f is None or not self.path.split("?")[0].endswith(".data") or CutHandler.cut.is_set():
            return f
        CutHandler.cut.set()
        data = f.read()
        f.close()
        self.wfile.write(data[:len(data) // 2])
        self.wfile.flush()
        self.close_connection = True
        return None


def throttled_loads(site, work):
    """A load at 1.6 Mbit/s and 300 ms latency shows its bar moving and reaches the menu in time; a download
    cut halfway says what failed and Retry starts the game. Returns the first menu frame in ms."""
    server = serve_site.make_server(site, quiet=True, handler=CutHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html?seed={SEED}"
    browser = open_browser(work, "slow-profile")
    try:
        browser.open_page()
        browser.send("Network.setCacheDisabled", {"cacheDisabled": True})
        browser.send("Page.navigate", {"url": url})
        browser.wait_for("window.torvekLoad && torvekLoad.failed", "the cut download to be told", timeout=60)
        said = browser.evaluate("document.getElementById('said').textContent")
        print(f"web test: a cut download says: {said}")
        check("pictures and sounds could not be downloaded: the connection was cut" in said and
              browser.evaluate("!document.getElementById('retry').hidden"),
              "a download cut halfway says what failed and offers Retry")
        browser.evaluate("document.getElementById('retry').click()")
        wait_for_frames(browser, 10, "the game after Retry", timeout=60)
        check(True, "Retry downloads what is missing and starts the game")

    finally:
        browser.close()
        server.shutdown()

    # A first visit over a slow network, in a browser that has kept nothing.
    server = serve(site)
    browser = open_browser(work, "slow-profile-2")
    try:
        browser.open_page(PHONE_LONG, PHONE_SHORT, PHONE_RATIO)
        browser.send("Network.setCacheDisabled", {"cacheDisabled": True})
        browser.send("Network.emulateNetworkConditions",
                     {"offline": False, "latency": SLOW_LATENCY_MS, "downloadThroughput": SLOW_BYTES_PER_SECOND,
                      "uploadThroughput": SLOW_BYTES_PER_SECOND})
        browser.send("Page.navigate", {"url": f"http://127.0.0.1:{server.server_address[1]}/index.html?seed={SEED}"})
        browser.wait_for("window.torvekLoad && torvekLoad.loaded > torvekLoad.total * 0.4", "the bar at 40%",
                         timeout=60)
        browser.page_screenshot(os.path.join(work, "loading.png"))
        wait_for_frames(browser, 1, "the first frame at 1.6 Mbit/s", timeout=120)
        first_frame = browser.evaluate("Module.torvekStats.firstFrameMs")
        print(f"web test: downloaded at {browser.evaluate('torvekLoad.downloadedMs'):.0f} ms")
        shown = browser.evaluate("torvekLoad.progress")
        steps = sorted(set(shown))
        sent = browser.evaluate("performance.getEntriesByType('resource').map(e => [e.name.split('/').pop(), "
                                "e.transferSize, e.decodedBodySize])")
        print(f"web test: figure: first menu frame at 1.6 Mbit/s and 300 ms latency {first_frame:.0f} ms; sent "
              f"{sum(e[1] for e in sent)} bytes for {sum(e[2] for e in sent)}; the bar showed {len(steps)} "
              f"different values on its way to {steps[-1]}%")
        check(len(steps) >= 10 and shown == sorted(shown) and steps[-1] == 100, "a slow load shows the bar moving")
    finally:
        browser.close()
        server.shutdown()
    return first_frame


GAME_FIRST_FRAME = "window.Module && Module.torvekStats && Module.torvekStats.firstFrameMs"
EMPTY_FIRST_FRAME = "window.firstFrameMs"


def first_frame_ms(work, name, url, expression, throttle=None):
    """Milliseconds from the navigation to the page's first frame, in a fresh browser with nothing cached,
    optionally over a slow network: (latency ms, bytes per second)."""
    browser = open_browser(work, name)
    try:
        browser.open_page()
        browser.send("Network.setCacheDisabled", {"cacheDisabled": True})
        if throttle:
            browser.send("Network.emulateNetworkConditions",
                         {"offline": False, "latency": throttle[0], "downloadThroughput": throttle[1],
                          "uploadThroughput": throttle[1]})
        browser.send("Page.navigate", {"url": url})
        return browser.wait_for(expression, f"the first frame of {url}", timeout=180)
    finally:
        browser.close()
        shutil.rmtree(os.path.join(work, name), ignore_errors=True)


def cold_load_ratio(work, game_url, empty_url, rounds=3):
    """Medians of the cold local loads of the game and of the empty SDL page, taken in turn, and their ratio."""
    game, empty = [], []
    for k in range(rounds):
        empty.append(first_frame_ms(work, f"cold-empty-{k}", empty_url, EMPTY_FIRST_FRAME))
        game.append(first_frame_ms(work, f"cold-game-{k}", game_url, GAME_FIRST_FRAME))
    game_ms, empty_ms = sorted(game)[rounds // 2], sorted(empty)[rounds // 2]
    return game_ms, empty_ms, game_ms / empty_ms


def site_size(site):
    """Bytes of every file of the site as a server sends it with brotli (its .br copy when there is one)."""
    total = 0
    for folder, _, names in os.walk(site):
        for name in names:
            if name.endswith((".br", ".gz")):
                continue
            path = os.path.join(folder, name)
            total += os.path.getsize(path + ".br" if os.path.exists(path + ".br") else path)
    return total


def run(site, native, work):
    native_menu, native_level = desktop_references(native, work)
    server = serve(site)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html?seed={SEED}"
    try:
        stats = play_by_touch(url, native, native_menu, native_level, work)
        play_on_phone(url, native_level, work)
        storage_faults(url, native_menu, work)
    finally:
        server.shutdown()
    new_version_notice(site, native_level, work)
    slow_first_frame = throttled_loads(site, work)
    size = site_size(site)
    print(f"web test: figure: the site as sent with brotli: {size} bytes")
    check(size <= SITE_BUDGET_BYTES, f"the site is at most {SITE_BUDGET_BYTES / 1e6:.1f} MB as sent with brotli")
    print(f"web test: figure: first menu frame at 1.6 Mbit/s, 300 ms latency: {slow_first_frame:.0f} ms")
    print(f"web test: figure: {stats['frames']} frames in {stats['seconds']:.1f} s "
          f"({stats['frames'] / max(stats['seconds'], 0.001):.1f} per second); game step mean {stats['mean']:.2f} ms, "
          f"95th percentile {stats['p95']:.2f} ms, longest {stats['max']:.2f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site")
    parser.add_argument("native")
    parser.add_argument("--keep", help="keep the pictures and logs here")
    args = parser.parse_args()
    site, native = os.path.abspath(args.site), os.path.abspath(args.native)
    keep = args.keep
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
            shutil.copytree(work, keep, ignore=shutil.ignore_patterns("*profile*", "storage-[0-9]*", "cold-*"))
            print(f"web test: pictures and logs kept in {keep}")
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

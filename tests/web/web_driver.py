"""Plays the browser build as a person would: Debian's Chromium, Firefox ESR
or WebKitGTK (QUORBELLINAX_WEB_ENGINE), on the built site served from
localhost, with real key presses and the canvas read back pixel by pixel.

The end-to-end tests' driver reads the pictures and mazes and plays whole
moves; this one gives it the browser's keys and canvas in place of an X
server's. The browser itself is run by browser.mjs (puppeteer-core), spoken
to in lines of JSON; one browser has one profile and may have several tabs.
"""

import base64
import json
import os
import subprocess
import time

from tests import inputs
from tests.e2e import game_driver as driver
from tests.e2e.game_driver import DriverError, Picture, SCREEN_TIMEOUT, TAP_SECONDS

HERE = os.path.dirname(os.path.abspath(__file__))

# The end-to-end tests' key names, as the browser names them.
KEYS = {
    "Return": "Enter",
    "Escape": "Escape",
    "Up": "ArrowUp",
    "Down": "ArrowDown",
    "Left": "ArrowLeft",
    "Right": "ArrowRight",
    "Shift_L": "ShiftLeft",
    "z": "KeyZ",
}

TV_OFFSET = (20, 24)

# What an engine cannot be made to do here, and why: a test that needs it is
# skipped with the engine and the reason named.
ENGINES_LACK = {
    "firefox": {
        "a phone": "Firefox ESR cannot be made a phone here: WebDriver BiDi gives it no coarse pointer, "
        "no touch points and no touchcancel, so the page cannot tell a touch screen",
    },
    "webkit": {
        "a phone": "WebKitGTK's WebDriver emulates no phone and sends no touch events",
        "touches": "WebKitGTK's WebDriver sends no touch events",
    },
}


def skip_unless_the_engine_has(test, what):
    """Skips `test` when the engine the tests run in lacks `what` ("a phone",
    "touches")."""
    engine = inputs.web_engine()
    reason = ENGINES_LACK.get(engine, {}).get(what)
    if reason:
        test.skipTest("%s: %s" % (engine, reason))


class Browser:
    """A browser on the site in `site`, in the engine the tests run in (or
    `engine`); one profile for its whole life."""

    def __init__(self, site, engine=None):
        self.engine = engine or inputs.web_engine()
        self.process = subprocess.Popen(
            ["node", os.path.join(HERE, "browser.mjs"), os.path.abspath(site), self.engine],
            cwd=HERE,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            text=True,
        )

    def ask(self, op, **fields):
        self.process.stdin.write(json.dumps(dict(fields, op=op)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise DriverError("the browser ended")
        answer = json.loads(line)
        if "error" in answer:
            raise DriverError("the browser could not %s: %s" % (op, answer["error"]))
        return answer

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.write(json.dumps({"op": "close"}) + "\n")
            self.process.stdin.close()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


class BrowserGame:
    """The game on the page, with the end-to-end driver's ways of playing.
    `page` goes to the browser's "open": a sub-folder, a phone, a script. With
    a `tab` name the page opens in a tab of that name beside the browser's
    other tabs, and everything this game does goes to that tab."""

    def __init__(self, browser, tv=False, tab=None, **page):
        self.browser = browser
        self.tv = tv
        self.tab = tab
        self.ask("open", query="?tv=1" if tv else "", **page)

    def ask(self, op, **fields):
        if self.tab:
            fields["tab"] = self.tab
        return self.browser.ask(op, **fields)

    # -- the tab, as a player handles it --

    def bring_to_front(self):
        """The player clicks this tab: it shows, the browser's others are hidden."""
        self.ask("front")

    def hide(self):
        """The player goes to another site's tab: the page is hidden."""
        self.ask("hide")

    def close_tab(self):
        """The player closes the tab (pagehide, then unload)."""
        self.ask("closetab")

    # -- what the page shows and says --

    def evaluate(self, js):
        # An expression with no value (or one that leaves the page) gives None.
        return self.ask("eval", js=js).get("value")

    def console(self):
        return self.ask("console")["lines"]

    def quit_shown(self):
        return self.evaluate("!document.getElementById('thanks').hidden")

    def screenshot(self):
        answer = self.ask("picture")
        return Picture(answer["width"], answer["height"], base64.b64decode(answer["rgb"]))

    def view(self, screenshot=None, offset=None):
        """The 320x240 game picture on the canvas, at the given offset (the
        TV default on the TV output)."""
        screenshot = screenshot or self.screenshot()
        if offset is None:
            offset = TV_OFFSET if self.tv else (0, 0)
        return screenshot.crop(offset[0], offset[1], driver.GAME_WIDTH, driver.GAME_HEIGHT)

    def wait_for(self, what, test, timeout=SCREEN_TIMEOUT, offset=None, whole_window=False):
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot()
            result = test(shot if whole_window else self.view(shot, offset))
            if result:
                return result
            if time.monotonic() > deadline:
                raise DriverError("the canvas never showed %s" % what)
            time.sleep(0.02)

    def wait_until(self, what, condition, timeout=SCREEN_TIMEOUT):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise DriverError("the page never showed %s" % what)
            time.sleep(0.05)

    def reload(self):
        self.ask("reload")

    # -- keys --

    def key_down(self, key):
        self.ask("key", key=KEYS.get(key, key), down=True)

    def key_up(self, key):
        self.ask("key", key=KEYS.get(key, key), down=False)

    def tap(self, key, seconds=TAP_SECONDS):
        self.ask("tap", key=KEYS.get(key, key), ms=round(seconds * 1000))

    def hold_until(self, key, what, test, offset=None):
        """Holds `key` until the game picture passes `test`, then releases it."""
        self.key_down(key)
        try:
            return self.wait_for(what, test, offset=offset)
        finally:
            self.key_up(key)

    # -- whole moves, as the end-to-end driver plays them --

    start_from_menu = driver.Game.start_from_menu
    leave_to_menu = driver.Game.leave_to_menu
    solve = driver.Game.solve
    _tap_one_cell = driver.Game._tap_one_cell


# Phones as the touch tests hold them: CSS pixels and device pixels per CSS pixel.
PORTRAIT = {"width": 390, "height": 844, "ratio": 3}
LANDSCAPE = {"width": 844, "height": 390, "ratio": 3}

# The end-to-end tests' keys as the page's touch controls play them.
TOUCH_CONTROLS = {
    "Up": "#dpad [data-direction='1']",
    "Right": "#dpad [data-direction='2']",
    "Down": "#dpad [data-direction='4']",
    "Left": "#dpad [data-direction='8']",
    "Return": "[data-button='9']",  # Start
    "Escape": "[data-button='8']",  # Select
    "z": "[data-button='0']",  # A
    "Shift_L": "[data-button='4']",  # L
}


class TouchGame(BrowserGame):
    """The game on a phone's touch screen, played by fingers on the page's
    controls alone: each key of the end-to-end driver is a finger on its
    control, and several can be down at once."""

    def __init__(self, browser, phone, tv=False, **page):
        super().__init__(browser, tv, phone=phone, **page)
        self.fingers = {}

    def centre_of(self, selector):
        """The middle of what `selector` finds on the page, in CSS pixels."""
        return self.evaluate(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector)
        )

    def centre(self, key):
        """Where a finger on `key`'s control goes."""
        return self.centre_of(TOUCH_CONTROLS[key])

    def finger(self, key, place):
        return [list(TOUCH_CONTROLS).index(key) + 1] + list(place)

    def touch(self, fingers, seconds=None):
        fields = {"fingers": list(fingers.values())}
        if seconds is not None:
            fields["ms"] = round(seconds * 1000)
        self.ask("touch", **fields)

    def key_down(self, key):
        self.fingers[key] = self.finger(key, self.centre(key))
        self.touch(self.fingers)

    def key_up(self, key):
        self.fingers.pop(key, None)
        self.touch(self.fingers)

    def slide(self, key, place):
        """Moves the finger on `key`'s control to `place`, without lifting it."""
        self.fingers[key] = self.finger(key, place)
        self.touch(self.fingers)

    def tap(self, key, seconds=TAP_SECONDS):
        held = dict(self.fingers)
        held[key] = self.finger(key, self.centre(key))
        self.touch(held, seconds)

"""The browser build in Debian's Chromium, Firefox ESR or WebKitGTK (the
engine QUORBELLINAX_WEB_ENGINE names, Chromium by default): the page, its
picture beside the desktop's, whole games, the "Thanks for playing" page and
the settings kept in the browser. The touch tests run where the engine can be
made a phone (web_driver.ENGINES_LACK says where not).

The environment says where everything is (tests/inputs.py): QUORBELLINAX_SITE
(the built site), and for the desktop's picture to compare with,
QUORBELLINAX_PROGRAM (the desktop program on classic SDL 1.2) and
QUORBELLINAX_FONT. The C library's rand() differs under Emscripten, so the
mazes are read, never compared with the desktop's.
"""

import json
import os
import re
import shutil
import tempfile
import time
import unittest
import zipfile

from tests import inputs
from tests.e2e import game_driver as driver
from tests.e2e.game_driver import DriverError, is_menu, is_won, menu_selection, read_maze
from tests.e2e.test_e2e import DEFAULT_SETTINGS, LCD_START, TV_START, assert_perfect_maze, hold_right_on_the_width, move_picture, picture_offset, play_the_widened_maze, settings, wait_for_offset
from tests.web.web_driver import LANDSCAPE, PORTRAIT, Browser, BrowserGame, TouchGame, skip_unless_the_engine_has

KEPT_FOLDER = "/quorbellinax"
KEPT_SETTINGS = "new TextDecoder().decode(Module.FS.readFile('%s/settings.dat'))" % KEPT_FOLDER
# The names of the IndexedDB databases the page's web origin holds.
DATABASES = "indexedDB.databases().then(list => list.map(database => database.name).sort())"


# A player's own settings.dat: a volume other than the default, the TV picture moved.
PLAYERS_FILE = "Volume=77\nStartScreenX=31\nStartScreenY=27\n"


def keep_settings_file(game, text):
    """Puts a player's own settings.dat in the page's IndexedDB."""
    game.evaluate("Module.FS.writeFile('%s/settings.dat', %s); Module.keepSettings()" % (KEPT_FOLDER, json.dumps(text)))


def wait_for_page(game, what, condition, timeout=driver.SCREEN_TIMEOUT):
    """Waits for a condition that can be asked only once a new page has loaded."""
    def asked():
        try:
            return game.evaluate(condition)
        except DriverError:
            return False
    game.wait_until(what, asked, timeout)


def desktop_menu_picture():
    """The desktop program's first picture, on classic SDL 1.2 in an X server."""
    folder = driver.prepare_folder(inputs.program(), inputs.font(), tempfile.mkdtemp(prefix="quorbellinax-web-"))
    try:
        with driver.XServer() as xserver, driver.Game(xserver, folder) as game:
            game.find_window()
            picture = game.wait_for("the title menu", lambda p: is_menu(p) and p)
            game.tap("Escape")
            game.wait_exit()
            return picture
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class BrowserTestCase(unittest.TestCase):
    """A fresh browser, with a profile of its own, for every test."""

    # The built site, unless a test serves a copy of its own.
    site = None

    def setUp(self):
        self.assertTrue(os.path.isfile(os.path.join(inputs.site(), "index.html")), "QUORBELLINAX_SITE must name the built site")
        self.browser = Browser(self.site or inputs.site())
        self.addCleanup(self.browser.close)

    def open(self, tv=False):
        return BrowserGame(self.browser, tv=tv)

    def quit_to_thanks(self, game, offset=None):
        """Escape on the menu ends the game, and the page says thanks."""
        game.wait_for("the title menu", is_menu, offset=offset)
        game.tap("Escape")
        game.wait_until("Thanks for playing", game.quit_shown)
        self.assertEqual(
            game.evaluate("document.getElementById('thanks').innerText.split('\\n')[0]"), "Thanks for playing"
        )
        self.assertEqual(game.evaluate("getComputedStyle(document.getElementById('screen')).display"), "none")

    def keep_a_players_file(self):
        """Quits a game on the TV output and keeps the player's own file in
        its place; returns the page and the menu's picture."""
        game = self.open(tv=True)
        reference = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        self.quit_to_thanks(game)
        keep_settings_file(game, PLAYERS_FILE)
        return game, reference

    def start_lines(self, game):
        return [line + "\n" for line in game.console() if "Succesfully" in line or "Failed" in line or "Audio" in line]


class PageTest(BrowserTestCase):
    def test_the_first_picture_is_the_desktops_and_the_start_up_messages_go_to_the_console(self):
        reference = desktop_menu_picture()
        cases = [
            # (output, canvas size, picture offset, start-up messages)
            ("LCD", False, (320, 240), (0, 0), LCD_START),
            ("TV", True, (360, 288), (20, 24), TV_START),
        ]
        for name, tv, size, offset, text in cases:
            with self.subTest(name):
                game = self.open(tv=tv)
                canvas = game.wait_for("the title menu", lambda p: p if is_menu(game.view(p)) else None, whole_window=True)
                self.assertEqual((canvas.width, canvas.height), size)
                # Every pixel, the black frame on the TV included.
                self.assertEqual(picture_offset(canvas, reference), offset)
                self.assertEqual("".join(self.start_lines(game)), text)

    def test_the_canvas_takes_the_largest_whole_number_scale_that_fits(self):
        game = self.open()
        game.wait_for("the title menu", is_menu)
        # The page is 1280x720 with the controls beside the canvas.
        shown = game.evaluate(
            "(() => { const c = document.getElementById('screen'), s = document.getElementById('stage');"
            " const r = c.getBoundingClientRect();"
            " return [r.width * devicePixelRatio, r.height * devicePixelRatio,"
            " s.clientWidth * devicePixelRatio, s.clientHeight * devicePixelRatio,"
            " getComputedStyle(c).imageRendering]; })()"
        )
        width, height, stage_width, stage_height, rendering = shown
        scale = width / 320
        self.assertEqual(scale, int(scale))
        self.assertEqual(height, 240 * scale)
        self.assertLessEqual(width, stage_width)
        self.assertLessEqual(height, stage_height)
        self.assertTrue(320 * (scale + 1) > stage_width or 240 * (scale + 1) > stage_height)
        self.assertEqual(rendering, "pixelated")


class MenuTest(BrowserTestCase):
    def test_holding_right_widens_the_maze_once_per_100_ms_until_the_page_loses_focus(self):
        game = self.open()
        hold_right_on_the_width(game)

        # A key held when the page loses the keyboard is let go.
        held_from = game.view()
        game.key_down("Right")
        game.wait_for("the width changing", lambda p: p.rgb != held_from.rgb)
        game.evaluate("dispatchEvent(new Event('blur'))")
        time.sleep(0.3)
        settled = game.view()
        time.sleep(0.5)
        self.assertEqual(game.view().rgb, settled.rgb)
        game.key_up("Right")

        # Held for about a second, at one step per 100 ms, then a little more
        # before the page lost focus.
        play_the_widened_maze(self, game, 16, 40)


# A gamepad in the browser's standard layout, held as the test says.
FAKE_GAMEPAD = """
window.fakePad = { mapping: 'standard', connected: true,
  buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })), axes: [0, 0, 0, 0] };
navigator.getGamepads = () => [window.fakePad];
"""


class GamepadTest(BrowserTestCase):
    def press(self, game, button, pressed):
        game.evaluate("fakePad.buttons[%d].pressed = %s" % (button, "true" if pressed else "false"))

    def test_a_standard_gamepad_plays_the_pads_buttons(self):
        game = self.open()
        game.wait_for("the title menu", is_menu)
        game.evaluate(FAKE_GAMEPAD)
        cases = [
            # (standard button, what the game shows after it is pressed and let go)
            (13, "the width selected", lambda p: menu_selection(p) == 2),  # d-pad down
            (12, "Play selected", lambda p: menu_selection(p) == 1),  # d-pad up
            (0, "a maze", read_maze),  # A
        ]
        for button, what, test in cases:
            with self.subTest(what):
                self.press(game, button, True)
                time.sleep(0.07)
                self.press(game, button, False)
                game.wait_for(what, test)
        maze = game.wait_for("a maze", read_maze)
        # The stick pushed past half its travel steers, left or up, whichever
        # way the bottom-right cell is open.
        axis, index = (0, 0) if "left" not in maze.walls[maze.player] else (1, 1)
        game.evaluate("fakePad.axes[%d] = -0.9" % axis)
        moved = game.wait_for(
            "the player moved", lambda p: read_maze(p) if (read_maze(p) or maze).player != maze.player else None
        )
        game.evaluate("fakePad.axes[%d] = 0" % axis)
        self.assertEqual(moved.player[1 - index], maze.player[1 - index])
        self.assertLess(moved.player[index], maze.player[index])
        # Back is Select: back to the menu, held until it shows.
        self.press(game, 8, True)
        game.wait_for("the title menu", is_menu)
        self.press(game, 8, False)
        self.quit_to_thanks(game)


class GameTest(BrowserTestCase):
    def test_a_whole_game_the_next_maze_and_quitting_to_the_thanks_page(self):
        game = self.open()
        maze = game.start_from_menu()
        self.assertEqual((maze.width, maze.height, maze.player), (10, 10, (9, 9)))
        assert_perfect_maze(self, maze)

        won = game.solve(maze)
        self.assertTrue(is_won(won))

        game.tap("Return")
        next_maze = game.wait_for("the next maze", read_maze)
        self.assertEqual((next_maze.width, next_maze.height, next_maze.player), (10, 10, (9, 9)))
        assert_perfect_maze(self, next_maze)

        game.leave_to_menu()
        self.quit_to_thanks(game)
        self.assertEqual(game.evaluate(KEPT_SETTINGS), DEFAULT_SETTINGS)

        # The button starts the game again.
        game.browser.ask("click", selector="#again", loads=True)
        game.wait_for("the title menu", is_menu)


class SettingsTest(BrowserTestCase):
    def test_the_tv_picture_moved_is_kept_over_a_reload(self):
        game = self.open()
        reference = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        self.quit_to_thanks(game)
        self.assertEqual(game.evaluate(KEPT_SETTINGS), DEFAULT_SETTINGS)

        game = self.open(tv=True)
        wait_for_offset(game, reference, (20, 24))
        moved = move_picture(game, reference, ["Left", "Left", "Up"], (20, 24))
        self.assertEqual(moved, (16, 22))
        self.quit_to_thanks(game, moved)
        self.assertEqual(game.evaluate(KEPT_SETTINGS), settings(16, 22))

        game.reload()
        wait_for_offset(game, reference, (16, 22))
        moved = move_picture(game, reference, ["Right"], (16, 22))
        self.quit_to_thanks(game, moved)

        game = self.open()
        wait_for_offset(game, reference, (0, 0))
        self.quit_to_thanks(game)
        self.assertEqual(game.evaluate(KEPT_SETTINGS), settings(18, 22))

    def test_a_volume_kept_in_the_browser_is_read_and_written_back_after_a_reload(self):
        # The game reads the player's file after the reload (the picture shows
        # where the file says) and writes the same volume back when it quits.
        game, reference = self.keep_a_players_file()
        game.reload()
        wait_for_offset(game, reference, (31, 27))
        self.quit_to_thanks(game, (31, 27))
        self.assertEqual(game.evaluate(KEPT_SETTINGS), PLAYERS_FILE)


class QuitTest(BrowserTestCase):
    def test_after_quitting_the_pages_own_button_and_links_take_the_keys(self):
        game = self.open()
        self.quit_to_thanks(game)
        focused = "document.activeElement && document.activeElement.id"
        self.assertEqual(game.evaluate(focused), "again")
        # Tab leaves the button for the page's next link.
        game.tap("Tab")
        self.assertNotEqual(game.evaluate(focused), "again")
        # Enter and Space press "Play again", which starts the game again.
        for key in ["Enter", "Space"]:
            with self.subTest(key):
                game.evaluate("document.getElementById('again').focus(); window.beforeAgain = true")
                game.tap(key)
                wait_for_page(game, "the page loaded again", "window.beforeAgain === undefined && !!window.Module")
                game.wait_for("the title menu", is_menu)
                self.quit_to_thanks(game)


# Hides the page the moment the game first opens its IndexedDB store, while
# the kept settings are still being read.
HIDDEN_WHILE_READING = """
const openDatabase = IDBFactory.prototype.open;
IDBFactory.prototype.open = function () {
  const request = openDatabase.apply(this, arguments);
  if (!window.hiddenWhileReading) {
    window.hiddenWhileReading = true;
    dispatchEvent(new Event('pagehide'));
  }
  return request;
};
"""


# The store of earlier builds, /kept, with a settings.dat written into it.
EARLIER_STORE = """new Promise(done => { const FS = Module.FS;
  FS.mkdir('/kept'); FS.mount(FS.filesystems.IDBFS, {}, '/kept');
  FS.writeFile('/kept/settings.dat', %s); FS.syncfs(false, done); })"""
EARLIER_STORE_TEXT = """new Promise(done => { const request = indexedDB.open('/kept');
  request.onsuccess = () => { const read = request.result.transaction('FILE_DATA')
    .objectStore('FILE_DATA').get('/kept/settings.dat');
    read.onsuccess = () => done(new TextDecoder().decode(read.result.contents)); }; })"""


class KeptSettingsTest(BrowserTestCase):
    def test_a_page_hidden_while_the_settings_are_read_keeps_them(self):
        game, reference = self.keep_a_players_file()
        game = BrowserGame(self.browser, tv=True, init=HIDDEN_WHILE_READING)
        wait_for_offset(game, reference, (31, 27))
        self.assertTrue(game.evaluate("window.hiddenWhileReading"))
        # The next visit reads the same file, though the game never quit.
        game = self.open(tv=True)
        wait_for_offset(game, reference, (31, 27))
        self.quit_to_thanks(game, (31, 27))
        self.assertEqual(game.evaluate(KEPT_SETTINGS), PLAYERS_FILE)

    def test_settings_kept_by_an_earlier_build_are_taken_over_when_they_are_the_games(self):
        cases = [
            # (what the earlier store holds, where the picture shows, what our store keeps)
            (PLAYERS_FILE, (31, 27), PLAYERS_FILE),
            ("another game's settings\n", (20, 24), DEFAULT_SETTINGS),
        ]
        reference = self.open().wait_for("the title menu", lambda p: is_menu(p) and p)
        for earlier, offset, kept in cases:
            with self.subTest(earlier):
                # A browser of its own: a profile that has seen only the earlier build's store.
                browser = Browser(inputs.site())
                self.addCleanup(browser.close)
                game = BrowserGame(browser, tv=True)
                game.wait_for("the title menu", is_menu)
                game.evaluate(EARLIER_STORE % json.dumps(earlier))
                game.reload()
                wait_for_offset(game, reference, offset)
                self.quit_to_thanks(game, offset)
                self.assertEqual(game.evaluate(KEPT_SETTINGS), kept)
                # The earlier store is left as it was.
                game.reload()
                self.assertEqual(game.evaluate(EARLIER_STORE_TEXT), earlier)

    def test_the_store_carries_the_games_name(self):
        game = self.open()
        self.quit_to_thanks(game)
        self.assertEqual(game.evaluate(DATABASES), [KEPT_FOLDER])


def controls_layout(game):
    """Where the page shows the canvas and the touch controls, in device pixels."""
    return game.evaluate(
        "(() => { const box = element => { const r = element.getBoundingClientRect();"
        " return [r.left, r.top, r.right, r.bottom].map(v => v * devicePixelRatio); };"
        " const controls = [...document.querySelectorAll('#dpad, [data-button]')];"
        " return { canvas: box(document.getElementById('screen')), stage: box(document.getElementById('stage')),"
        " controls: controls.filter(c => c.offsetParent).map(box),"
        " page: [0, 0, innerWidth * devicePixelRatio, innerHeight * devicePixelRatio] }; })()"
    )


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def within(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


# Scrolled, zoomed or text selected, as a player's swipes and taps would leave the page.
PAGE_MOVED = "[scrollX, scrollY, visualViewport.scale, visualViewport.offsetTop, String(getSelection())]"


CONTROLS_SHOWN = "document.getElementById('dpad').offsetParent !== null"


class TouchOnTheDesktopTest(BrowserTestCase):
    """Touches on a desktop's page, which any engine that sends touches can play."""

    def test_the_first_touch_shows_the_controls_and_a_key_hides_them(self):
        skip_unless_the_engine_has(self, "touches")
        game = self.open()
        game.wait_for("the title menu", is_menu)
        self.assertFalse(game.evaluate(CONTROLS_SHOWN))
        game.browser.ask("touch", fingers=[[1, 5, 5]], ms=40)
        self.assertTrue(game.evaluate(CONTROLS_SHOWN))
        game.tap("Down")
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
        self.assertFalse(game.evaluate(CONTROLS_SHOWN))


class TouchTest(BrowserTestCase):
    def setUp(self):
        skip_unless_the_engine_has(self, "a phone")
        super().setUp()

    def open_phone(self, phone, tv=False):
        return TouchGame(self.browser, phone, tv=tv)

    def assert_controls_beside_the_picture(self, game):
        layout = controls_layout(game)
        canvas, stage = layout["canvas"], layout["stage"]
        # CSS pixels are laid out in 64ths: a whole device pixel is within one of them.
        width, height = canvas[2] - canvas[0], canvas[3] - canvas[1]
        scale = round(width / 320)
        self.assertAlmostEqual(width, 320 * scale, delta=0.1)
        self.assertAlmostEqual(height, 240 * scale, delta=0.1)
        self.assertTrue(320 * (scale + 1) > stage[2] - stage[0] or 240 * (scale + 1) > stage[3] - stage[1])
        self.assertEqual(len(layout["controls"]), 5)
        for control in layout["controls"]:
            self.assertFalse(overlaps(control, canvas), control)
            self.assertTrue(within(control, layout["page"]), control)
        return scale

    def swipe_and_double_tap(self, game):
        """What a player's thumb does by mistake: a swipe across the page and
        a double tap on the picture."""
        start = game.centre("Up")
        for step in range(6):
            game.browser.ask("touch", fingers=[[9, start[0], start[1] - 60 * step]])
        game.browser.ask("touch", fingers=[])
        middle = game.centre_of("#screen")
        for _ in range(2):
            game.browser.ask("touch", fingers=[[9] + middle], ms=40)

    def test_a_phone_plays_a_whole_game_by_touch_alone(self):
        for name, phone, scale in [("portrait", PORTRAIT, 3), ("landscape", LANDSCAPE, 4)]:
            with self.subTest(name):
                game = self.open_phone(phone)
                game.wait_for("the title menu", is_menu)
                self.assertEqual(self.assert_controls_beside_the_picture(game), scale)

                maze = game.start_from_menu()
                self.assertEqual((maze.width, maze.height, maze.player), (10, 10, (9, 9)))
                self.assertTrue(is_won(game.solve(maze)))
                game.tap("Return")
                game.wait_for("the next maze", read_maze)
                game.leave_to_menu()

                # A held d-pad widens the maze one step per 100 ms.
                hold_right_on_the_width(game)
                play_the_widened_maze(self, game, 15, 25)
                game.leave_to_menu()

                self.swipe_and_double_tap(game)
                self.assertEqual(game.evaluate(PAGE_MOVED), [0, 0, 1, 0, ""])
                self.quit_to_thanks(game)

                # "Play again" takes a finger too.
                game.evaluate("window.beforeAgain = true")
                self.browser.ask("touch", fingers=[[1] + game.centre_of("#again")], ms=40)
                wait_for_page(game, "the page loaded again", "window.beforeAgain === undefined && !!window.Module")
                game.wait_for("the title menu", is_menu)

    def test_turning_the_phone_and_going_full_screen_fit_everything_again(self):
        game = self.open_phone(PORTRAIT)
        game.wait_for("the title menu", is_menu)
        self.assertEqual(self.assert_controls_beside_the_picture(game), 3)
        below = controls_layout(game)
        self.assertTrue(all(control[1] >= below["canvas"][3] for control in below["controls"]))

        self.browser.ask("rotate", phone=LANDSCAPE)
        game.wait_until("the picture fitted again", lambda: controls_layout(game)["canvas"][2] - controls_layout(game)["canvas"][0] > 1000)
        self.assertEqual(self.assert_controls_beside_the_picture(game), 4)
        beside = controls_layout(game)
        canvas = beside["canvas"]
        self.assertEqual({"left" if c[2] <= canvas[0] else "right" if c[0] >= canvas[2] else "over"
                          for c in beside["controls"]}, {"left", "right"})

        # A tap on the full-screen button: the whole page, controls and all.
        self.browser.ask("touch", fingers=[[1] + game.centre_of("#touch-full-screen")], ms=40)
        game.wait_until("full screen", lambda: game.evaluate("document.fullscreenElement === document.documentElement"))
        self.assertEqual(self.assert_controls_beside_the_picture(game), 4)
        game.tap("Down")
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2)

    def test_l_held_with_the_dpad_moves_the_tv_picture(self):
        game = self.open()
        reference = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        game = self.open_phone(LANDSCAPE, tv=True)
        wait_for_offset(game, reference, (20, 24))
        # L stays down, a second finger taps the d-pad.
        self.assertEqual(move_picture(game, reference, ["Left", "Left", "Up"], (20, 24)), (16, 22))
        self.quit_to_thanks(game, (16, 22))
        self.assertEqual(game.evaluate(KEPT_SETTINGS), settings(16, 22))

    def test_a_finger_that_slides_off_or_is_cancelled_lets_go(self):
        game = self.open_phone(PORTRAIT)
        game.wait_for("the title menu", is_menu)
        game.tap("Down")
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
        below_the_picture = game.evaluate(
            "(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.left + 10, r.bottom + 10]; })()"
        )
        cases = [
            ("slides off", lambda: game.slide("Right", below_the_picture)),
            ("cancelled", lambda: game.browser.ask("touch", cancel=True)),
        ]
        for name, let_go in cases:
            with self.subTest(name):
                held_from = game.view()
                game.key_down("Right")
                game.wait_for("the width changing", lambda p: p.rgb != held_from.rgb)
                let_go()
                time.sleep(0.3)
                settled = game.view()
                time.sleep(0.5)
                self.assertEqual(game.view().rgb, settled.rgb)
                game.key_up("Right")

    def test_on_a_phone_the_controls_show_from_the_start_and_hide_for_keys(self):
        shown = CONTROLS_SHOWN
        # On a phone they show from the start; a key or a gamepad hides them.
        phone = self.open_phone(PORTRAIT)
        phone.wait_for("the title menu", is_menu)
        self.assertTrue(phone.evaluate(shown))
        BrowserGame.tap(phone, "Down")
        phone.wait_for("the width selected", lambda p: menu_selection(p) == 2)
        self.assertFalse(phone.evaluate(shown))
        # A touch on the picture brings them back, and they play again.
        phone.browser.ask("touch", fingers=[[1] + phone.centre_of("#screen")], ms=40)
        self.assertTrue(phone.evaluate(shown))
        phone.tap("Up")
        phone.wait_for("Play selected", lambda p: menu_selection(p) == 1)
        phone.evaluate(FAKE_GAMEPAD + "fakePad.buttons[13].pressed = true")
        phone.wait_for("the width selected", lambda p: menu_selection(p) == 2)
        phone.evaluate("fakePad.buttons[13].pressed = false")
        self.assertFalse(phone.evaluate(shown))


def copy_of_the_site(test):
    folder = tempfile.mkdtemp(prefix="quorbellinax-site-")
    test.addCleanup(shutil.rmtree, folder, ignore_errors=True)
    shutil.copytree(inputs.site(), os.path.join(folder, "site"))
    return os.path.join(folder, "site")


# True once the service worker has kept the site and controls the next visit.
OFFLINE_READY = "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && r.active.state === 'activated'))"
NEW_WORKER_WAITING = "navigator.serviceWorker.getRegistration().then(r => r.update().then(() => !!r.waiting), () => false)"
BUILD = "document.querySelector('meta[name=build]').content"
OUR_CACHES = "caches.keys().then(names => names.filter(name => name.startsWith('quorbellinax ')))"


class OfflineTest(BrowserTestCase):
    def setUp(self):
        self.site = copy_of_the_site(self)
        super().setUp()

    def test_after_one_visit_the_game_starts_offline_and_a_new_build_replaces_the_old(self):
        game = self.open()
        game.wait_for("the title menu", is_menu)
        game.wait_until("the site kept", lambda: game.evaluate(OFFLINE_READY))
        old_build = game.evaluate(BUILD)
        self.assertEqual(game.evaluate(OUR_CACHES), [game.evaluate("'quorbellinax ' + new URL('./', location).href + ' ' + %s" % BUILD)])

        self.browser.ask("offline", on=True)
        game.reload()
        game.wait_for("the title menu", is_menu)
        self.assertTrue(game.evaluate("!!navigator.serviceWorker.controller"))
        self.quit_to_thanks(game)
        self.browser.ask("offline", on=False)

        # A new build on the server: another page.js and another build name.
        for name in ["index.html", "service-worker.js"]:
            path = os.path.join(self.site, name)
            with open(path) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write(text.replace(old_build, "new-build"))
        with open(os.path.join(self.site, "page.js"), "a") as f:
            f.write("window.newBuild = true;\n")

        # The visit that finds it still plays the old build whole; the new
        # one waits until the old page has gone.
        game = self.open()
        game.wait_for("the title menu", is_menu)
        self.assertEqual(game.evaluate(BUILD), old_build)
        self.assertFalse(game.evaluate("!!window.newBuild"))
        game.wait_until("the new build kept", lambda: game.evaluate(NEW_WORKER_WAITING))

        game = self.open()
        game.wait_for("the title menu", is_menu)
        self.assertEqual(game.evaluate(BUILD), "new-build")
        self.assertTrue(game.evaluate("!!window.newBuild"))
        game.wait_until("the old build's files gone", lambda: len(game.evaluate(OUR_CACHES)) == 1)
        self.assertTrue(game.evaluate(OUR_CACHES)[0].endswith(" new-build"))


class ZipTest(BrowserTestCase):
    def setUp(self):
        folder = tempfile.mkdtemp(prefix="quorbellinax-store-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with zipfile.ZipFile(os.path.join(os.path.dirname(inputs.site()), "quorbellinax-web.zip")) as archive:
            self.names = archive.namelist()
            archive.extractall(os.path.join(folder, "games", "quorbellinax"))
        self.site = folder
        super().setUp()

    def test_the_zip_unpacked_in_a_sub_folder_plays_and_keeps_its_settings_under_its_name(self):
        self.assertIn("index.html", self.names)
        self.assertLess(len(self.names), 1000)
        for name in ["LICENSE.txt", "font-league-spartan.txt", "libsdl1.2.txt", "freetype.txt", "sdl-mixer1.2.txt"]:
            self.assertIn("licences/" + name, self.names)
        with open(os.path.join(self.site, "games", "quorbellinax", "index.html")) as f:
            addresses = re.findall(r'(?:src|href)="([^"]*)"', f.read())
        self.assertTrue(addresses)
        self.assertEqual([a for a in addresses if a.startswith("/") or "//" in a], [])

        game = BrowserGame(self.browser, path="games/quorbellinax/")
        maze = game.start_from_menu()
        assert_perfect_maze(self, maze)
        game.leave_to_menu()
        self.quit_to_thanks(game)
        self.assertEqual(game.evaluate(KEPT_SETTINGS), DEFAULT_SETTINGS)
        self.assertEqual(game.evaluate(DATABASES), [KEPT_FOLDER])


if __name__ == "__main__":
    unittest.main()

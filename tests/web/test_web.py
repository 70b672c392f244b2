"""The browser build in Debian's Chromium, headless: the page, its picture
beside the desktop's, whole games, the "Thanks for playing" page and the
settings kept in the browser.

The environment says where everything is: QUORBELLINAX_SITE (the built site),
and for the desktop's picture to compare with, QUORBELLINAX_PROGRAM (the
desktop program on classic SDL 1.2) and QUORBELLINAX_FONT. The C library's
rand() differs under Emscripten, so the mazes are read, never compared with the
desktop's.
"""

import json
import os
import shutil
import tempfile
import time
import unittest

from web_driver import Browser, BrowserGame

import game_driver as driver  # noqa: E402  (on the path through web_driver)
from game_driver import is_menu, is_won, menu_selection, read_maze  # noqa: E402
from test_e2e import DEFAULT_SETTINGS, LCD_START, TV_START, assert_perfect_maze, hold_right_on_the_width, move_picture, picture_offset, play_the_widened_maze, settings, wait_for_offset  # noqa: E402

SITE = os.environ.get("QUORBELLINAX_SITE", "")
PROGRAM = os.environ.get("QUORBELLINAX_PROGRAM", "")
FONT = os.environ.get("QUORBELLINAX_FONT", "")

KEPT_SETTINGS = "new TextDecoder().decode(Module.FS.readFile('/kept/settings.dat'))"


def desktop_menu_picture():
    """The desktop program's first picture, on classic SDL 1.2 in an X server."""
    folder = driver.prepare_folder(PROGRAM, FONT, tempfile.mkdtemp(prefix="quorbellinax-web-"))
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

    def setUp(self):
        self.assertTrue(os.path.isfile(os.path.join(SITE, "index.html")), "QUORBELLINAX_SITE must name the built site")
        self.browser = Browser(SITE)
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
        self.assertTrue(game.evaluate("document.getElementById('screen').hidden"))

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
        game = self.open(tv=True)
        reference = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        self.quit_to_thanks(game)
        # The player's own file, with a volume other than the default: the
        # game reads it after the reload (the picture shows where the file
        # says) and writes the same volume back when it quits.
        kept = "Volume=77\nStartScreenX=31\nStartScreenY=27\n"
        game.evaluate("Module.FS.writeFile('/kept/settings.dat', %s); Module.keepSettings()" % json.dumps(kept))
        game.reload()
        wait_for_offset(game, reference, (31, 27))
        self.quit_to_thanks(game, (31, 27))
        self.assertEqual(game.evaluate(KEPT_SETTINGS), kept)


if __name__ == "__main__":
    unittest.main()

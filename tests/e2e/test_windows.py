"""The Windows program under Wine in a virtual X server, played with real key
presses and judged against the Linux build: the same messages, the same
pictures at 16-bit colour, the same button rules and the same settings file.

Run by scripts/windows.sh. The environment says where things are:
QUORBELLINAX_WINDOWS_PROGRAM (quorbellinax.exe), QUORBELLINAX_PROGRAM (the
Linux build, whose pictures are the reference), QUORBELLINAX_FONT and
WINEPREFIX (a Wine prefix made fresh for the run).
"""

import os
import random
import shutil
import subprocess
import sys
import time
import unittest

import game_driver as driver
from game_driver import Game, XServer, is_menu
from test_e2e import (
    DEFAULT_SETTINGS,
    FONT,
    LCD_START,
    TV_START,
    GameTestCase,
    move_picture,
    picture_offset,
    scaled_picture_at,
    settings,
    wait_for_offset,
    widen_by_holding_right,
)

WINDOWS_PROGRAM = os.environ.get("QUORBELLINAX_WINDOWS_PROGRAM", "")
# A test program that saves the settings over and over (tests/windows/).
SETTINGS_SAVER = os.environ.get("QUORBELLINAX_SETTINGS_SAVER", "")

WINE_ENVIRONMENT = {
    "WINEDEBUG": "-all",
    # No Mono or Gecko installer is asked for.
    "WINEDLLOVERRIDES": "mscoree,mshtml=",
}


def windows_lines(text):
    """The messages as Windows's C library writes text: each line ends in CR LF."""
    return text.replace("\n", "\r\n")


def at_16_bits(picture):
    """The picture as the game's 16-bit pixels: X11 widens a 5-bit 31 to 248
    where Windows widens it to 255, so only the bits the game drew are kept."""
    masks = bytes((0xF8, 0xFC, 0xF8)) * (picture.width * picture.height)
    rgb = bytes(value & mask for value, mask in zip(picture.rgb, masks))
    return driver.Picture(picture.width, picture.height, rgb)


class WindowsTestCase(GameTestCase):
    def setUp(self):
        super().setUp()
        self.assertTrue(os.path.isfile(WINDOWS_PROGRAM),
                        "QUORBELLINAX_WINDOWS_PROGRAM must name quorbellinax.exe")
        self.assertTrue(os.path.isdir(os.environ.get("WINEPREFIX", "")),
                        "WINEPREFIX must name a Wine prefix")

    def windows_folder(self, name="windows"):
        folder = os.path.join(self.workspace, name)
        os.makedirs(folder)
        shutil.copy2(WINDOWS_PROGRAM, os.path.join(folder, "quorbellinax.exe"))
        shutil.copy2(FONT, os.path.join(folder, "font.ttf"))
        return folder

    def launch_windows(self, folder, xserver=None, tv=False, environment=None):
        if xserver is None:
            xserver = XServer()
            self.addCleanup(xserver.close)
        game = Game(xserver, folder, tv=tv, command_prefix=["wine"], program="quorbellinax.exe",
                    environment=dict(WINE_ENVIRONMENT, **(environment or {})))
        self.addCleanup(game.close)
        game.find_window()
        return game

    def reference_menu(self):
        """The Linux build's first picture, at 16 bits."""
        game = self.start(self.folder("linux"))
        menu = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        self.quit_from_menu(game)
        return at_16_bits(menu)


class StartTest(WindowsTestCase):
    def test_start_messages_and_the_first_picture_on_the_lcd_and_the_tv(self):
        reference = self.reference_menu()
        cases = [
            # (output, GP2X_TVOUT, window size, picture offset, start-up messages)
            ("LCD", False, (320, 240), (0, 0), LCD_START),
            ("TV", True, (360, 288), (20, 24), TV_START),
        ]
        for name, tv, size, offset, text in cases:
            with self.subTest(name):
                game = self.launch_windows(self.windows_folder(name), tv=tv)
                game.wait_for("the title menu", is_menu, offset=offset)
                window = at_16_bits(game.screenshot())
                self.assertEqual((window.width, window.height), size)
                self.assertEqual(picture_offset(window, reference), offset)
                self.quit_from_menu(game)
                self.assertEqual(game.stdout(), windows_lines(text))

    def test_the_window_is_scaled_to_the_screen_and_full_screen_centres_the_picture(self):
        reference = self.reference_menu()
        screen = (1920, 1080)
        xserver = XServer(screen)
        self.addCleanup(xserver.close)
        game = self.launch_windows(self.windows_folder(), xserver,
                                   environment={"QUORBELLINAX_SCALE": None})
        # Three times the picture is the most that takes at most 80% of the screen.
        window = game.wait_for("the scaled menu", lambda w: is_menu(w.reduce(3)) and w,
                               whole_window=True)
        self.assertEqual((window.width, window.height), (960, 720))
        self.assertTrue(scaled_picture_at(at_16_bits(window), reference, 3, 0, 0))

        # Full screen (F11, and Alt+Enter back): four times, the most that
        # fits, centred on black.
        game.tap("F11")
        deadline = time.monotonic() + driver.SCREEN_TIMEOUT
        while not scaled_picture_at(at_16_bits(xserver.screenshot()), reference, 4, 320, 60):
            self.assertLess(time.monotonic(), deadline, "the full-screen menu never showed")
            time.sleep(0.1)
        game.tap("alt+Return")
        game.wait_for("the window again", lambda w: w.width == 960 and w.height == 720,
                      whole_window=True)
        game.tap("Escape")
        self.assertEqual(game.wait_exit(), 0)


class PlayTest(WindowsTestCase):
    def test_holding_right_widens_the_maze_at_one_step_per_100_ms(self):
        game = self.launch_windows(self.windows_folder())
        widen_by_holding_right(self, game)
        game.leave_to_menu()
        self.quit_from_menu(game)
        self.assertEqual(game.stdout(), windows_lines(LCD_START))


class SettingsTest(WindowsTestCase):
    def test_the_settings_file_is_written_rewritten_and_kept(self):
        folder = self.windows_folder()
        game = self.launch_windows(folder)
        reference = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        self.quit_from_menu(game)
        self.assertEqual(self.read(folder, "settings.dat"), DEFAULT_SETTINGS)

        # A second run replaces the file: Shift+Left moves the TV picture by 2.
        game = self.launch_windows(folder, tv=True)
        wait_for_offset(game, reference, (20, 24))
        moved = move_picture(game, reference, ["Left"], (20, 24))
        self.quit_from_menu(game, moved)
        self.assertEqual(self.read(folder, "settings.dat"), settings(18, 24))
        self.assertEqual(sorted(os.listdir(folder)), ["font.ttf", "quorbellinax.exe", "settings.dat"])

        # A run on the LCD keeps the TV position.
        game = self.launch_windows(folder)
        game.wait_for("the title menu", is_menu)
        self.quit_from_menu(game)
        self.assertEqual(self.read(folder, "settings.dat"), settings(18, 24))


class ConcurrentSavesTest(WindowsTestCase):
    """Two games ending together save into the same folder at once, and one of
    them may be killed half-way: the file still holds one whole save."""

    ROUNDS = 25

    @staticmethod
    def saved(n):
        return "Volume=%d\nStartScreenX=%d\nStartScreenY=%d\n" % (n, 3 * n, -n)

    def start_saver(self, folder, first, xserver):
        # With a display, as the games have: the first Wine program sets up
        # the desktop that later ones share for a while, and one without a
        # display would leave the next tests' games without windows.
        saver = subprocess.Popen(["wine", "settings_saver.exe", str(first)], cwd=folder,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 env=dict(os.environ, DISPLAY=xserver.display, **WINE_ENVIRONMENT))
        self.addCleanup(self.stop, saver)
        self.assertEqual(saver.stdout.readline(), b"saving\r\n")
        return saver

    @staticmethod
    def stop(saver):
        if saver.poll() is None:
            saver.kill()
            saver.wait()
        saver.stdout.close()

    def test_two_saves_at_once_leave_one_whole_file(self):
        self.assertTrue(os.path.isfile(SETTINGS_SAVER),
                        "QUORBELLINAX_SETTINGS_SAVER must name settings_saver.exe")
        folder = self.windows_folder()
        shutil.copy2(SETTINGS_SAVER, folder)
        xserver = XServer()
        self.addCleanup(xserver.close)
        self.start_saver(folder, 1, xserver)
        chooser = random.Random(20261215)
        seen = set()
        for round_ in range(1, self.ROUNDS + 1):
            killed = self.start_saver(folder, round_ * 1000000, xserver)
            time.sleep(chooser.uniform(0, 0.2))
            self.stop(killed)
            now = self.read(folder, "settings.dat")
            number = now.split("\n")[0][len("Volume="):] if now.startswith("Volume=") else ""
            whole = number.lstrip("-").isdigit() and now == self.saved(int(number))
            self.assertTrue(whole, "after kill %d the file holds %r" % (round_, now))
            seen.add(now)
        # The savers must have been saving while they were killed, or nothing was tested.
        self.assertGreater(len(seen), 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv)

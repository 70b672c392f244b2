"""The Windows program under Wine in a virtual X server, played with real key
presses and judged against the Linux build: the same messages, the same
pictures at 16-bit colour, the same button rules and the same settings file.

Run by packaging/windows/build.sh. The environment says where things are:
QUORBELLINAX_WINDOWS_PROGRAM (quorbellinax.exe, with SDL.dll beside it),
QUORBELLINAX_WINDOWS_TESTS (the Windows test programs), QUORBELLINAX_PROGRAM
(the Linux build, whose pictures are the reference), QUORBELLINAX_FONT
(tests/inputs.py) and WINEPREFIX (a Wine prefix made fresh for the run).
"""

import os
import random
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest

from scripts.lib import draw_icon  # the icon's one drawing, from the source tree
from tests import inputs
from tests.e2e import game_driver as driver
from tests.e2e.game_driver import Game, XServer, is_menu
from tests.e2e.test_e2e import (
    DEFAULT_SETTINGS,
    LCD_START,
    SOURCE_DIR,
    TV_START,
    GameTestCase,
    move_picture,
    picture_offset,
    scaled_picture_at,
    settings,
    wait_for_offset,
    widen_by_holding_right,
)

WRESTOOL = "/usr/bin/wrestool"

WINE_ENVIRONMENT = {
    "WINEDEBUG": "-all",
    # No Mono or Gecko installer is asked for.
    "WINEDLLOVERRIDES": "mscoree,mshtml=",
}


def windows_lines(text):
    """The messages as Windows's C library writes text: each line ends in CR LF."""
    return text.replace("\n", "\r\n")


def test_program(name):
    """One of the test programs of tests/windows/."""
    return os.path.join(inputs.windows_tests(), name + ".exe")


def project_version():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as f:
        return re.search(r"project\(quorbellinax VERSION ([0-9.]+)", f.read()).group(1)


def copyright_line():
    with open(os.path.join(SOURCE_DIR, "LICENSE")) as f:
        return next(line.strip() for line in f if line.startswith("Copyright"))


def at_16_bits(picture):
    """The picture as the game's 16-bit pixels: X11 widens a 5-bit 31 to 248
    where Windows widens it to 255, so only the bits the game drew are kept."""
    masks = bytes((0xF8, 0xFC, 0xF8)) * (picture.width * picture.height)
    rgb = bytes(value & mask for value, mask in zip(picture.rgb, masks))
    return driver.Picture(picture.width, picture.height, rgb)


class WindowsTestCase(GameTestCase):
    def setUp(self):
        super().setUp()
        self.assertTrue(os.path.isfile(inputs.windows_program()),
                        "QUORBELLINAX_WINDOWS_PROGRAM must name quorbellinax.exe")
        self.assertTrue(os.path.isdir(os.environ.get("WINEPREFIX", "")),
                        "WINEPREFIX must name a Wine prefix")

    def windows_folder(self, name="windows"):
        folder = os.path.join(self.workspace, name)
        os.makedirs(folder)
        shutil.copy2(inputs.windows_program(), os.path.join(folder, "quorbellinax.exe"))
        shutil.copy2(os.path.join(os.path.dirname(inputs.windows_program()), "SDL.dll"), folder)
        shutil.copy2(inputs.font(), os.path.join(folder, "font.ttf"))
        return folder

    def run_test_program(self, name, arguments, folder, xserver):
        """One of the Windows test programs, started under Wine on the game's display."""
        program = subprocess.Popen(["wine", test_program(name)] + list(arguments), cwd=folder,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   env=dict(os.environ, DISPLAY=xserver.display,
                                            **WINE_ENVIRONMENT))
        self.addCleanup(self.stop_program, program)
        return program

    @staticmethod
    def stop_program(program):
        if program.poll() is None:
            program.kill()
            program.wait()
        program.stdout.close()

    def launch_windows(self, folder, xserver=None, tv=False, environment=None, find_window=True):
        if xserver is None:
            xserver = XServer()
            self.addCleanup(xserver.close)
        game = Game(xserver, folder, tv=tv, command_prefix=["wine"], program="quorbellinax.exe",
                    environment=dict(WINE_ENVIRONMENT, **(environment or {})))
        self.addCleanup(game.close)
        if find_window:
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
        # Wine's own 96 DPI, and 144 DPI: Windows at 150 %. Each on a display
        # of its own, closed after it.
        for dpi in (None, 144):
            with self.subTest(dpi=dpi or 96), XServer((1920, 1080)) as xserver:
                self.wait_for_wine_to_end()
                if dpi:
                    self.set_dpi(dpi, xserver)
                game = self.launch_windows(self.windows_folder("dpi-%s" % dpi), xserver,
                                           environment={"QUORBELLINAX_SCALE": None})
                try:
                    self.check_scaled_window(game, reference, xserver)
                finally:
                    game.close()
                    if dpi:
                        self.set_dpi(None, xserver)

    def check_scaled_window(self, game, reference, xserver):
        # Three times the picture is the most that takes at most 80% of the
        # screen's real 1920x1080 (not the 1280x720 that Windows at 150 % tells
        # a program unaware of the display's scale).
        # (A frame caught half drawn on a busy machine is waited past.)
        window = game.wait_for(
            "the menu three times larger",
            lambda w: scaled_picture_at(at_16_bits(w), reference, 3, 0, 0) and w,
            whole_window=True)
        self.assertEqual((window.width, window.height), (960, 720))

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

    @staticmethod
    def wait_for_wine_to_end():
        """Wine's desktop keeps the screen size of the display it started on
        for as long as any Wine program runs, and clips the windows of the
        next to it: a screen of another size needs a Wine started afresh."""
        subprocess.run(["wineserver", "-w"], env=dict(os.environ, **WINE_ENVIRONMENT),
                       timeout=driver.EXIT_TIMEOUT, check=True)

    DPI_KEY = r"HKCU\Control Panel\Desktop"

    def set_dpi(self, dpi, xserver):
        """Wine's display scale, or its own again when None. Set from a program
        on the display, as every Wine program here is (see start_saver). On a
        busy machine `wine reg` can fail once; deleting a value already gone
        fails too, which is what a delete is for."""
        command = ["wine", "reg"]
        if dpi is None:
            command += ["delete", self.DPI_KEY, "/v", "LogPixels", "/f"]
        else:
            command += ["add", self.DPI_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"]
        environment = dict(os.environ, DISPLAY=xserver.display, **WINE_ENVIRONMENT)
        for _ in range(3):
            result = subprocess.run(command, env=environment, capture_output=True, text=True)
            if self.dpi_setting(environment) == (str(dpi) if dpi else None):
                return
            time.sleep(1)
        self.fail("wine reg %s LogPixels failed: %s%s" % (command[2], result.stdout, result.stderr))

    def dpi_setting(self, environment):
        """The LogPixels value Wine holds, as `reg query` prints it in decimal, or None."""
        result = subprocess.run(["wine", "reg", "query", self.DPI_KEY, "/v", "LogPixels"],
                                env=environment, capture_output=True, text=True)
        if result.returncode != 0:
            return None
        value = result.stdout.split()[-1]
        return str(int(value, 16)) if value.startswith("0x") else value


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
        self.assertEqual(sorted(os.listdir(folder)),
                         ["SDL.dll", "font.ttf", "quorbellinax.exe", "settings.dat"])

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
        saver = self.run_test_program("settings_saver", [str(first)], folder, xserver)
        self.assertEqual(saver.stdout.readline(), b"saving\r\n")
        return saver

    def test_two_saves_at_once_leave_one_whole_file(self):
        self.assertTrue(os.path.isfile(test_program("settings_saver")),
                        "QUORBELLINAX_WINDOWS_TESTS must hold settings_saver.exe")
        folder = self.windows_folder()
        xserver = XServer()
        self.addCleanup(xserver.close)
        self.start_saver(folder, 1, xserver)
        chooser = random.Random(20261215)
        seen = set()
        for round_ in range(1, self.ROUNDS + 1):
            killed = self.start_saver(folder, round_ * 1000000, xserver)
            time.sleep(chooser.uniform(0, 0.2))
            self.stop_program(killed)
            now = self.read(folder, "settings.dat")
            number = now.split("\n")[0][len("Volume="):] if now.startswith("Volume=") else ""
            whole = number.lstrip("-").isdigit() and now == self.saved(int(number))
            self.assertTrue(whole, "after kill %d the file holds %r" % (round_, now))
            seen.add(now)
        # The savers must have been saving while they were killed, or nothing was tested.
        self.assertGreater(len(seen), 1)


class ResourcesTest(unittest.TestCase):
    """What Windows reads from the program itself: its manifest, its icon and
    its version, read back with icoutils' wrestool."""

    def resource(self, kind, name=None):
        command = [WRESTOOL, "--extract", "--raw", "--type=%d" % kind]
        if name is not None:
            command.append("--name=%d" % name)
        return subprocess.run(command + [inputs.windows_program()], capture_output=True,
                              check=True).stdout

    def test_the_manifest_declares_the_display_scale_and_the_windows_versions(self):
        manifest = self.resource(24).decode("utf-8")
        for expected in (
            ">PerMonitorV2</dpiAwareness>",
            ">true</dpiAware>",
            'level="asInvoker"',
            # Windows 10 and 11, 8.1, 8 and 7.
            "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
            "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
            "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        ):
            self.assertIn(expected, manifest)

    def test_the_version_block_carries_the_projects_version_and_makers(self):
        block = self.resource(16)
        version = [int(part) for part in project_version().split(".")]
        # VS_FIXEDFILEINFO: its signature, then the file and product versions.
        fixed = block.index(struct.pack("<I", 0xFEEF04BD))
        words = struct.unpack_from("<IIIIII", block, fixed)
        file_version = [words[2] >> 16, words[2] & 0xFFFF, words[3] >> 16]
        product_version = [words[4] >> 16, words[4] & 0xFFFF, words[5] >> 16]
        self.assertEqual((file_version, product_version), (version, version))
        text = block.decode("utf-16-le", errors="replace")
        for name, value in (
            ("ProductName", "QUORBELLINAX"),
            ("CompanyName", "QX Crew"),
            ("ProductVersion", project_version()),
            ("FileVersion", project_version()),
            ("LegalCopyright", copyright_line()),
            ("Comments", "MIT License"),
            ("OriginalFilename", "quorbellinax.exe"),
        ):
            with self.subTest(name):
                self.assertRegex(text, re.escape(name) + "\0+" + re.escape(value) + "\0")

    def test_the_icon_is_the_games_drawing_at_every_size(self):
        # The icon file the build drew: its directory, then the images.
        drawn = draw_icon.ico_bytes()
        count = struct.unpack_from("<H", drawn, 4)[0]
        images = {}
        for index in range(count):
            width, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", drawn,
                                                                    6 + 16 * index)
            images[width or 256] = drawn[offset:offset + size]
        self.assertEqual(sorted(images), [16, 24, 32, 48, 256])
        # The group lists each size with the number of its icon resource.
        group = self.resource(14)
        entries = struct.unpack_from("<H", group, 4)[0]
        in_program = {}
        for index in range(entries):
            width, _, _, _, _, _, _, number = struct.unpack_from("<BBBBHHIH", group,
                                                                 6 + 14 * index)
            in_program[width or 256] = self.resource(3, number)
        self.assertEqual(sorted(in_program), sorted(images))
        for size in sorted(images):
            with self.subTest(size=size):
                self.assertEqual(in_program[size], images[size])


class HeldFileTest(WindowsTestCase):
    """Another program (a virus scanner, the search indexer) holds settings.dat
    open, without the delete share, while the game saves."""

    def quit_while_held(self, hold_ms):
        """A run on the TV stand-in moves the picture and quits while the file
        is held for `hold_ms` (not at all when None); returns the folder, the
        game's status, how long it took to end after Escape, and whether the
        holder still held the file then."""
        folder = self.windows_folder("held-%s" % hold_ms)
        with open(os.path.join(folder, "settings.dat"), "w", newline="") as f:
            f.write(DEFAULT_SETTINGS)
        game = self.launch_windows(folder, tv=True)
        reference = game.wait_for("the title menu", lambda p: is_menu(p) and p, offset=(20, 24))
        moved = move_picture(game, reference, ["Left"], (20, 24))
        holder = None
        if hold_ms is not None:
            holder = self.run_test_program("file_holder", ["settings.dat", str(hold_ms)], folder,
                                           game.xserver)
            self.assertEqual(holder.stdout.readline(), b"holding\r\n")
        game.wait_for("the title menu", is_menu, offset=moved)
        started = time.monotonic()
        game.tap("Escape")
        status = game.wait_exit()
        seconds = time.monotonic() - started
        return folder, status, seconds, holder is not None and holder.poll() is None

    def test_a_short_hold_is_waited_out_and_the_new_settings_are_saved(self):
        folder, status, _, _ = self.quit_while_held(500)
        self.assertEqual(status, 0)
        self.assertEqual(self.read(folder, "settings.dat"), settings(18, 24))

    def test_a_long_hold_is_given_up_after_2_s_and_the_old_file_kept_whole(self):
        _, _, unheld_seconds, _ = self.quit_while_held(None)
        folder, status, seconds, still_held = self.quit_while_held(5000)
        self.assertEqual(status, 0)
        self.assertEqual(self.read(folder, "settings.dat"), DEFAULT_SETTINGS)
        # The game gave up while the file was still held, after two seconds
        # of waiting on the clock: not the six that counting 5 ms sleeps at
        # Windows' 15.6 ms timer would take, nor none at all.
        self.assertTrue(still_held, "the game waited for the whole hold")
        self.assertGreaterEqual(seconds - unheld_seconds, 1.5)
        self.assertEqual(sorted(os.listdir(folder)),
                         ["SDL.dll", "font.ttf", "quorbellinax.exe", "settings.dat"])


class EndingTest(WindowsTestCase):
    def test_alt_f4_and_the_close_button_end_the_game_with_its_settings_saved(self):
        cases = [
            ("Alt+F4", lambda game: game.tap("alt+F4")),
            ("the close button", lambda game: game.close_window()),
        ]
        for name, close in cases:
            with self.subTest(name):
                folder = self.windows_folder(name.replace(" ", "-"))
                game = self.launch_windows(folder)
                game.wait_for("the title menu", is_menu)
                close(game)
                # A message box would keep the game from ending.
                self.assertEqual(game.wait_exit(), 0)
                self.assertEqual(self.read(folder, "settings.dat"), DEFAULT_SETTINGS)
                self.assertEqual(game.stdout(), windows_lines(LCD_START))

    def window_list(self, xserver):
        lister = self.run_test_program("window_list", [], self.workspace, xserver)
        lines = lister.stdout.read().decode("latin-1").splitlines()
        lister.wait()
        return [line.split("\t") for line in lines]

    def test_a_missing_font_shows_the_lines_in_a_message_box_and_ends_with_status_0(self):
        folder = self.windows_folder()
        os.remove(os.path.join(folder, "font.ttf"))
        game = self.launch_windows(folder, find_window=False)
        xserver = game.xserver
        expected = LCD_START.replace("Succesfully Loaded fonts\n", "Failed to Load fonts\n")
        deadline = time.monotonic() + driver.SCREEN_TIMEOUT
        boxes = []
        while not boxes:
            self.assertIsNone(game.process.poll(), "the game ended without a message box")
            self.assertLess(time.monotonic(), deadline, "no message box showed")
            boxes = [window for window in self.window_list(xserver)
                     if window[:2] == ["#32770", "QUORBELLINAX"]]
            time.sleep(0.2)
        self.assertIn(expected.replace("\n", "\\n"), boxes[0][2:])
        # The player's OK.
        self.run_test_program("window_list", ["--close", "QUORBELLINAX"], self.workspace,
                              xserver).wait()
        self.assertEqual(game.wait_exit(), 0)
        # Standard output is the same, line for line.
        self.assertEqual(game.stdout(), windows_lines(expected))


class LibraryTest(WindowsTestCase):
    def test_the_program_says_which_library_is_missing(self):
        folder = self.windows_folder()
        os.remove(os.path.join(folder, "SDL.dll"))
        # Wine says it among its error messages, where Windows shows a box.
        game = self.launch_windows(folder, environment={"WINEDEBUG": "err+module"},
                                   find_window=False)
        self.assertNotEqual(game.wait_exit(), 0)
        self.assertRegex(game.stderr(), r"Library SDL\.dll .*not found")
        self.assertEqual(game.stdout(), "")


if __name__ == "__main__":
    unittest.main(argv=sys.argv)

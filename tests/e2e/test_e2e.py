"""End-to-end tests: the built program in a virtual X server, played with real
key presses and judged by its screenshots, its output, its exit status and the
files it leaves.

Run by CTest, one test case per CTest test; `python3 -m tests.e2e.test_e2e
--list` names them. The environment says where the program is:
QUORBELLINAX_PROGRAM (the built program), QUORBELLINAX_FONT (its font),
QUORBELLINAX_BUILD_DIR (the build folder) and QUORBELLINAX_VERSION, for the
install test (tests/inputs.py).
"""

import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from tests import inputs
from tests.e2e import game_driver as driver
from tests.e2e.game_driver import Game, XServer, is_menu, is_won, menu_selection, read_maze


def start_text(width, height):
    return (
        "SDL Succesfully initialized\n"
        "Succesfully Set %dx%dx16\n"
        "Succesfully Created Buffer\n"
        "Audio Succesfully initialised!\n"
        "Succesfully initialized TTF\n"
        "Succesfully Loaded fonts\n" % (width, height)
    )


LCD_START = start_text(320, 240)
TV_START = start_text(360, 288)
DEFAULT_SETTINGS = "Volume=128\nStartScreenX=20\nStartScreenY=24\n"


def settings(x, y):
    return "Volume=128\nStartScreenX=%d\nStartScreenY=%d\n" % (x, y)


def picture_offset(window, reference):
    """Where the 320x240 `reference` picture sits in the window picture, with
    nothing lit around it; None when the window shows anything else."""
    box, ref_box = window.lit_box(), reference.lit_box()
    if box is None or box[2:] != ref_box[2:]:
        return None
    x, y = box[0] - ref_box[0], box[1] - ref_box[1]
    if x < 0 or y < 0 or x + 320 > window.width or y + 240 > window.height:
        return None
    if window.crop(x, y, 320, 240).rgb != reference.rgb:
        return None
    return x, y


def wait_for_offset(game, reference, offset):
    """Waits until the window shows `reference` at `offset` in a black frame."""
    game.wait_for(
        "the picture at %s" % (offset,),
        lambda window: picture_offset(window, reference) == offset,
        whole_window=True,
    )


def move_picture(game, reference, taps, start):
    """Holds Shift and taps the arrows; each release moves the picture by 2."""
    steps = {"Left": (-2, 0), "Right": (2, 0), "Up": (0, -2), "Down": (0, 2)}
    offset = start
    game.key_down("Shift_L")
    for key in taps:
        game.tap(key)
        offset = (offset[0] + steps[key][0], offset[1] + steps[key][1])
        wait_for_offset(game, reference, offset)
    game.key_up("Shift_L")
    return offset


def assert_perfect_maze(test, maze):
    """What a player can check by eye: one way between any two cells, the
    entrance and the exit open, the border closed."""
    cells = maze.width * maze.height
    test.assertEqual(maze.passages(), cells - 1)
    test.assertEqual(len(maze.reachable((0, 0))), cells)
    test.assertNotIn("top", maze.walls[(0, 0)])
    test.assertNotIn("bottom", maze.walls[(maze.width - 1, maze.height - 1)])
    for col in range(maze.width):
        test.assertEqual(col == 0, "top" not in maze.walls[(col, 0)], col)
    for row in range(maze.height):
        test.assertIn("left", maze.walls[(0, row)])
        test.assertIn("right", maze.walls[(maze.width - 1, row)])


class GameTestCase(unittest.TestCase):
    """A fresh workspace for every test and a virtual X server for every run
of the game."""

    def setUp(self):
        self.assertTrue(os.path.isfile(inputs.program()), "QUORBELLINAX_PROGRAM must name the built program")
        self.assertTrue(os.path.isfile(inputs.font()), "QUORBELLINAX_FONT must name the font")
        self.workspace = tempfile.mkdtemp(prefix="quorbellinax-e2e-")
        self.addCleanup(self._remove_workspace)

    def _remove_workspace(self):
        for root, dirs, _ in os.walk(self.workspace):
            for name in dirs:
                os.chmod(os.path.join(root, name), 0o755)
        shutil.rmtree(self.workspace, ignore_errors=True)

    def folder(self, name="game", font=True):
        return driver.prepare_folder(inputs.program(), inputs.font() if font else None, os.path.join(self.workspace, name))

    def launch(self, folder, tv=False, **options):
        xserver = XServer()
        self.addCleanup(xserver.close)
        game = Game(xserver, folder, tv=tv, **options)
        self.addCleanup(game.close)
        return game

    def start(self, folder, tv=False, **options):
        game = self.launch(folder, tv=tv, **options)
        game.find_window()
        return game

    def quit_from_menu(self, game, offset=None):
        """Escape on the menu ends the program; it must end with status 0."""
        game.wait_for("the title menu", is_menu, offset=offset)
        game.tap("Escape")
        self.assertEqual(game.wait_exit(), 0)


    def read(self, folder, name):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            return None
        with open(path) as f:
            return f.read()


class StartupTest(GameTestCase):
    def test_start_messages_and_the_first_picture_on_the_lcd_and_the_tv(self):
        reference = None
        cases = [
            # (output, GP2X_TVOUT, window size, picture offset, start-up messages)
            ("LCD", False, (320, 240), (0, 0), LCD_START),
            ("TV", True, (360, 288), (20, 24), TV_START),
        ]
        for name, tv, size, offset, text in cases:
            with self.subTest(name):
                folder = self.folder(name)
                game = self.start(folder, tv=tv)
                game.wait_for("the title menu", is_menu, offset=offset)
                window = game.screenshot()
                self.assertEqual((window.width, window.height), size)
                picture = game.view(window, offset)
                if reference is None:
                    reference = picture
                    # The menu's first picture: the title, the four items with
                    # "Play" highlighted, and the credits.
                    self.assertEqual(menu_selection(picture), 1)
                    self.assertEqual(len(picture.lit_row_runs()), 4)
                    # The driver reads the same pixels as ImageMagick's import.
                    self.assertEqual(game.import_screenshot().rgb, window.rgb)
                self.assertEqual(picture_offset(window, reference), offset)
                self.quit_from_menu(game)
                self.assertEqual(game.stdout(), text)
                self.assertEqual(game.stderr(), "")


def hold_right_on_the_width(game):
    """Holds Right on the menu's width for about a second."""
    game.wait_for("the title menu", is_menu)
    game.tap("Down")
    game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
    before = game.view()
    game.tap("Right", seconds=1.0)
    game.wait_for("the width changed", lambda p: menu_selection(p) == 2 and p.rgb != before.rgb)


def play_the_widened_maze(test, game, narrowest, widest):
    """Starts a game from the menu: a perfect maze 10 high, between the given
    widths, with the player in its bottom-right cell."""
    game.tap("Up")
    game.wait_for("Play selected", lambda p: menu_selection(p) == 1)
    game.tap("Return")
    maze = game.wait_for("a maze", read_maze)
    test.assertGreaterEqual(maze.width, narrowest)
    test.assertLessEqual(maze.width, widest)
    test.assertEqual(maze.height, 10)
    test.assertEqual(maze.player, (maze.width - 1, 9))
    assert_perfect_maze(test, maze)


def widen_by_holding_right(test, game):
    """Holds Right on the menu's width for about a second and starts a game;
    the maze must be wider by one cell per 100 ms held."""
    hold_right_on_the_width(game)
    play_the_widened_maze(test, game, 15, 25)


class MenuTest(GameTestCase):
    def test_holding_right_on_the_width_widens_the_next_maze(self):
        game = self.start(self.folder())
        widen_by_holding_right(self, game)
        game.leave_to_menu()
        # Every visit to the menu starts on "Play".
        self.assertEqual(menu_selection(game.view()), 1)
        self.quit_from_menu(game)


class GameTest(GameTestCase):
    def test_a_whole_game_from_the_menu_to_the_win_screen_and_out(self):
        folder = self.folder()
        game = self.start(folder)
        maze = game.start_from_menu()
        self.assertEqual((maze.width, maze.height, maze.player), (10, 10, (9, 9)))
        assert_perfect_maze(self, maze)

        won = game.solve(maze)
        self.assertTrue(is_won(won))
        text_lines = won.lit_row_runs()
        self.assertEqual(len(text_lines), 3)
        # Three lines one line skip apart, starting at (75, 95).
        self.assertEqual(text_lines[1][0] - text_lines[0][0], text_lines[2][0] - text_lines[1][0])
        self.assertLess(abs(won.lit_box()[0] - 75), 5)
        self.assertLess(abs(won.lit_box()[1] - 95), 10)

        game.tap("Return")
        next_maze = game.wait_for("the next maze", read_maze)
        self.assertEqual((next_maze.width, next_maze.height), (10, 10))
        self.assertEqual(next_maze.player, (9, 9))
        assert_perfect_maze(self, next_maze)

        game.leave_to_menu()
        self.quit_from_menu(game)
        self.assertEqual(game.stdout(), LCD_START)
        self.assertEqual(self.read(folder, "settings.dat"), DEFAULT_SETTINGS)


class SettingsTest(GameTestCase):
    def test_the_tv_picture_position_is_saved_and_survives_lcd_runs(self):
        folder = self.folder()

        # A first run on the LCD writes the defaults; its menu is the reference.
        game = self.start(folder)
        reference = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        self.quit_from_menu(game)
        self.assertEqual(self.read(folder, "settings.dat"), DEFAULT_SETTINGS)

        game = self.start(folder, tv=True)
        wait_for_offset(game, reference, (20, 24))
        moved = move_picture(game, reference, ["Left", "Left", "Up"], (20, 24))
        self.assertEqual(moved, (16, 22))
        # The arrows still work the menu: Up on "Play" leaves it selected.
        self.assertEqual(menu_selection(game.view(offset=moved)), 1)
        self.quit_from_menu(game, moved)
        self.assertEqual(self.read(folder, "settings.dat"), settings(16, 22))

        game = self.start(folder, tv=True)
        wait_for_offset(game, reference, (16, 22))
        game.tap("Down")
        # Without Shift the arrows only move the selection.
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2, offset=(16, 22))
        game.tap("Up")
        wait_for_offset(game, reference, (16, 22))
        moved = move_picture(game, reference, ["Right"], (16, 22))
        self.quit_from_menu(game, moved)
        self.assertEqual(self.read(folder, "settings.dat"), settings(18, 22))

        game = self.start(folder)
        wait_for_offset(game, reference, (0, 0))
        self.quit_from_menu(game)
        self.assertEqual(self.read(folder, "settings.dat"), settings(18, 22))


class ShutdownTest(GameTestCase):
    def test_window_close_and_sigterm_leave_through_the_normal_shutdown(self):
        cases = [
            # (how the game is asked to end, on which screen)
            ("window close", "menu"),
            ("window close", "play"),
            ("SIGTERM", "menu"),
            ("SIGTERM", "play"),
        ]
        for how, where in cases:
            with self.subTest(how=how, where=where):
                folder = self.folder("%s-%s" % (how, where))
                game = self.start(folder)
                if where == "play":
                    game.start_from_menu()
                else:
                    game.wait_for("the title menu", is_menu)
                if how == "window close":
                    game.close_window()
                else:
                    game.send_signal(signal.SIGTERM)
                self.assertEqual(game.wait_exit(), 0)
                self.assertEqual(game.stdout(), LCD_START)
                self.assertEqual(game.stderr(), "")
                self.assertEqual(self.read(folder, "settings.dat"), DEFAULT_SETTINGS)


SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def drawn_icon(folder):
    """The game's 32x32 icon as the icon script draws it."""
    path = os.path.join(folder, "icon.png")
    subprocess.run(
        [sys.executable, os.path.join(SOURCE_DIR, "scripts", "lib", "draw_icon.py"), "png", "32", path],
        check=True,
    )
    ppm = subprocess.run([driver.CONVERT, path, "ppm:-"], check=True, capture_output=True).stdout
    return driver.Picture.from_ppm(ppm)


def scaled_picture_at(picture, reference, scale, x, y):
    """Whether `picture` shows the 320x240 `reference` at (x, y), each game
    pixel a sharp square of scale x scale, with nothing else lit around it."""
    width, height = 320 * scale, 240 * scale
    if x + width > picture.width or y + height > picture.height:
        return False
    shown = picture.crop(x, y, width, height)
    if shown.rgb != reference.enlarge(scale).rgb:
        return False
    box = reference.lit_box()
    scaled_box = (x + box[0] * scale, y + box[1] * scale, box[2] * scale, box[3] * scale)
    return picture.lit_box() == scaled_box


class DesktopWindowTest(GameTestCase):
    SCREEN = (1920, 1080)

    def wait_for_screen(self, game, what, test):
        deadline = time.monotonic() + driver.SCREEN_TIMEOUT
        while not test(game.xserver.screenshot()):
            if game.process.poll() is not None or time.monotonic() > deadline:
                raise driver.DriverError("the screen never showed %s" % what)
            time.sleep(0.05)

    def tap_until_screen(self, game, key, what, test):
        """Taps `key` until the screen passes `test`: on a busy machine a tap
        can come too early for a window that has just gone full screen."""
        deadline = time.monotonic() + driver.SCREEN_TIMEOUT
        while time.monotonic() < deadline:
            game.tap(key)
            settled = time.monotonic() + 1.0
            while time.monotonic() < settled:
                if test(game.xserver.screenshot()):
                    return
                time.sleep(0.05)
        raise driver.DriverError("the screen never showed %s" % what)

    def reference_menu(self):
        """The menu at the game's own size, as this library draws it."""
        game = self.start(self.folder("reference"))
        menu = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        self.quit_from_menu(game)
        return menu

    def test_the_window_has_the_games_title_and_icon(self):
        game = self.start(self.folder())
        game.wait_for("the title menu", is_menu)
        # find_window found it by its title, QUORBELLINAX.
        icon = game.window_icon()
        self.assertIsNotNone(icon, "the window has no icon")
        expected = drawn_icon(self.workspace)
        self.assertEqual((icon.width, icon.height), (32, 32))
        self.assertEqual(icon.rgb, expected.rgb)
        self.quit_from_menu(game)

    def test_the_window_is_scaled_and_full_screen_keeps_the_picture_whole(self):
        menu = self.reference_menu()
        xserver = XServer(self.SCREEN, window_manager=True)
        self.addCleanup(xserver.close)
        folder = self.folder()
        game = Game(xserver, folder, environment={"QUORBELLINAX_SCALE": None})
        self.addCleanup(game.close)
        game.find_window()
        # sdl12-compat scales the window to 80% of the screen at most and full
        # screen at the largest whole number that fits; classic SDL 1.2 shows
        # the picture at its own size in both.
        window_scale, full_scale = (3, 4) if game.runs_on_sdl12_compat() else (1, 1)
        in_window = lambda picture: picture.reduce(window_scale)
        full_x = (self.SCREEN[0] - 320 * full_scale) // 2
        full_y = (self.SCREEN[1] - 240 * full_scale) // 2

        window = game.wait_for("the scaled menu", lambda w: w.width == 320 * window_scale and w,
                               whole_window=True)
        self.assertEqual((window.width, window.height), (320 * window_scale, 240 * window_scale))
        game.wait_for("the menu", lambda w: scaled_picture_at(w, menu, window_scale, 0, 0),
                      whole_window=True)
        self.assertEqual(in_window(game.screenshot()).rgb, menu.rgb)

        game.tap("F11")
        self.wait_for_screen(game, "the full-screen menu",
                             lambda s: scaled_picture_at(s, menu, full_scale, full_x, full_y))
        # The game plays on in full screen: a maze, and the player moved (a
        # tap stretched by a busy machine may move it by more than one cell).
        full_size = (320 * full_scale, 240 * full_scale)
        on_screen = lambda s: s.crop(full_x, full_y, *full_size).reduce(full_scale)
        self.tap_until_screen(game, "Return", "a maze", lambda s: read_maze(on_screen(s)))
        maze = read_maze(on_screen(xserver.screenshot()))
        self.assertEqual((maze.width, maze.height, maze.player), (10, 10, (9, 9)))
        key = "Left" if "left" not in maze.walls[(9, 9)] else "Up"
        self.tap_until_screen(
            game, key, "the player moved",
            lambda s: driver.find_player(on_screen(s), 10, 10) not in (None, (9, 9)),
        )

        game.tap("F11")
        game.wait_for("the window again", lambda w: w.width == 320 * window_scale and w,
                      whole_window=True)

        def same_maze_played_on(window):
            shown = read_maze(in_window(window))
            return (
                shown is not None
                and shown.walls == maze.walls
                and shown.player != (9, 9)
                and scaled_picture_at(window, in_window(window), window_scale, 0, 0)
            )

        game.wait_for("the maze in the window", same_maze_played_on, whole_window=True)
        # Held until the menu shows, so that the release reaches the menu.
        game.key_down("Escape")
        game.wait_for("the menu", lambda w: is_menu(in_window(w)), whole_window=True)
        game.key_up("Escape")
        game.tap("Escape")
        self.assertEqual(game.wait_exit(), 0)
        self.assertEqual(game.stdout(), LCD_START)
        self.assertEqual(game.stderr(), "")
        self.assertEqual(self.read(folder, "settings.dat"), DEFAULT_SETTINGS)


    def test_a_handhelds_launcher_asks_for_full_screen_from_the_first_frame(self):
        # Today's handhelds show every window on the whole screen; their
        # launcher asks for full screen so that the picture is a whole-number
        # scale of the game's, centred on black, rather than stretched.
        menu = self.reference_menu()
        for screen, compat_scale in [((640, 480), 2), ((720, 720), 2)]:
            with self.subTest(screen=screen):
                xserver = XServer(screen, window_manager=True)
                self.addCleanup(xserver.close)
                folder = self.folder("full-screen-%dx%d" % screen)
                game = Game(xserver, folder, environment={"QUORBELLINAX_FULL_SCREEN": "1"})
                self.addCleanup(game.close)
                game.find_window()
                scale = compat_scale if game.runs_on_sdl12_compat() else 1
                x, y = (screen[0] - 320 * scale) // 2, (screen[1] - 240 * scale) // 2
                self.wait_for_screen(game, "the full-screen menu",
                                     lambda s: scaled_picture_at(s, menu, scale, x, y))
                game.tap("Escape")
                self.assertEqual(game.wait_exit(), 0)
                self.assertEqual(game.stdout(), LCD_START)
                self.assertEqual(game.stderr(), "")


class ClosedOutputTest(GameTestCase):
    def test_the_game_plays_on_when_the_reader_of_its_output_has_gone(self):
        # As in `quorbellinax | head -1`: the reader is gone before the start-up lines.
        folder = self.folder()
        reader, writer = os.pipe()
        os.close(reader)
        try:
            game = self.start(folder, stdout=writer)
        finally:
            os.close(writer)
        self.quit_from_menu(game)
        self.assertEqual(game.stderr(), "")
        self.assertEqual(self.read(folder, "settings.dat"), DEFAULT_SETTINGS)


def unprivileged_prefix():
    """As root, a command prefix that runs the game as the user nobody, for
    whom a folder without write permission really is unwritable."""
    if os.geteuid() != 0:
        return []
    nobody = pwd.getpwnam("nobody")
    return [
        "/usr/bin/setpriv",
        "--reuid=%d" % nobody.pw_uid,
        "--regid=%d" % nobody.pw_gid,
        "--clear-groups",
        "--",
    ]


class FailureTest(GameTestCase):
    def test_a_missing_font_ends_the_game_without_a_settings_file(self):
        folder = self.folder(font=False)
        game = self.launch(folder)
        self.assertEqual(game.wait_exit(), 0)
        self.assertEqual(
            game.stdout(), LCD_START.replace("Succesfully Loaded fonts\n", "Failed to Load fonts\n")
        )
        self.assertEqual(sorted(os.listdir(folder)), ["quorbellinax"])

    def test_the_game_plays_from_a_folder_it_cannot_write(self):
        cases = [
            # (settings file in the folder, its mode, TV output, where the
            # picture shows, the settings file afterwards)
            (None, None, False, (0, 0), None),
            (settings(30, 10), 0o644, True, (30, 10), settings(30, 10)),
            # A file the player may write is rewritten in place, the move kept.
            (settings(30, 10), 0o666, True, (30, 10), settings(28, 10)),
        ]
        reference = None
        for kept, mode, tv, offset, saved in cases:
            with self.subTest(settings=kept, mode=mode, tv=tv):
                folder = self.folder("unwritable-%s-%s" % (tv, mode))
                if kept is not None:
                    with open(os.path.join(folder, "settings.dat"), "w") as f:
                        f.write(kept)
                    os.chmod(os.path.join(folder, "settings.dat"), mode)
                os.chmod(self.workspace, 0o755)
                os.chmod(folder, 0o555)
                listing = sorted(os.listdir(folder))
                game = self.start(folder, tv=tv, command_prefix=unprivileged_prefix())
                if reference is None:
                    reference = game.wait_for("the title menu", lambda p: is_menu(p) and p)
                wait_for_offset(game, reference, offset)
                if tv:
                    game.key_down("Shift_L")
                    game.tap("Left")
                    offset = (offset[0] - 2, offset[1])
                    wait_for_offset(game, reference, offset)
                    game.key_up("Shift_L")
                game.tap("Return")
                self.assertEqual(game.wait_for("a maze", read_maze, offset=offset).width, 10)
                game.leave_to_menu(offset)
                self.quit_from_menu(game, offset)
                self.assertEqual(sorted(os.listdir(folder)), listing)
                self.assertEqual(self.read(folder, "settings.dat"), saved)

# What `cmake --install` puts in the SD-card folder.
CARD_FILES = [
    "LICENSE",
    "LICENSE-font.txt",
    "README.txt",
    "font.ttf",
    "quorbellinax",
    "quorbellinax.gpe",
    "quorbellinax.png",
]


class InstallTest(GameTestCase):
    def test_the_installed_folder_holds_everything_the_game_needs(self):
        self.assertTrue(os.path.isdir(inputs.build_dir()), "QUORBELLINAX_BUILD_DIR must name the build folder")
        card = os.path.join(self.workspace, "sd card")
        subprocess.run(
            ["cmake", "--install", inputs.build_dir(), "--prefix", card],
            check=True,
            stdout=subprocess.DEVNULL,
        )
        self.assertEqual(sorted(os.listdir(card)), CARD_FILES)
        with open(os.path.join(card, "font.ttf"), "rb") as installed, open(inputs.font(), "rb") as built:
            self.assertEqual(installed.read(), built.read())
        self.assertEqual(self.read(card, "README.txt").splitlines()[0],
                         "Quorbellinax %s for the GP2X, by QX Crew" % inputs.version())

        game = self.start(card)
        maze = game.start_from_menu()
        assert_perfect_maze(self, maze)
        game.leave_to_menu()
        self.quit_from_menu(game)
        self.assertEqual(game.stdout(), LCD_START)
        self.assertEqual(self.read(card, "settings.dat"), DEFAULT_SETTINGS)


class IdleDisplayTest(GameTestCase):
    """A picture already in the window is not sent again, so the window must
    get it back whenever it loses it, and every change must still show."""

    def cover_and_uncover(self, game, picture):
        """Puts another window over the game's until the game's no longer
        shows `picture`, then takes it away."""
        from Xlib import display

        connection = display.Display(game.xserver.display)
        self.addCleanup(connection.close)
        root = connection.screen().root
        window = connection.create_resource_object("window", int(game.window))
        geometry = window.get_geometry()
        place = root.translate_coords(window, 0, 0)
        cover = root.create_window(place.x, place.y, geometry.width, geometry.height, 0,
                                   connection.screen().root_depth,
                                   background_pixel=connection.screen().white_pixel,
                                   override_redirect=True)
        cover.map()
        connection.sync()
        game.wait_for("the game's window covered", lambda p: p.rgb != picture.rgb)
        cover.destroy()
        connection.sync()

    def test_an_uncovered_window_and_full_screen_and_back_show_the_current_picture(self):
        xserver = XServer((1920, 1080), window_manager=True)
        self.addCleanup(xserver.close)
        game = Game(xserver, self.folder())
        self.addCleanup(game.close)
        game.find_window()
        menu = game.wait_for("the title menu", lambda p: is_menu(p) and p)

        # The menu stands still: only the window can ask for it again.
        self.cover_and_uncover(game, menu)
        game.wait_for("the menu again after the cover went", lambda p: p.rgb == menu.rgb)

        # Full screen as the window's own test places it: 4x on sdl12-compat,
        # 1x on classic SDL 1.2, centred.
        scale = 4 if game.runs_on_sdl12_compat() else 1
        place = ((1920 - 320 * scale) // 2, (1080 - 240 * scale) // 2)
        game.tap("F11")
        deadline = time.monotonic() + driver.SCREEN_TIMEOUT
        while not scaled_picture_at(xserver.screenshot(), menu, scale, *place):
            self.assertLess(time.monotonic(), deadline, "the menu never showed in full screen")
            time.sleep(0.05)
        game.tap("F11")
        game.wait_for("the menu back in its window",
                      lambda w: w.width == 320 and w.rgb == menu.rgb, whole_window=True)
        self.quit_from_menu(game)

    def test_every_step_of_a_held_button_shows(self):
        game = self.start(self.folder())
        game.wait_for("the title menu", is_menu)
        game.tap("Down")
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
        # Pictures as fast as they come while Right is held: each step widens
        # the maze by one, and no two steps may show as one change.
        shown = [game.view().rgb]
        game.key_down("Right")
        deadline = time.monotonic() + 2.0
        while time.monotonic() < deadline:
            now = game.view().rgb
            if now != shown[-1]:
                shown.append(now)
        game.key_up("Right")
        steps_held = 1 + int(2000 / 116.7)
        self.assertGreaterEqual(len(shown) - 1, steps_held - 2,
                                "steps of the held button never reached the window")
        game.tap("Up")
        self.quit_from_menu(game)


def test_ids():
    loader = unittest.TestLoader()
    suite = loader.loadTestsFromModule(sys.modules[__name__])
    return [test.id().split(".", 1)[1] for group in suite for test in group]


if __name__ == "__main__":
    if sys.argv[1:] == ["--list"]:
        print("\n".join(test_ids()))
    else:
        unittest.main(verbosity=2)

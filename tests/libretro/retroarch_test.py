"""Debian's own RetroArch plays the x86-64 core as a player starts it: with the
core alone and no content, in a virtual X server with a window manager and a
D-Bus session, reading the keyboard through the RetroPad's default keys.

    QUORBELLINAX_LIBRETRO_ZIP=build-libretro/quorbellinax-VERSION-libretro-linux-x86_64.zip \\
    QUORBELLINAX_PROGRAM=build-libretro/reference/run/quorbellinax \\
      python3 -B -m tests.libretro.retroarch_test

The zip is installed as a player would: the core and its info file where
RetroArch is told to look for them, its system folder as RetroArch's. The
desktop build's title menu (on sdl12-compat, in a fresh folder) is the
picture RetroArch's own screenshot of the core's frame must match. The
screenshots are the core's frames as RetroArch received them (its
video_gpu_screenshot is off), taken after a fixed number of frames
(--max-frames-ss) or by its screenshot key (F8) while it runs.
"""

import os
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

from tests import inputs
from tests.e2e import game_driver
from tests.e2e.game_driver import XServer, is_menu, read_maze
from tests.portmaster.bare_device_test import desktop_menu, in_16_bits

RETROARCH = "/usr/bin/retroarch"
TIMEOUT = 120.0

# The RetroPad's default keys in RetroArch's keyboard driver.
START, SELECT = "Return", "Shift_R"
SCREENSHOT_KEY = "F8"
ARROWS = {"left": "Left", "top": "Up"}
STEPS = {"left": (-1, 0), "top": (0, -1)}


def core_zip():
    return inputs.path("QUORBELLINAX_LIBRETRO_ZIP", "the x86-64 Linux core's zip")


def picture_from_png(path):
    ppm = subprocess.run([game_driver.CONVERT, str(path), "ppm:-"], capture_output=True, check=True).stdout
    return game_driver.Picture.from_ppm(ppm)


def straight_run(maze, cell, side):
    """Where the player ends holding one direction from `cell`: the last cell
    before a wall on that side."""
    dc, dr = STEPS[side]
    while side not in maze.walls[cell]:
        cell = (cell[0] + dc, cell[1] + dr)
    return cell


def on_black(picture, width, height, x, y):
    """The picture placed at (x, y) on a black one of width x height."""
    rows = [bytes(3 * width)] * height
    for row in range(picture.height):
        line = picture.rgb[3 * row * picture.width : 3 * (row + 1) * picture.width]
        rows[y + row] = bytes(3 * x) + line + bytes(3 * (width - x - picture.width))
    return game_driver.Picture(width, height, b"".join(rows))


class RetroArch:
    """RetroArch with the core and no content, in a folder of its own that
    holds the unpacked zip (the core, its info file and its system folder),
    RetroArch's config, its save and screenshot folders, and its log; HOME
    points there too, so that nothing of the user's is read or written."""

    def __init__(self, xserver, frames, screenshot=None, tv_output="off"):
        self.xserver = xserver
        self.folder = Path(tempfile.mkdtemp(prefix="quorbellinax-retroarch-"))
        for name in ["saves", "shots", "home"]:
            (self.folder / name).mkdir()
        unpacked = self.folder / "zip"
        with zipfile.ZipFile(core_zip()) as archive:
            archive.extractall(unpacked)
        options = self.folder / "core-options.cfg"
        options.write_text('quorbellinax_tv_output = "%s"\n' % tv_output)
        settings = {
            "gamemode_enable": "false",
            "audio_driver": "null",
            "video_driver": "gl",
            "input_driver": "x",
            "video_gpu_screenshot": "false",
            "pause_nonactive": "false",
            "config_save_on_exit": "false",
            # The core asking to close ends RetroArch, as on a handheld,
            # instead of opening its menu.
            "load_dummy_on_core_shutdown": "false",
            "savefile_directory": self.folder / "saves",
            "system_directory": unpacked / "system",
            "libretro_info_path": unpacked,
            "core_options_path": options,
            "screenshot_directory": self.folder / "shots",
            "video_font_enable": "false",
        }
        config = self.folder / "retroarch.cfg"
        config.write_text("".join('%s = "%s"\n' % item for item in settings.items()))
        command = ["dbus-run-session", "--", RETROARCH, "--verbose", "--config=%s" % config,
                   "-L", unpacked / "quorbellinax_libretro.so", "--max-frames=%d" % frames]
        if screenshot:
            command += ["--max-frames-ss", "--max-frames-ss-path=%s" % screenshot]
        self.log = open(self.folder / "retroarch.log", "wb")
        environment = dict(os.environ, DISPLAY=xserver.display, HOME=str(self.folder / "home"),
                           XDG_CONFIG_HOME=str(self.folder / "home"))
        self.process = subprocess.Popen(command, cwd=self.folder, env=environment,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None

    def log_text(self):
        self.log.flush()
        return (self.folder / "retroarch.log").read_text(errors="replace")

    def wait_exit(self, timeout=TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("RetroArch did not end; its log:\n" + self.log_text()[-3000:])

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.folder)

    def xdotool(self, *args):
        return subprocess.run([game_driver.XDOTOOL, *args], capture_output=True, text=True,
                              env=dict(os.environ, DISPLAY=self.xserver.display), timeout=30)

    def focus(self):
        """Waits for RetroArch's window and gives it the keyboard, which under
        a window manager goes only to the window with the focus."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            found = self.xdotool("search", "--onlyvisible", "--class", ".").stdout.split()
            if found:
                self.window = found[-1]
                break
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("RetroArch showed no window; its log:\n" + self.log_text()[-3000:])
            time.sleep(0.2)
        self.xdotool("windowactivate", "--sync", self.window)
        self.xdotool("windowfocus", "--sync", self.window)

    def key_down(self, key):
        self.xdotool("keydown", "--window", self.window, key)

    def key_up(self, key):
        self.xdotool("keyup", "--window", self.window, key)

    def press(self, key):
        """A press held long enough for RetroArch to poll it in a frame of
        its own: it reads the keys' states once a frame, not their events."""
        self.key_down(key)
        time.sleep(0.3)
        self.key_up(key)

    def screenshot(self):
        """The core's next frame, by RetroArch's screenshot key. Each is taken
        out of the folder once read: RetroArch names them by the second, and
        writes a second one of the same second over the first."""
        shots = self.folder / "shots"
        self.press(SCREENSHOT_KEY)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and self.process.poll() is None:
            for shot in shots.iterdir():
                try:
                    picture = picture_from_png(shot)
                except (subprocess.CalledProcessError, game_driver.DriverError):
                    continue  # still being written
                shot.unlink()
                return picture
            time.sleep(0.1)
        raise AssertionError("RetroArch saved no screenshot; its log:\n" + self.log_text()[-3000:])

    def wait_for(self, what, check):
        """The first screenshot for which check gives something true."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            picture = self.screenshot()
            found = check(picture)
            if found:
                return found
        raise AssertionError("RetroArch never showed %s" % what)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class RetroArchTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with XServer() as xserver:
            cls.reference = in_16_bits(desktop_menu(xserver))

    def setUp(self):
        self.xserver = XServer(window_manager=True)
        self.addCleanup(self.xserver.close)

    def test_the_title_menu_after_a_fixed_number_of_frames(self):
        # The TV output shows the game's picture on a larger one, at the
        # place a first run centres it.
        for tv_output, size, place in [("off", (320, 240), (0, 0)), ("on", (360, 288), (20, 24))]:
            with self.subTest(tv_output=tv_output):
                shot = Path(tempfile.mkdtemp(prefix="quorbellinax-shot-")) / "menu.png"
                self.addCleanup(shutil.rmtree, shot.parent)
                with RetroArch(self.xserver, frames=120, screenshot=shot, tv_output=tv_output) as retroarch:
                    self.assertEqual(retroarch.wait_exit(), 0, retroarch.log_text()[-3000:])
                    self.assertTrue(shot.exists(), "no screenshot; the log:\n" + retroarch.log_text()[-3000:])
                menu = picture_from_png(shot)
                self.assertEqual((menu.width, menu.height), size)
                self.assertEqual(in_16_bits(menu).rgb, on_black(self.reference, *size, *place).rgb)

    def test_the_keyboard_plays_a_maze_and_quit_closes_retroarch(self):
        with RetroArch(self.xserver, frames=1000000) as retroarch:
            retroarch.focus()
            retroarch.wait_for("the title menu", lambda p: is_menu(p) and p)

            # Start on "Play": a 10x10 maze, the player on its bottom-right cell.
            retroarch.press(START)
            maze = retroarch.wait_for("a maze", read_maze)
            self.assertEqual((maze.width, maze.height, maze.player), (10, 10, (9, 9)))

            # A held arrow walks the player along the corridor to its wall.
            side = next(side for side in ARROWS if side not in maze.walls[(9, 9)])
            end = straight_run(maze, (9, 9), side)
            retroarch.key_down(ARROWS[side])
            walked = retroarch.wait_for("the player at %s" % (end,),
                                        lambda p: (read_maze(p) or maze).player == end)
            retroarch.key_up(ARROWS[side])
            self.assertTrue(walked)

            # Start puts the player back on the bottom-right cell of the same maze.
            retroarch.press(START)
            back = retroarch.wait_for("the player back at (9, 9)",
                                      lambda p: (lambda m: m and m.player == (9, 9) and m)(read_maze(p)))
            self.assertEqual(back.walls, maze.walls)

            # Select goes back to the title menu, and Select there quits: the
            # game saves its settings in RetroArch's save folder and asks it
            # to close.
            retroarch.press(SELECT)
            retroarch.wait_for("the title menu again", lambda p: is_menu(p) and p)
            retroarch.press(SELECT)
            self.assertEqual(retroarch.wait_exit(), 0, retroarch.log_text()[-3000:])
            settings = retroarch.folder / "saves" / "quorbellinax" / "settings.dat"
            self.assertEqual(settings.read_text(), "Volume=128\nStartScreenX=20\nStartScreenY=24\n")
            self.assertFalse((retroarch.folder / "settings.dat").exists())


if __name__ == "__main__":
    unittest.main()

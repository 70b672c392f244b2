"""The libretro core, driven by the tests' own front end (tests/libretro/
frontend.cpp) as RetroArch drives it: the pictures it is handed, the RetroPad
playing the game, the TV option, the settings file in the save folder, the
game's clock from the frames, and the core's life from load to deinit.

Run with `python3 -B -m unittest tests.libretro.test_libretro` from the
checkout's top. The environment says where things are (read below through
tests/inputs.py):
QUORBELLINAX_LIBRETRO_CORE, QUORBELLINAX_LIBRETRO_FRONTEND (built for the
same system), QUORBELLINAX_LIBRETRO_WRAPPER (qemu-aarch64 -L SYSROOT, wine;
none natively), QUORBELLINAX_FONT (the font given in the system folder) and
QUORBELLINAX_PROGRAM (the desktop build, whose title menu is the reference).
"""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

from tests import inputs
from tests.e2e import game_driver
from tests.e2e.game_driver import Game, Picture, XServer, is_menu, is_won, read_maze

# The front end waits this long for any one answer, generous for Wine and qemu.
ANSWER_TIMEOUT = 120
SAMPLE_RATE = 44100
LCD, TV = (320, 240), (360, 288)
# Where the game puts its picture on the TV output when no settings file says.
TV_START = (20, 24)
STEP_MS = 100
SETTINGS = "Volume=128\nStartScreenX=%d\nStartScreenY=%d\n"
DIRECTION = {(1, 0): "right", (-1, 0): "left", (0, -1): "up", (0, 1): "down"}


# The core and the tests' front end built for the same system.

def core_file():
    return inputs.path("QUORBELLINAX_LIBRETRO_CORE",
                       "the core (build-libretro/ARCH/quorbellinax_libretro.so or .dll)")


def frontend_program():
    return inputs.path("QUORBELLINAX_LIBRETRO_FRONTEND",
                       "the tests' front end built beside the core (libretro_frontend)")


def frontend_wrapper():
    """The command that runs the front end here, as words (qemu-aarch64 -L
    SYSROOT, wine); none for a native build."""
    return shlex.split(inputs.text("QUORBELLINAX_LIBRETRO_WRAPPER", "the command that runs the front end",
                                   default=""))


def in_16_bits(picture):
    """The picture in the game's own 16-bit colours: X servers widen them to 24
    bits in more than one way, and the front end shifts them up."""
    rgb = picture.rgb
    return Picture(picture.width, picture.height,
                   bytes(rgb[i] >> (2 if i % 3 == 1 else 3) for i in range(len(rgb))))


def placed_on_black(picture, size, offset):
    """The picture on a black display of `size`, its top-left corner at `offset`."""
    width, height = size
    rows = [bytearray(3 * width) for _ in range(height)]
    x, y = offset
    for row in range(picture.height):
        start = 3 * row * picture.width
        rows[y + row][3 * x:3 * (x + picture.width)] = picture.rgb[start:start + 3 * picture.width]
    return Picture(width, height, bytes(b"".join(rows)))


class FrontEnd:
    """The tests' front end with the core loaded, in a scratch folder that is
    its current folder, with a save folder and a system folder holding the
    font where the core looks for it."""

    def __init__(self, options=None, font=True, environment=None, home=""):
        """`home`, when given, names the folder that holds the save and system
        folders, as a player's own folder holds RetroArch's."""
        self.scratch = tempfile.mkdtemp(prefix="quorbellinax-libretro-")
        self.current = self.folder("current")
        self.save = self.folder(os.path.join(home, "save"))
        self.system = self.folder(os.path.join(home, "system"))
        os.makedirs(os.path.join(self.system, "quorbellinax"))
        if font:
            shutil.copy(inputs.font(), os.path.join(self.system, "quorbellinax", "font.ttf"))
        env = dict(os.environ)
        for name, value in (environment or {}).items():
            env.pop(name, None)
            if value is not None:
                env[name] = value
        self.notes = []
        self.shots = 0
        self.process = subprocess.Popen(
            frontend_wrapper() + [frontend_program(), core_file()],
            cwd=self.current, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True, encoding="utf-8", bufsize=1)
        self.expect_answer("ready")
        self.do("save " + self.save)
        self.do("system " + self.system)
        for key, value in (options or {}).items():
            self.do("option %s %s" % (key, value))

    def folder(self, name):
        path = os.path.join(self.scratch, name)
        os.makedirs(path)
        return path

    def answer(self):
        """The next answer, the notes before it (shutdown, geometry) kept aside."""
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise AssertionError("the front end ended (status %s)" % self.process.wait())
            if not line.startswith("@ "):
                continue
            words = line[2:].strip()
            if words.split()[0] in ("shutdown", "geometry"):
                self.notes.append(words)
            else:
                return words

    def expect_answer(self, expected):
        got = self.answer()
        if got != expected:
            raise AssertionError("the front end said %r, not %r" % (got, expected))

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        return self.answer()

    def do(self, line):
        got = self.send(line)
        if not got.startswith("ok"):
            raise AssertionError("%r: %s" % (line, got))
        return got[2:].strip()

    def start(self):
        self.do("init")
        self.do("load")

    def run(self, frames, *buttons):
        """Runs the frames with the buttons held; the audio frames pushed."""
        return int(self.do("run %d %s" % (frames, " ".join(buttons))).split()[1])

    def tap(self, *buttons, holding=()):
        self.run(1, *buttons, *holding)
        self.run(1, *holding)

    def shot(self):
        self.shots += 1
        path = os.path.join(self.scratch, "shot-%d.ppm" % self.shots)
        self.do("shot " + path)
        with open(path, "rb") as f:
            picture = Picture.from_ppm(f.read())
        os.remove(path)
        return picture

    def settings(self):
        path = os.path.join(self.save, "quorbellinax", "settings.dat")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode("latin-1")

    def finish(self):
        """Sends quit and gives the front end's exit status."""
        self.process.stdin.write("quit\n")
        self.process.stdin.close()
        return self.process.wait(timeout=ANSWER_TIMEOUT)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for pipe in (self.process.stdin, self.process.stdout):
            try:
                pipe.close()
            except BrokenPipeError:  # a line still buffered for a front end now gone
                pass
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def open_maze(front_end, offset=(0, 0)):
    """From the title menu with Play chosen, the first maze, on a display with
    the game's picture at `offset`."""
    front_end.tap("start")
    front_end.run(1)
    maze = read_maze(front_end.shot().crop(*offset, *LCD))
    if maze is None:
        raise AssertionError("Start on the title menu showed no maze")
    return maze


def move_picture(front_end, taps):
    """On the TV's title menu, L held and each direction of `taps` pressed and
    released; L let go at the end."""
    front_end.run(1, "l")
    for direction in taps:
        front_end.tap(direction, holding=("l",))
    front_end.run(1)


class TitleMenuTest(unittest.TestCase):
    def test_the_title_menu_is_the_desktops_picture(self):
        program = inputs.program()
        folder = game_driver.prepare_folder(program, inputs.font())
        try:
            with XServer() as xserver, Game(xserver, folder) as game:
                game.find_window()
                desktop = game.wait_for("the desktop's title menu", lambda p: is_menu(p) and p)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        with FrontEnd() as front_end:
            front_end.start()
            front_end.run(3)
            core = front_end.shot()
        self.assertEqual((core.width, core.height), LCD)
        self.assertEqual(in_16_bits(core).rgb, in_16_bits(desktop).rgb)

    def test_the_front_end_is_told_the_size_rates_and_no_save_states(self):
        for tv, size in (("off", LCD), ("on", TV)):
            with self.subTest(tv=tv), FrontEnd({"quorbellinax_tv_output": tv}) as front_end:
                front_end.start()
                width, height, max_width, max_height, fps, rate, _, serialize = \
                    front_end.do("av").split()
                self.assertEqual((int(width), int(height)), size)
                self.assertEqual((int(max_width), int(max_height)), TV)
                self.assertEqual((float(fps), float(rate), int(serialize)), (60, SAMPLE_RATE, 0))
                # One frame's silence with every frame, as front ends that
                # pace by the sound expect.
                self.assertEqual(front_end.run(10), 10 * SAMPLE_RATE // 60)
                self.assertEqual((front_end.shot().width, front_end.shot().height), size)


class StartTest(unittest.TestCase):
    def test_the_front_ends_environment_is_left_as_it_was(self):
        # The front end's own choice of SDL's video driver, and none of its sound driver.
        environment = {"SDL_VIDEODRIVER": "x11", "SDL_AUDIODRIVER": None}
        # (the font in the system folder, what loading answers)
        for font, loaded in ((True, "ok"), (False, "error not loaded")):
            with self.subTest(font=font), FrontEnd(font=font, environment=environment) as front_end:
                front_end.do("init")
                self.assertEqual(front_end.send("load"), loaded)
                front_end.run(2)
                self.assertEqual(front_end.do("env SDL_VIDEODRIVER"), "x11")
                self.assertEqual(front_end.do("env SDL_AUDIODRIVER"), "unset")
                if font:
                    self.assertTrue(is_menu(front_end.shot()))
                else:
                    # A game that could not start saves nothing.
                    self.assertIsNone(front_end.settings())
                front_end.do("unload")
                front_end.do("deinit")
                self.assertEqual(front_end.finish(), 0)


class PlayTest(unittest.TestCase):
    def hold_until(self, front_end, button, test, what):
        for _ in range(30):
            front_end.run(1, button)
            picture = front_end.shot()
            if test(picture):
                front_end.run(1)
                return picture
        self.fail("holding %s did not show %s" % (button, what))

    def test_a_maze_is_played_by_held_directions_to_the_win_screen(self):
        with FrontEnd() as front_end:
            front_end.start()
            front_end.run(2)
            maze = open_maze(front_end)
            self.assertEqual(maze.player, (maze.width - 1, maze.height - 1))
            path = maze.path(maze.player, (0, 0))
            for here, there in zip(path, path[1:]):
                step = (there[0] - here[0], there[1] - here[1])
                self.hold_until(front_end, DIRECTION[step],
                                lambda p, there=there: read_maze(p) and read_maze(p).player == there,
                                "the player on %s" % (there,))
            self.hold_until(front_end, "up", is_won, "the win screen")
            # Any face button starts the next maze.
            front_end.tap("b")
            front_end.run(1)
            self.assertIsNotNone(read_maze(front_end.shot()))


class ClockTest(unittest.TestCase):
    def test_held_right_widens_the_maze_once_per_100_ms_of_game_time(self):
        # (the frame time the front end says, None for the core's own 1/60 s;
        # frames held). The frames follow each other without waiting, as in
        # fast-forward: only the game's time may count.
        for frame_usec, frames in ((None, 90), (50000, 30), (8000, 130)):
            with self.subTest(frame_usec=frame_usec), FrontEnd() as front_end:
                if frame_usec:
                    front_end.do("frametime %d" % frame_usec)
                front_end.start()
                front_end.run(2)
                front_end.tap("down")
                front_end.run(frames, "right")
                front_end.run(1)
                front_end.tap("up")
                width = open_maze(front_end).width
                # A step comes with the first frame more than 100 ms after the last.
                frame_ms = (frame_usec or 1000000 // 60) / 1000
                frames_a_step = int(STEP_MS // frame_ms) + 1
                steps = width - 10
                self.assertIn(steps, (frames // frames_a_step, -(-frames // frames_a_step)))


class TvOutputTest(unittest.TestCase):
    def test_with_l_held_each_release_moves_the_picture_two_pixels_and_it_is_kept(self):
        with FrontEnd() as front_end:
            front_end.start()
            front_end.run(3)
            lcd_menu = front_end.shot()
        with FrontEnd({"quorbellinax_tv_output": "on"}) as front_end:
            front_end.start()
            front_end.run(3)
            self.assertEqual(front_end.shot().rgb, placed_on_black(lcd_menu, TV, TV_START).rgb)
            # Up and down choose menu items as well: with Play, the first,
            # chosen, Up leaves the menu as it is.
            move_picture(front_end, ["right", "right", "right", "up", "left"])
            moved = (TV_START[0] + 4, TV_START[1] - 2)
            self.assertEqual(front_end.shot().rgb, placed_on_black(lcd_menu, TV, moved).rgb)
            # Without L the directions choose menu items again, and move nothing.
            front_end.tap("right")
            front_end.run(1)
            self.assertEqual(front_end.shot().rgb, placed_on_black(lcd_menu, TV, moved).rgb)
            front_end.tap("select")
            self.assertEqual(front_end.settings(), SETTINGS % moved)


    def test_the_option_is_read_again_at_reset_and_the_front_end_told_the_new_size(self):
        with FrontEnd({"quorbellinax_tv_output": "off"}) as front_end:
            front_end.start()
            front_end.run(2)
            # Changed in the front end's menu while the game runs: the game
            # keeps its display until it starts again.
            front_end.do("option quorbellinax_tv_output on")
            front_end.run(2)
            self.assertEqual(front_end.shot().width, LCD[0])
            front_end.do("reset")
            front_end.run(2)
            self.assertEqual(front_end.notes, ["geometry %d %d" % TV])
            self.assertEqual(front_end.do("av").split()[:2], [str(n) for n in TV])
            menu = front_end.shot()
            self.assertEqual((menu.width, menu.height), TV)
            self.assertTrue(is_menu(menu.crop(*TV_START, *LCD)))


class SettingsAndLifecycleTest(unittest.TestCase):
    def test_the_settings_are_saved_in_the_save_folder_however_the_game_ends(self):
        moved = (TV_START[0] + 2, TV_START[1])

        def quit_on_menu(front_end):
            front_end.tap("select")

        def start_and_select_together_on_menu(front_end):
            # Start (pad button 8) comes before Select (9), as the GP2X sends
            # them: the menu chooses Play, then Select quits.
            front_end.tap("start", "select")

        def unload_in_maze(front_end):
            open_maze(front_end, moved)
            front_end.do("unload")
            front_end.do("deinit")

        def deinit_in_maze(front_end):
            open_maze(front_end, moved)
            front_end.do("deinit")

        # (how it ends, whether the core asks the front end to close it)
        for end, shutdown in ((quit_on_menu, True), (start_and_select_together_on_menu, True),
                              (unload_in_maze, False), (deinit_in_maze, False)):
            with self.subTest(end=end.__name__), \
                    FrontEnd({"quorbellinax_tv_output": "on"}) as front_end:
                front_end.start()
                front_end.run(2)
                move_picture(front_end, ["right"])
                self.assertIsNone(front_end.settings())
                end(front_end)
                self.assertEqual(front_end.settings(), SETTINGS % moved)
                self.assertEqual("shutdown" in front_end.notes, shutdown)
                self.assertEqual(os.listdir(front_end.current), [])
                # No thread left behind that would end the process badly.
                self.assertEqual(front_end.finish(), 0)

    def test_folders_named_in_any_script_hold_the_font_and_the_settings(self):
        # Front ends name folders in UTF-8; on Windows a player's own folder
        # may hold letters of the system's code page or of none. Wine makes
        # up the same short name, QUOR~E3C, for the last folder and the one
        # put beside it: a folder reached through short names of its parents
        # may be the other one.
        unspellable = "\u041f\u0451\u0442\u0440 \u65e5\u672c"
        for home, beside in (("Jos\u00e9", None), (unspellable, None),
                             ("quorbellinax-libretro-kxrvuifx/" + unspellable, "quorbellinax-libretro-t78do9im")):
            with self.subTest(home=home), FrontEnd(home=home) as front_end:
                if beside:
                    os.makedirs(os.path.join(front_end.scratch, beside))
                front_end.start()
                front_end.run(3)
                self.assertTrue(is_menu(front_end.shot()))
                front_end.tap("select")
                self.assertEqual(front_end.settings(), SETTINGS % TV_START)
                self.assertEqual(front_end.finish(), 0)

    def test_a_front_end_that_exits_without_closing_the_core_exits_cleanly(self):
        with FrontEnd() as front_end:
            front_end.start()
            front_end.run(2)
            open_maze(front_end)
            self.assertEqual(front_end.finish(), 0)

    def test_a_core_loaded_again_plays_again_from_the_title_menu(self):
        with FrontEnd() as front_end:
            front_end.start()
            front_end.run(3)
            menu = front_end.shot()
            self.assertTrue(is_menu(menu))
            # A wider maze than the first run's: the next run starts at 10 again.
            front_end.tap("down")
            front_end.run(20, "right")
            front_end.tap("up")
            self.assertGreater(open_maze(front_end).width, 10)
            front_end.do("unload")
            front_end.do("deinit")
            front_end.start()
            front_end.run(3)
            self.assertEqual(front_end.shot().rgb, menu.rgb)
            open_maze(front_end)
            front_end.tap("select")
            front_end.run(1)
            self.assertEqual(front_end.shot().rgb, menu.rgb)
            front_end.do("unload")
            front_end.do("deinit")
            self.assertEqual(front_end.finish(), 0)

    def test_reset_goes_back_to_the_title_menu_with_the_settings_kept(self):
        with FrontEnd({"quorbellinax_tv_output": "on"}) as front_end:
            front_end.start()
            front_end.run(3)
            move_picture(front_end, ["up", "up"])
            menu = front_end.shot()
            moved = (TV_START[0], TV_START[1] - 4)
            open_maze(front_end, moved)
            front_end.do("reset")
            front_end.run(3)
            self.assertEqual(front_end.shot().rgb, menu.rgb)
            self.assertEqual(front_end.settings(), SETTINGS % moved)
            self.assertNotIn("shutdown", front_end.notes)


# What the core may need of the system: the C library's own files on Linux
# (its loader among them), the system's own DLLs on Windows.
LINUX_LIBRARIES = re.compile(r"(libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0|ld-linux[-a-z0-9_]*\.so\.[0-9])$")
WINDOWS_LIBRARIES = {"advapi32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll",
                     "winmm.dll"}


def tool_output(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


class LibraryFileTest(unittest.TestCase):
    """What the core's file says of itself: its exported names, the libraries it needs."""

    def setUp(self):
        self.core = core_file()
        with open(self.core, "rb") as f:
            self.on_windows = f.read(2) == b"MZ"

    def test_only_the_libretro_functions_are_exported(self):
        if self.on_windows:
            dump = tool_output("x86_64-w64-mingw32-objdump", "-p", self.core)
            table = dump.split("[Ordinal/Name Pointer] Table")[1].split("\n\n")[0]
            names = [line.split()[-1] for line in table.splitlines() if line.strip()]
        else:
            symbols = tool_output("readelf", "--dyn-syms", "--wide", self.core)
            names = [words[7] for words in (line.split() for line in symbols.splitlines())
                     if len(words) >= 8 and words[6] != "UND" and words[4] in ("GLOBAL", "WEAK")
                     and words[3] != "SECTION"]
        self.assertIn("retro_run", names)
        self.assertEqual([name for name in names if not name.startswith("retro_")], [])

    def test_only_the_systems_own_libraries_are_needed(self):
        if self.on_windows:
            dump = tool_output("x86_64-w64-mingw32-objdump", "-p", self.core)
            needed = re.findall(r"DLL Name: (\S+)", dump)
            self.assertEqual([name for name in needed if name.lower() not in WINDOWS_LIBRARIES], [])
        else:
            dump = tool_output("readelf", "--dynamic", "--wide", self.core)
            needed = re.findall(r"\(NEEDED\).*\[(.*)\]", dump)
            self.assertEqual([name for name in needed if not LINUX_LIBRARIES.match(name)], [])
        self.assertNotEqual(needed, [])


if __name__ == "__main__":
    unittest.main()

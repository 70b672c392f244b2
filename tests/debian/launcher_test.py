"""Tests of the installed game's launcher: the player's own folder, the font
link, the exit status and the arguments.

The launcher is made from its template as the install makes it, naming a
stand-in game: a shell script that does what the game does with its working
folder (reads ./font.ttf, rewrites ./settings.dat) and reports where it ran,
with which arguments and process id, and ends with the status it is told.
Every path here holds a space, so that any missing quotes show.
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from tests import inputs

FAKE_GAME = r"""#!/bin/sh
# Counts its runs in ./settings.dat, as the game keeps its settings there.
runs=0
[ -f settings.dat ] && runs=$(cat settings.dat)
echo $((runs + 1)) > settings.dat
echo "pid=$$"
echo "cwd=$(pwd -P)"
echo "args=$#"
echo "font=$(cat font.ttf)"
echo "libraries=${LD_LIBRARY_PATH-}"
exit "${FAKE_GAME_STATUS:-0}"
"""

FONT_TEXT = "the system font"
NOBODY = 65534
NOT_KEPT = "so this game's settings will not be kept"


class LauncherTestCase(unittest.TestCase):
    def setUp(self):
        self.root = os.path.realpath(tempfile.mkdtemp(prefix="quorbellinax launcher "))
        self.addCleanup(shutil.rmtree, self.root)
        system = os.path.join(self.root, "usr share")
        os.makedirs(system)
        self.font = os.path.join(system, "League Spartan.otf")
        with open(self.font, "w") as f:
            f.write(FONT_TEXT)
        self.game = os.path.join(system, "the game")
        self.sdl12_compat = os.path.join(system, "sdl12 compat")
        self.write_program(self.game, FAKE_GAME)
        with open(inputs.launcher_template()) as f:
            launcher = f.read()
        for name, value in {
            "QUORBELLINAX_GAME_PROGRAM": self.game,
            "QUORBELLINAX_SYSTEM_FONT": self.font,
            "QUORBELLINAX_VERSION": "9.8",
            "QUORBELLINAX_SDL12_COMPAT_DIR": self.sdl12_compat,
        }.items():
            launcher = launcher.replace("@%s@" % name, value)
        self.assertIsNone(re.search("@[A-Z_]+@", launcher), "a name the install fills in is left")
        self.launcher = os.path.join(system, "quorbellinax")
        self.write_program(self.launcher, launcher)

    @staticmethod
    def write_program(path, text):
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)

    def home(self, name="player one"):
        home = os.path.join(self.root, "home", name)
        os.makedirs(home, exist_ok=True)
        return home

    def run_launcher(self, *args, as_nobody=False, **environment):
        """Runs the launcher with only the given environment (None drops a name),
        as the user nobody when asked and when the tests run as root."""
        env = {"PATH": "/usr/bin:/bin"}
        env.update({k: v for k, v in environment.items() if v is not None})
        drop_root = as_nobody and os.geteuid() == 0
        if drop_root:
            os.chmod(self.root, 0o755)
        process = subprocess.Popen(
            [self.launcher] + list(args),
            env=env,
            cwd=self.root,
            preexec_fn=(lambda: (os.setgid(NOBODY), os.setuid(NOBODY))) if drop_root else None,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
        )
        out, err = process.communicate(timeout=60)
        report = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return process, out, err, report

    def settings_runs(self, folder):
        with open(os.path.join(folder, "settings.dat")) as f:
            return int(f.read())


class PlayersFolderTest(LauncherTestCase):
    def test_the_game_runs_in_the_players_own_folder(self):
        home = self.home()
        default = os.path.join(home, ".local", "share", "quorbellinax")
        elsewhere = os.path.join(self.root, "data home")
        cases = [
            ("XDG_DATA_HOME unset", None, default),
            ("XDG_DATA_HOME empty", "", default),
            ("XDG_DATA_HOME relative, so invalid", "relative/data home", default),
            ("XDG_DATA_HOME absolute", elsewhere, os.path.join(elsewhere, "quorbellinax")),
        ]
        for what, data_home, folder in cases:
            with self.subTest(what):
                process, out, err, report = self.run_launcher(HOME=home, XDG_DATA_HOME=data_home)
                self.assertEqual(process.returncode, 0, err)
                self.assertEqual(report["cwd"], folder)
                self.assertEqual(os.readlink(os.path.join(folder, "font.ttf")), self.font)
                self.assertEqual(report["font"], FONT_TEXT)
                self.assertTrue(os.path.isfile(os.path.join(folder, "settings.dat")))
                self.assertEqual(err, "")

    def test_two_players_keep_their_own_settings(self):
        one, two = self.home("player one"), self.home("player two")
        for home in (one, two, one):
            self.assertEqual(self.run_launcher(HOME=home)[0].returncode, 0)
        folder = lambda home: os.path.join(home, ".local", "share", "quorbellinax")
        self.assertEqual(self.settings_runs(folder(one)), 2)
        self.assertEqual(self.settings_runs(folder(two)), 1)

    def test_without_a_folder_for_the_settings_the_game_plays_from_a_temporary_one(self):
        blocker = os.path.join(self.root, "a file")
        open(blocker, "w").close()
        read_only_home = self.home("read only")
        read_only = os.path.join(read_only_home, ".local", "share", "quorbellinax")
        os.makedirs(read_only)
        os.chmod(read_only, 0o555)
        self.addCleanup(os.chmod, read_only, 0o755)
        # A folder that a relative HOME would reach through CDPATH.
        decoy = os.path.join(self.root, "decoy")
        os.makedirs(os.path.join(decoy, "relative home", ".local", "share", "quorbellinax"))
        temporary = os.path.join(self.root, "tmp dir")
        os.mkdir(temporary)
        os.chmod(temporary, 0o1777)
        cases = [
            ("no HOME and no XDG_DATA_HOME", {"HOME": None}, False),
            ("a relative HOME, with CDPATH set", {"HOME": "relative home", "CDPATH": decoy}, False),
            ("a HOME where no folder can be made", {"HOME": blocker}, False),
            ("a read-only player folder without font.ttf", {"HOME": read_only_home}, True),
        ]
        for what, environment, as_nobody in cases:
            with self.subTest(what):
                process, out, err, report = self.run_launcher(
                    as_nobody=as_nobody, TMPDIR=temporary, **environment
                )
                self.assertEqual(process.returncode, 0, err)
                self.assertEqual(report["font"], FONT_TEXT)
                self.assertEqual(os.path.dirname(report["cwd"]), temporary)
                self.assertEqual(os.listdir(temporary), [], "the temporary folder stayed")
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertIn(NOT_KEPT, err)
                self.assertFalse(os.path.exists(os.path.join(self.root, "relative home")))
                self.assertEqual(os.listdir(read_only), [])

    def test_a_read_only_folder_with_its_font_is_played_in(self):
        home = self.home()
        folder = os.path.join(home, ".local", "share", "quorbellinax")
        os.makedirs(folder)
        os.symlink(self.font, os.path.join(folder, "font.ttf"))
        os.chmod(folder, 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        process, out, err, report = self.run_launcher(as_nobody=True, HOME=home)
        self.assertEqual(report["cwd"], folder)
        self.assertEqual(report["font"], FONT_TEXT)
        self.assertIn(folder + " cannot be written, " + NOT_KEPT, err)


class FontLinkTest(LauncherTestCase):
    def test_a_missing_or_broken_link_is_made_again(self):
        home = self.home()
        folder = os.path.join(home, ".local", "share", "quorbellinax")
        link = os.path.join(folder, "font.ttf")
        cases = [
            ("missing", lambda: os.remove(link)),
            ("pointing nowhere", lambda: (os.remove(link), os.symlink("/nowhere/font.otf", link))),
            ("pointing at itself", lambda: (os.remove(link), os.symlink("font.ttf", link))),
        ]
        self.assertEqual(self.run_launcher(HOME=home)[0].returncode, 0)
        for what, spoil in cases:
            with self.subTest(what):
                spoil()
                process, out, err, report = self.run_launcher(HOME=home)
                self.assertEqual(process.returncode, 0, err)
                self.assertEqual(os.readlink(link), self.font)
                self.assertEqual(report["font"], FONT_TEXT)
        self.assertEqual(sorted(os.listdir(folder)), ["font.ttf", "settings.dat"])

    def test_a_missing_system_font_is_named_and_not_linked(self):
        home = self.home()
        link = os.path.join(home, ".local", "share", "quorbellinax", "font.ttf")
        os.remove(self.font)
        for run in (1, 2):
            with self.subTest(run=run):
                process, out, err, report = self.run_launcher(HOME=home)
                self.assertIn("the system font %s is missing" % self.font, err)
                self.assertFalse(os.path.lexists(link), "a link that points nowhere was made")
                self.assertIn("pid", report, "the game did not start")

    def test_a_working_font_of_the_players_own_is_kept(self):
        home = self.home()
        folder = os.path.join(home, ".local", "share", "quorbellinax")
        os.makedirs(folder)
        with open(os.path.join(folder, "font.ttf"), "w") as f:
            f.write("the player's font")
        process, out, err, report = self.run_launcher(HOME=home)
        self.assertEqual(process.returncode, 0, err)
        self.assertEqual(report["font"], "the player's font")


class SdlLibraryTest(LauncherTestCase):
    def test_sdl12_compat_is_chosen_where_it_is_installed(self):
        library = os.path.join(self.sdl12_compat, "libSDL-1.2.so.0")
        cases = [
            ("not installed", False, {}, ""),
            ("not installed, the player's own path kept", False, {"LD_LIBRARY_PATH": "/opt/a b"}, "/opt/a b"),
            ("installed", True, {}, self.sdl12_compat),
            ("installed, before the player's own path", True, {"LD_LIBRARY_PATH": "/opt/a b"},
             self.sdl12_compat + ":/opt/a b"),
            ("installed, classic SDL 1.2 asked for", True, {"SDL_LIBRARY": "classic"}, ""),
        ]
        for what, installed, environment, libraries in cases:
            with self.subTest(what):
                if installed:
                    os.makedirs(self.sdl12_compat, exist_ok=True)
                    open(library, "w").close()
                elif os.path.exists(library):
                    os.remove(library)
                process, out, err, report = self.run_launcher(HOME=self.home(), **environment)
                self.assertEqual(process.returncode, 0, err)
                self.assertEqual(report["libraries"], libraries)


class ArgumentsAndStatusTest(LauncherTestCase):
    def test_the_games_exit_status_is_passed_on(self):
        for status in (0, 1, 42, 255):
            with self.subTest(status=status):
                process, out, err, report = self.run_launcher(
                    HOME=self.home(), FAKE_GAME_STATUS=str(status)
                )
                self.assertEqual(process.returncode, status)

    def test_the_game_takes_the_launchers_place(self):
        # The same process, so that a signal from the terminal reaches the game.
        process, out, err, report = self.run_launcher(HOME=self.home())
        self.assertEqual(int(report["pid"]), process.pid)

    def test_help_and_version_print_one_line_and_start_nothing(self):
        home = self.home()
        cases = [
            ("--help", "Usage: quorbellinax"),
            ("--version", "quorbellinax 9.8"),
        ]
        for argument, start in cases:
            with self.subTest(argument):
                process, out, err, report = self.run_launcher(argument, HOME=home)
                self.assertEqual(process.returncode, 0)
                self.assertEqual(len(out.splitlines()), 1, out)
                self.assertTrue(out.startswith(start), out)
                self.assertEqual(err, "")
        self.assertEqual(os.listdir(home), [], "the launcher made the player's folder")

    def test_other_arguments_are_not_passed_to_the_game(self):
        for args in (["--fullscreen"], ["-h"], ["a map", "--help"], [""]):
            with self.subTest(args=args):
                process, out, err, report = self.run_launcher(*args, HOME=self.home())
                self.assertEqual(process.returncode, 0, err)
                self.assertEqual(report["args"], "0")


if __name__ == "__main__":
    unittest.main()

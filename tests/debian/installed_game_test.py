"""The installed package played as a player would: `quorbellinax` from the
PATH of a login shell, as a user who is not root, in a virtual X server.

Run by packaging/debian/build.sh once the package is installed. The environment names
the player (QUORBELLINAX_PLAYER, a user with a home folder) and, as for the
end-to-end tests, a program built from the same source in its run folder
(QUORBELLINAX_PROGRAM and QUORBELLINAX_FONT), whose first picture the installed
game must show pixel for pixel (tests/inputs.py names them all).
"""

import os
import pwd
import unittest

from tests import inputs
from tests.e2e import test_e2e
from tests.e2e.game_driver import Game, XServer, is_menu

SYSTEM_FONT = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Regular.otf"


class InstalledGameTest(test_e2e.GameTestCase):
    def setUp(self):
        super().setUp()
        self.player = pwd.getpwnam(inputs.player())
        self.data = os.path.join(self.player.pw_dir, ".local", "share", "quorbellinax")

    def play_installed(self, tv=False):
        """Starts the installed game for the player, through a login shell as a
        desktop session would, so that /usr/games comes from the system's PATH.
        The commands replace one another, so the game keeps the process id the
        driver looks for its window by."""
        xserver = XServer()
        self.addCleanup(xserver.close)
        environment = ["DISPLAY=" + xserver.display, "SDL_AUDIODRIVER=dummy"]
        if tv:
            environment.append("GP2X_TVOUT=1")
        prefix = [
            "/usr/bin/setpriv",
            "--reuid=%d" % self.player.pw_uid,
            "--regid=%d" % self.player.pw_gid,
            "--init-groups",
            "--reset-env",
            "--",
            "/usr/bin/env",
        ] + environment + ["/bin/sh", "-lc", 'exec "$0"']  # $0: the program the driver adds
        game = Game(
            xserver, self.player.pw_dir, tv=tv, command_prefix=prefix, program="quorbellinax"
        )
        self.addCleanup(game.close)
        game.find_window()
        return game

    def test_the_installed_game_plays_in_the_players_folder_and_keeps_the_settings(self):
        built = self.start(self.folder())
        reference = built.wait_for("the title menu", lambda p: is_menu(p) and p, whole_window=True)
        self.quit_from_menu(built)

        game = self.play_installed()
        first = game.wait_for("the title menu", lambda p: is_menu(p) and p, whole_window=True)
        with open("/proc/%d/maps" % game.process.pid) as maps:
            self.assertIn(
                os.path.join(inputs.sdl12_compat_dir(), "libSDL-1.2.so"),
                maps.read(),
                "the installed game does not play on sdl12-compat",
            )
        self.assertEqual((first.width, first.height), (reference.width, reference.height))
        self.assertTrue(first.rgb == reference.rgb, "the installed game's menu differs from the built one's")
        self.quit_from_menu(game)
        self.assertEqual(game.stdout(), test_e2e.LCD_START)
        self.assertEqual(self.read(self.data, "settings.dat"), test_e2e.DEFAULT_SETTINGS)
        self.assertEqual(os.stat(os.path.join(self.data, "settings.dat")).st_uid, self.player.pw_uid)
        self.assertEqual(os.readlink(os.path.join(self.data, "font.ttf")), SYSTEM_FONT)

        # Settings of the player's own, read by the next run: the TV picture
        # shows where they put it, and they are kept when it ends.
        kept = "Volume=100\nStartScreenX=31\nStartScreenY=27\n"
        with open(os.path.join(self.data, "settings.dat"), "w") as f:
            f.write(kept)
        game = self.play_installed(tv=True)
        test_e2e.wait_for_offset(game, reference, (31, 27))
        self.quit_from_menu(game, offset=(31, 27))
        self.assertEqual(self.read(self.data, "settings.dat"), kept)
        self.assertEqual(sorted(os.listdir(self.data)), ["font.ttf", "settings.dat"])


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The SD-card folder as the GP2X's menu uses it: `cmake --install` lays it
out, the menu starts quorbellinax.gpe from a working directory of its own, the
launcher runs the game in the game's folder and then hands over to the menu.

The menu program /usr/gp2x/gp2xmenu is not on this machine: a stand-in in a
temporary folder, named by QUORBELLINAX_MENU_DIR, notes where it was started.
The game runs on SDL's dummy video driver and is ended with SIGTERM, which
goes through its normal shutdown and so writes its settings.
"""

import os
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import zipfile

from tests import inputs
from tests.e2e.test_e2e import CARD_FILES  # what the SD-card folder holds

TIMEOUT = 60.0
STARTED = "Succesfully Loaded fonts\n"
FIRST_RUN_SETTINGS = "Volume=128\nStartScreenX=20\nStartScreenY=24\n"

MENU_STAND_IN = """#!/bin/sh
pwd > menu-started-in
"""


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def children(pid):
    with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
        return [int(child) for child in f.read().split()]


class LauncherTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.path.isdir(inputs.build_dir()), "QUORBELLINAX_BUILD_DIR must name the build folder")
        self.workspace = tempfile.mkdtemp(prefix="quorbellinax-sdcard-")
        self.addCleanup(shutil.rmtree, self.workspace, ignore_errors=True)
        self.card = os.path.join(self.workspace, "sd card", "quorbellinax")
        subprocess.run(
            ["cmake", "--install", inputs.build_dir(), "--prefix", self.card],
            check=True,
            stdout=subprocess.DEVNULL,
        )
        self.menu = os.path.join(self.workspace, "gp2x")
        os.mkdir(self.menu)
        with open(os.path.join(self.menu, "gp2xmenu"), "w") as f:
            f.write(MENU_STAND_IN)
        os.chmod(os.path.join(self.menu, "gp2xmenu"), 0o755)
        self.elsewhere = os.path.join(self.workspace, "elsewhere")
        os.mkdir(self.elsewhere)

    def test_the_folder_holds_the_launcher_and_its_icon(self):
        self.assertEqual(
            sorted(os.listdir(self.card)),
            CARD_FILES,
        )
        self.assertTrue(os.access(os.path.join(self.card, "quorbellinax.gpe"), os.X_OK))
        self.assertEqual(png_size(os.path.join(self.card, "quorbellinax.png")), (32, 32))

    def test_the_folder_and_its_zip_carry_the_games_and_the_fonts_licences(self):
        self.assert_licences(self.card)
        subprocess.run(
            ["cmake", "--build", inputs.build_dir(), "--target", "gp2x_card"], check=True, stdout=subprocess.DEVNULL
        )
        unpacked = os.path.join(self.workspace, "unpacked")
        with zipfile.ZipFile(os.path.join(inputs.build_dir(), "quorbellinax-gp2x.zip")) as archive:
            archive.extractall(unpacked)
        self.assertEqual(os.listdir(unpacked), ["quorbellinax"])
        self.assertEqual(sorted(os.listdir(os.path.join(unpacked, "quorbellinax"))), CARD_FILES)
        self.assert_licences(os.path.join(unpacked, "quorbellinax"))

    def assert_licences(self, folder):
        ours = self.read(folder, "LICENSE")
        self.assertTrue(ours.startswith("MIT License\n"), ours[:80])
        self.assertIn("QX Crew", ours)
        self.assertIn("SIL OPEN FONT LICENSE Version 1.1", self.read(folder, "LICENSE-font.txt"))

    def test_the_launcher_runs_the_game_in_its_folder_then_the_menu(self):
        launcher = subprocess.Popen(
            [os.path.join(self.card, "quorbellinax.gpe")],
            cwd=self.elsewhere,
            env=dict(
                os.environ,
                SDL_VIDEODRIVER="dummy",
                SDL_AUDIODRIVER="dummy",
                QUORBELLINAX_MENU_DIR=self.menu,
            ),
            stdout=subprocess.PIPE,
        )
        self.addCleanup(launcher.stdout.close)
        self.addCleanup(launcher.kill)
        output = self.read_until_started(launcher)
        self.assertTrue(output.endswith(STARTED), output)
        (game,) = children(launcher.pid)
        os.kill(game, signal.SIGTERM)
        self.assertEqual(launcher.wait(timeout=TIMEOUT), 0)

        self.assertEqual(self.read(self.card, "settings.dat"), FIRST_RUN_SETTINGS)
        self.assertEqual(os.listdir(self.elsewhere), [])
        self.assertEqual(self.read(self.menu, "menu-started-in").strip(), self.menu)

    def test_the_menu_comes_back_when_the_games_folder_cannot_be_entered(self):
        with open(os.path.join(self.card, "quorbellinax.gpe")) as f:
            launcher_text = f.read()
        # The launcher as started from a folder that has gone (a card taken out).
        gone = os.path.join(self.workspace, "gone", "quorbellinax.gpe")
        launcher = subprocess.run(
            ["/bin/sh", "-c", launcher_text, gone],
            cwd=self.elsewhere,
            env=dict(os.environ, QUORBELLINAX_MENU_DIR=self.menu),
            timeout=TIMEOUT,
        )
        self.assertEqual(launcher.returncode, 0)
        self.assertEqual(self.read(self.menu, "menu-started-in").strip(), self.menu)

    def read_until_started(self, launcher):
        output = b""
        deadline = time.monotonic() + TIMEOUT
        while not output.endswith(STARTED.encode()):
            remaining = deadline - time.monotonic()
            ready, _, _ = select.select([launcher.stdout], [], [], max(remaining, 0))
            chunk = os.read(launcher.stdout.fileno(), 4096) if ready else b""
            if not chunk:
                break
            output += chunk
        return output.decode("latin-1")

    @staticmethod
    def read(folder, name):
        with open(os.path.join(folder, name)) as f:
            return f.read()


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The SD-card launcher as the GP2X's own firmware runs it: under BusyBox
`sh`, with nothing on PATH but stand-ins that behave as the firmware's BusyBox
tools of 2005 did (its `dirname` takes exactly one argument and no "--").

The game, the menu and `sync` are stand-ins that note, in one log, what ran
and in which folder: the launcher must run the game in the game's own folder,
then `sync`, then the menu in the menu's folder, however it was started.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

from tests import inputs

TIMEOUT = 30

# dirname as BusyBox 1.0 had it: one argument or its usage, and nothing on stdout.
OLD_DIRNAME = """#!/bin/sh
if [ $# -ne 1 ]; then
  echo "BusyBox v1.00 (2005.06.13-12:04+0000) multi-call binary" >&2
  echo "Usage: dirname FILENAME" >&2
  exit 1
fi
exec /usr/bin/dirname "$1"
"""

# A stand-in that notes its name and the folder it runs in.
NOTE = """#!/bin/sh
echo "{name} $(pwd)" >> "{log}"
"""


class OldFirmwareLauncherTest(unittest.TestCase):
    def setUp(self):
        self.busybox = shutil.which("busybox")
        self.assertIsNotNone(self.busybox, "busybox is missing: run scripts/setup.sh")
        self.workspace = os.path.realpath(tempfile.mkdtemp(prefix="quorbellinax-firmware-"))
        self.addCleanup(shutil.rmtree, self.workspace, ignore_errors=True)
        self.log = os.path.join(self.workspace, "log")
        self.card = os.path.join(self.workspace, "sd card", "maze game")
        self.menu = os.path.join(self.workspace, "usr", "gp2x")
        self.tools = os.path.join(self.workspace, "tools")
        for folder in (self.card, self.menu, self.tools):
            os.makedirs(folder)
        self.launcher = os.path.join(self.card, "quorbellinax.gpe")
        shutil.copy(inputs.gp2x_launcher(), self.launcher)
        self.write_program(self.card, "quorbellinax", NOTE.format(name="game", log=self.log))
        self.write_program(self.menu, "gp2xmenu", NOTE.format(name="menu", log=self.log))
        self.write_program(self.tools, "sync", NOTE.format(name="sync", log=self.log))
        self.write_program(self.tools, "dirname", OLD_DIRNAME)

    @staticmethod
    def write_program(folder, name, text):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)

    def start(self, script, cwd):
        return subprocess.run(
            [self.busybox, "sh", script],
            cwd=cwd,
            env={"PATH": self.tools, "QUORBELLINAX_MENU_DIR": self.menu},
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            timeout=TIMEOUT,
        )

    def ran(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return f.read().splitlines()

    def test_the_game_runs_in_its_folder_then_sync_then_the_menu(self):
        sd_card = os.path.dirname(self.card)
        cases = [
            ("by its full path, from another folder", self.launcher, self.workspace),
            ("by its full path, from the menu's folder", self.launcher, self.menu),
            ("by a path from the card's top folder", "maze game/quorbellinax.gpe", sd_card),
            ("by its name, from its own folder", "quorbellinax.gpe", self.card),
        ]
        for name, script, cwd in cases:
            with self.subTest(name):
                if os.path.exists(self.log):
                    os.remove(self.log)
                launcher = self.start(script, cwd)
                self.assertEqual(launcher.returncode, 0, launcher.stdout.decode(errors="replace"))
                self.assertEqual(
                    self.ran(),
                    ["game " + self.card, "sync " + self.card, "menu " + self.menu],
                    launcher.stdout.decode(errors="replace"),
                )

    def test_the_menu_comes_back_when_the_games_folder_is_gone(self):
        gone = os.path.join(self.workspace, "gone", "quorbellinax.gpe")
        with open(self.launcher) as f:
            text = f.read()
        # The launcher's own text, read by the shell from a folder that has since gone.
        launcher = subprocess.run(
            [self.busybox, "sh", "-c", text, gone],
            cwd=self.workspace,
            env={"PATH": self.tools, "QUORBELLINAX_MENU_DIR": self.menu},
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            timeout=TIMEOUT,
        )
        self.assertEqual(launcher.returncode, 0, launcher.stdout.decode(errors="replace"))
        self.assertEqual(self.ran(), ["menu " + self.menu])


if __name__ == "__main__":
    unittest.main(verbosity=2)

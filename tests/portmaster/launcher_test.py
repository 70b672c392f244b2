"""The port's launcher with a stand-in PortMaster: it runs the program for the
device's architecture in the port's folder of PortMaster's ports folder,
directly (not through $ESUDO, which drops the controller mapping) and with
its run bit repaired, with gptokeyb for the quit hotkey and PortMaster's
helpers around it, and logs there; a port unzipped elsewhere is told where
PortMaster runs it from.

The program is a stand-in shell script; it reports the folder it ran in and
the controller mapping it was given. Paths hold a space, so that any missing
quotes show.

    python3 -B -m tests.portmaster.launcher_test
"""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from tests import inputs
from tests.portmaster.stand_in_portmaster import stand_in_portmaster

# It waits for gptokeyb, started beside it, to note how it was started, as a
# game that runs for a while would.
FAKE_GAME = """#!/bin/sh
for wait in 1 2 3 4 5 6 7 8 9 10; do [ -s "{portmaster}/gptokeyb.txt" ] || sleep 0.5; done
pwd -P > ran-in.txt
echo "$SDL_GAMECONTROLLERCONFIG" > mapping.txt
echo "the game ran"
"""

# Stands in for a firmware's sudo: notes that it was used.
ESUDO = """#!/bin/sh
touch "{folder}/esudo-used"
exec "$@"
"""


class PortLauncherTest(unittest.TestCase):
    def setUp(self):
        self.top = Path(os.path.realpath(tempfile.mkdtemp(prefix="quorbellinax port ")))
        self.addCleanup(shutil.rmtree, self.top)
        self.roms = self.top / "the roms"
        # PortMaster's own folder holds no space: control.txt's $GPTOKEYB is
        # a command with its options, which launchers leave unquoted.
        data = Path(tempfile.mkdtemp(prefix="quorbellinax-data-"))
        self.addCleanup(shutil.rmtree, data)
        self.portmaster = data / "PortMaster"
        stand_in_portmaster(self.portmaster, self.roms, "aarch64")
        esudo = self.portmaster / "esudo"
        esudo.write_text(ESUDO.format(folder=self.portmaster))
        esudo.chmod(0o755)
        with (self.portmaster / "control.txt").open("a") as control:
            control.write(f'ESUDO="{esudo}"\n')
        self.environment = dict(os.environ, HOME=str(self.top),
                                XDG_DATA_HOME=str(data))

    def unzip_port(self, ports):
        """The port as an unzip that drops modes leaves it: no run bits."""
        game = ports / "quorbellinax"
        game.mkdir(parents=True)
        shutil.copy(inputs.port_launcher(), ports)
        (game / "quorbellinax.aarch64").write_text(FAKE_GAME.format(portmaster=self.portmaster))
        return game

    def launch(self, launcher, folder):
        return subprocess.run(["bash", str(launcher)], cwd=folder, env=self.environment,
                              capture_output=True, text=True, timeout=30)

    def test_the_program_runs_directly_in_the_port_folder_with_gptokeyb_and_the_helpers(self):
        game = self.unzip_port(self.roms / "ports")
        cases = [("by its full path", self.roms / "ports" / "Quorbellinax.sh", self.top),
                 ("by a relative path", Path("Quorbellinax.sh"), self.roms / "ports")]
        for what, launcher, folder in cases:
            with self.subTest(what):
                for name in ["ran-in.txt", "log.txt"]:
                    (game / name).unlink(missing_ok=True)
                for name in ["calls.txt", "gptokeyb.txt"]:
                    (self.portmaster / name).unlink(missing_ok=True)
                process = self.launch(launcher, folder)
                self.assertEqual(process.returncode, 0, process.stdout + process.stderr)
                self.assertEqual((game / "ran-in.txt").read_text().strip(), str(game))
                self.assertEqual((game / "mapping.txt").read_text().strip(),
                                 (self.portmaster / "gamecontrollerdb.txt").read_text().strip())
                self.assertIn("the game ran", (game / "log.txt").read_text())
                self.assertFalse((self.portmaster / "esudo-used").exists(), "run through $ESUDO")
                self.assertEqual((self.portmaster / "gptokeyb.txt").read_text().splitlines(),
                                 ["quorbellinax.aarch64 -c ./quorbellinax.gptk"])
                self.assertEqual((self.portmaster / "calls.txt").read_text().splitlines(),
                                 [f"pm_platform_helper {game}/quorbellinax.aarch64", "pm_finish"])

    def test_a_port_unzipped_in_another_ports_folder_is_told_where_portmaster_runs_it_from(self):
        elsewhere = self.top / "another card" / "ports"
        game = self.unzip_port(elsewhere)
        process = self.launch(elsewhere / "Quorbellinax.sh", self.top)
        self.assertNotEqual(process.returncode, 0)
        self.assertIn(f"No quorbellinax/ in {self.roms}/ports/, where PortMaster runs this port"
                      " from: unzip it there", process.stderr)
        self.assertEqual(sorted(p.name for p in game.iterdir()), ["quorbellinax.aarch64"])
        self.assertFalse((self.roms / "ports").exists())


if __name__ == "__main__":
    unittest.main()

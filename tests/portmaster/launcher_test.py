"""The port's launcher on a device without PortMaster: it finds the game's
folder beside itself, runs the program for the device's architecture there,
and writes its log there, however it is started.

The program is a stand-in shell script named for every architecture the
launcher could pick; it reports the folder it ran in. Paths hold a space, so
that any missing quotes show.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

from tests import inputs

FAKE_GAME = """#!/bin/sh
pwd -P > ran-in.txt
"""


class PortLauncherTest(unittest.TestCase):
    def setUp(self):
        self.root = os.path.realpath(tempfile.mkdtemp(prefix="quorbellinax port "))
        self.addCleanup(shutil.rmtree, self.root)
        self.ports = self.make_port(os.path.join(self.root, "the ports"))
        # The same layout elsewhere: where cd would go if it followed CDPATH.
        self.decoy = os.path.join(self.root, "decoy")
        self.make_port(os.path.join(self.decoy, "the ports"))

    def make_port(self, ports):
        game = os.path.join(ports, "quorbellinax")
        os.makedirs(game)
        shutil.copy(inputs.port_launcher(), ports)
        arch = os.uname().machine
        for name in {"aarch64", "armhf", arch}:
            program = os.path.join(game, "quorbellinax." + name)
            with open(program, "w") as f:
                f.write(FAKE_GAME)
            os.chmod(program, 0o755)
        return ports

    def test_the_game_runs_and_logs_in_the_port_folder_beside_the_launcher(self):
        game = os.path.join(self.ports, "quorbellinax")
        decoy_game = os.path.join(self.decoy, "the ports", "quorbellinax")
        cases = [
            ("by its full path", os.path.join(self.ports, "Quorbellinax.sh"), {}),
            ("by a relative path", os.path.join("the ports", "Quorbellinax.sh"), {}),
            ("by a relative path, with CDPATH naming another folder of that layout",
             os.path.join("the ports", "Quorbellinax.sh"), {"CDPATH": self.decoy}),
        ]
        for what, launcher, environment in cases:
            with self.subTest(what):
                for folder in (game, decoy_game):
                    for name in ("ran-in.txt", "log.txt"):
                        if os.path.exists(os.path.join(folder, name)):
                            os.remove(os.path.join(folder, name))
                # No PortMaster in any of the places the launcher looks.
                env = dict(os.environ, HOME=self.root, XDG_DATA_HOME=self.root, **environment)
                process = subprocess.run(["bash", launcher], cwd=self.root, env=env,
                                         capture_output=True, text=True, timeout=30)
                self.assertEqual(process.returncode, 0, process.stdout + process.stderr)
                with open(os.path.join(game, "ran-in.txt")) as f:
                    self.assertEqual(f.read().strip(), game)
                self.assertTrue(os.path.exists(os.path.join(game, "log.txt")))
                self.assertFalse(set(os.listdir(decoy_game)) & {"ran-in.txt", "log.txt"},
                                 "the launcher went into the other folder")

    def test_without_its_game_folder_the_launcher_stops_with_a_message_and_writes_nothing(self):
        # Only the launcher, in a folder of its own; started from another one.
        alone = os.path.join(self.root, "only the launcher")
        os.makedirs(alone)
        shutil.copy(inputs.port_launcher(), alone)
        elsewhere = os.path.join(self.root, "elsewhere")
        os.makedirs(elsewhere)
        env = dict(os.environ, HOME=self.root, XDG_DATA_HOME=self.root)
        process = subprocess.run(["bash", os.path.join(alone, "Quorbellinax.sh")], cwd=elsewhere,
                                 env=env, capture_output=True, text=True, timeout=30)
        self.assertNotEqual(process.returncode, 0)
        self.assertIn("The game's folder quorbellinax/ is missing", process.stderr)
        # An empty folder name would have made the log /log.txt; as root that
        # succeeds silently, otherwise it fails with the file's name.
        self.assertNotIn("log.txt", process.stdout + process.stderr)
        self.assertEqual(os.listdir(alone), ["Quorbellinax.sh"])
        self.assertEqual(os.listdir(elsewhere), [])


if __name__ == "__main__":
    unittest.main()

"""The bare device roots of the port's test hold one version of each package:
the one apt chose from the index, however many the package cache has kept
from earlier runs, and the cache keeps no other.

    python3 -B -m tests.portmaster.device_roots_test
"""
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

ROOTS = Path(__file__).resolve().parent / "device-roots.sh"


def make_deb(cache, package, version, content):
    """A package of one file, /usr/lib/PACKAGE.txt, holding CONTENT, saved
    under the name apt gives a downloaded package."""
    with tempfile.TemporaryDirectory() as tree:
        (Path(tree) / "DEBIAN").mkdir()
        (Path(tree) / "DEBIAN" / "control").write_text(
            f"Package: {package}\nVersion: {version}\nArchitecture: arm64\n"
            "Maintainer: Test <test@example.org>\nDescription: test package\n")
        (Path(tree) / "usr" / "lib").mkdir(parents=True)
        (Path(tree) / "usr" / "lib" / f"{package}.txt").write_text(content)
        name = f"{package}_{version.replace(':', '%3a')}_arm64.deb"
        subprocess.run(["dpkg-deb", "--root-owner-group", "-b", tree, str(cache / name)],
                       check=True, capture_output=True)


def unpack_root(cache, root, *chosen):
    return subprocess.run(["bash", "-c", f'source "{ROOTS}" && unpackRoot "$@"', "unpackRoot",
                           str(cache), str(root), *chosen], capture_output=True, text=True)


class DeviceRoot(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.cache = Path(scratch.name) / "archives"
        self.cache.mkdir()
        self.root = Path(scratch.name) / "root"

    def test_only_the_chosen_version_of_each_package_is_unpacked_and_kept(self):
        # Glob order puts 1.10 before 1.9, so unpacking every cached file
        # would leave the older one's files in the root.
        make_deb(self.cache, "libfoo", "1.9", "old foo")
        make_deb(self.cache, "libfoo", "1.10", "new foo")
        make_deb(self.cache, "libbar", "2.0-1", "plain bar")
        make_deb(self.cache, "libbar", "1:2.0-1", "bar with an epoch")
        result = unpack_root(self.cache, self.root, "libfoo=1.10", "libbar=1:2.0-1")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.root / "usr/lib/libfoo.txt").read_text(), "new foo")
        self.assertEqual((self.root / "usr/lib/libbar.txt").read_text(), "bar with an epoch")
        self.assertEqual(sorted(os.listdir(self.cache)),
                         ["libbar_1%3a2.0-1_arm64.deb", "libfoo_1.10_arm64.deb"])

    def test_a_new_choice_makes_the_root_again_without_the_old_files(self):
        make_deb(self.cache, "libfoo", "1.0", "first")
        self.assertEqual(unpack_root(self.cache, self.root, "libfoo=1.0").returncode, 0)
        (self.root / "usr/lib/leftover.txt").write_text("from the old root")
        make_deb(self.cache, "libfoo", "1.1", "second")
        self.assertEqual(unpack_root(self.cache, self.root, "libfoo=1.1").returncode, 0)
        self.assertEqual((self.root / "usr/lib/libfoo.txt").read_text(), "second")
        self.assertFalse((self.root / "usr/lib/leftover.txt").exists())

    def test_a_chosen_version_missing_from_the_cache_is_an_error(self):
        make_deb(self.cache, "libfoo", "1.0", "first")
        result = unpack_root(self.cache, self.root, "libfoo=2.0")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("No libfoo=2.0", result.stderr)


if __name__ == "__main__":
    unittest.main()

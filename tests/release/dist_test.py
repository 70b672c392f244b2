"""What scripts/release.sh leaves in dist/<version>/, read back from the files
as a packager and a player would: every download there, SHA256SUMS right, the
source release whole, and the project's version inside each download.

    QUORBELLINAX_VERSION=1.0.0 QUORBELLINAX_DIST=dist/1.0.0 python3 -B -m tests.release.dist_test

The folder is dist/<version> unless QUORBELLINAX_DIST names another. Each
target's downloads are read back by its own tests/<target>/release_check.py
(tests/release/downloads.py says what one holds), which this file runs too.
"""
import hashlib
import importlib
import re
import tarfile
import unittest

from tests import inputs
from tests.release import downloads as release


def target_checks():
    """Every target's read-back of its downloads, in its folder's order."""
    return [importlib.import_module("tests.%s.release_check" % check.parent.name)
            for check in sorted(inputs.TOP.glob("tests/*/release_check.py"))]


def source_release(version):
    return "quorbellinax-%s.tar.xz" % version


def load_tests(loader, tests, pattern):
    for check in target_checks():
        tests.addTests(loader.loadTestsFromModule(check))
    return tests


class DistTest(release.DownloadTest):
    def downloads(self):
        """The release's files: the source release and every target's downloads."""
        names = [source_release(self.version)]
        for check in target_checks():
            names += check.downloads(self.version, self.dist)
        return names

    def test_every_download_is_there_with_its_checksum(self):
        sums = {}
        for line in (self.dist / "SHA256SUMS").read_text().splitlines():
            digest, name = line.split("  ", 1)
            sums[name] = digest
        downloads = self.downloads()
        self.assertEqual(sorted(sums), sorted(downloads))
        for name, digest in sums.items():
            with self.subTest(name):
                self.assertEqual(hashlib.sha256((self.dist / name).read_bytes()).hexdigest(), digest)
        readme = (self.dist / "README").read_text()
        for name in downloads:
            self.assertIn(name, readme)

    def test_the_source_release_is_one_folder_of_the_version_with_fixed_times_and_owners(self):
        top = "quorbellinax-%s" % self.version
        with tarfile.open(self.dist / source_release(self.version)) as archive:
            members = archive.getmembers()
            names = [m.name for m in members]
            self.assertEqual({n.split("/")[0] for n in names}, {top})
            self.assertEqual(
                {(m.uid, m.gid, m.uname, m.gname) for m in members}, {(0, 0, "root", "root")})
            self.assertEqual(len({m.mtime for m in members}), 1, "the members' times differ")
            self.assertFalse([n for n in names if "/.git/" in n + "/"], "it holds a .git folder")
            for needed in ["CMakeLists.txt", "LICENSE", "debian/copyright", "src/main.cpp"]:
                self.assertIn("%s/%s" % (top, needed), names)
            cmake = archive.extractfile("%s/CMakeLists.txt" % top).read().decode("utf-8")
        self.assertRegex(cmake, r"project\(quorbellinax VERSION %s " % re.escape(self.version))


if __name__ == "__main__":
    unittest.main()

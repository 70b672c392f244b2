"""The Debian package in a release, read back (tests/release/dist_test.py)."""
import re
import subprocess

from tests.release import downloads as release


def downloads(version, dist):
    # The package's own version carries Debian's revision (1.0.0-1); the
    # release's name keeps the project's version alone.
    return ["quorbellinax_%s_amd64.deb" % version]


class PackageDownloadTest(release.DownloadTest):
    def test_the_package_carries_the_version(self):
        deb = self.dist / downloads(self.version, self.dist)[0]
        control = subprocess.run(["dpkg-deb", "-f", str(deb), "Version"],
                                 capture_output=True, text=True, check=True).stdout.strip()
        self.assertRegex(control, r"^%s-[0-9]+$" % re.escape(self.version))
        metainfo = subprocess.run(
            ["dpkg-deb", "--fsys-tarfile", str(deb)], capture_output=True, check=True).stdout
        self.assertIn(('<release version="%s"' % self.version).encode(), metainfo)

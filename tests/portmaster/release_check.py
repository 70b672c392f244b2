"""The port's zip and the Linux download that comes with it, in a release,
read back (tests/release/dist_test.py)."""
import tarfile
import zipfile

from tests.release import downloads as release


def downloads(version, dist):
    return ["quorbellinax.zip", linux_tarball(version)]


def linux_tarball(version):
    return "quorbellinax-%s-linux-x86_64.tar.gz" % version


class PortDownloadTest(release.DownloadTest):
    def test_the_port_carries_the_version(self):
        with zipfile.ZipFile(self.dist / "quorbellinax.zip") as archive:
            readme = archive.read("quorbellinax/quorbellinax.md").decode("utf-8")
        self.assertIn("Version %s, by QX Crew" % self.version, readme)

    def test_the_linux_download_unpacks_into_a_folder_of_its_version(self):
        with tarfile.open(self.dist / linux_tarball(self.version)) as archive:
            folders = {name.split("/")[0] for name in archive.getnames()}
        self.assertEqual(folders, {"quorbellinax-%s-linux-x86_64" % self.version})

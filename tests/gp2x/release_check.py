"""The GP2X's SD-card zip in a release, read back (tests/release/dist_test.py).
It is there only when the release was built with the GP2X's toolchain."""
import zipfile

from tests.release import downloads as release


def downloads(version, dist):
    """The SD-card zips the release holds, whatever their version: none
    without the GP2X's toolchain, and a wrongly named one is named here so
    that the checksum list and the test below both see it."""
    return sorted(card.name for card in dist.glob("quorbellinax-*-gp2x-sdcard.zip"))


class CardDownloadTest(release.DownloadTest):
    def test_the_sd_card_folder_carries_the_version(self):
        zips = downloads(self.version, self.dist)
        if not zips:
            self.skipTest("built without the GP2X's toolchain: no SD-card zip")
        self.assertEqual(zips, ["quorbellinax-%s-gp2x-sdcard.zip" % self.version])
        with zipfile.ZipFile(self.dist / zips[0]) as archive:
            readme = archive.read("quorbellinax/README.txt").decode("utf-8")
        self.assertEqual(readme.splitlines()[0], "Quorbellinax %s for the GP2X, by QX Crew" % self.version)

"""The libretro cores' zips in a release, read back (tests/release/dist_test.py)."""
import zipfile

from tests.release import downloads as release

# The cores' platforms, and each one's core.
CORES = {
    "linux-x86_64": "quorbellinax_libretro.so",
    "linux-aarch64": "quorbellinax_libretro.so",
    "linux-armhf": "quorbellinax_libretro.so",
    "windows-x86_64": "quorbellinax_libretro.dll",
}


def core_zip(version, platform):
    return "quorbellinax-%s-libretro-%s.zip" % (version, platform)


def downloads(version, dist):
    return [core_zip(version, platform) for platform in CORES]


class CoreDownloadTest(release.DownloadTest):
    def test_each_zip_holds_its_core_and_carries_the_version(self):
        for platform, core in CORES.items():
            download = self.dist / core_zip(self.version, platform)
            with self.subTest(platform), zipfile.ZipFile(download) as archive:
                names = archive.namelist()
                for needed in [core, "quorbellinax_libretro.info", "system/quorbellinax/font.ttf",
                               "licences/LICENSE.txt", "licences/LGPL-2.1.txt"]:
                    self.assertIn(needed, names)
                readme = archive.read("README.txt").decode("utf-8")
                self.assertEqual(readme.splitlines()[0],
                                 "Quorbellinax %s, a maze game by QX Crew, as a libretro core for" % self.version)
                self.assertIn(b"retro_run", archive.read(core))

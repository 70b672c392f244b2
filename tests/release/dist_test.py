"""What scripts/release.sh leaves in dist/<version>/, read back from the files
as a packager and a player would: every download there, SHA256SUMS right, and
the project's version inside each one.

    QUORBELLINAX_VERSION=1.0.0 QUORBELLINAX_DIST=dist/1.0.0 python3 -B -m tests.release.dist_test

The folder is dist/<version> unless QUORBELLINAX_DIST names another.
"""
import hashlib
import re
import struct
import subprocess
import tarfile
import tempfile
import unittest
import zipfile
from pathlib import Path

from tests import inputs


def downloads(version):
    """The downloads every release has: the package, the port, Windows's, the
    site's, the Linux download that comes with the port, the libretro cores'
    zips, and the source they come from."""
    return [
        "quorbellinax_%s_amd64.deb" % version,
        "quorbellinax.zip",
        "quorbellinax-%s-windows.zip" % version,
        "quorbellinax-%s-web.zip" % version,
        "quorbellinax-%s-linux-x86_64.tar.gz" % version,
        "quorbellinax-%s.tar.xz" % version,
    ] + [libretro_zip(version, platform) for platform in LIBRETRO_CORES]


# The libretro cores' platforms, and each one's core.
LIBRETRO_CORES = {
    "linux-x86_64": "quorbellinax_libretro.so",
    "linux-aarch64": "quorbellinax_libretro.so",
    "linux-armhf": "quorbellinax_libretro.so",
    "windows-x86_64": "quorbellinax_libretro.dll",
}


def libretro_zip(version, platform):
    return "quorbellinax-%s-libretro-%s.zip" % (version, platform)


def windows_version_block(exe):
    """The VS_FIXEDFILEINFO product version and the ProductVersion string."""
    with tempfile.NamedTemporaryFile(suffix=".exe") as program:
        program.write(exe)
        program.flush()
        block = subprocess.run(["wrestool", "--extract", "--raw", "--type=16", program.name],
                               capture_output=True, check=True).stdout
    fixed = block.index(struct.pack("<I", 0xFEEF04BD))
    words = struct.unpack_from("<IIIIII", block, fixed)
    numbers = "%d.%d.%d" % (words[4] >> 16, words[4] & 0xFFFF, words[5] >> 16)
    text = block.decode("utf-16-le", errors="replace")
    string = re.search("ProductVersion\0+([^\0]*)\0", text).group(1)
    return numbers, string


class DistTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.version = inputs.version()
        cls.dist = Path(inputs.dist())
        cls.downloads = downloads(cls.version)

    def test_every_download_is_there_with_its_checksum(self):
        sums = {}
        for line in (self.dist / "SHA256SUMS").read_text().splitlines():
            digest, name = line.split("  ", 1)
            sums[name] = digest
        self.assertEqual(sorted(sums), sorted(self.downloads + [n for n in sums if "gp2x" in n]))
        for name, digest in sums.items():
            with self.subTest(name):
                self.assertEqual(hashlib.sha256((self.dist / name).read_bytes()).hexdigest(), digest)
        readme = (self.dist / "README").read_text()
        for name in self.downloads:
            self.assertIn(name, readme)

    def test_the_package_carries_the_version(self):
        deb = self.dist / self.downloads[0]
        control = subprocess.run(["dpkg-deb", "-f", str(deb), "Version"],
                                 capture_output=True, text=True, check=True).stdout.strip()
        # The project's version with Debian's revision of the package.
        self.assertRegex(control, r"^%s-[0-9]+$" % re.escape(self.version))
        metainfo = subprocess.run(
            ["dpkg-deb", "--fsys-tarfile", str(deb)], capture_output=True, check=True).stdout
        self.assertIn(('<release version="%s"' % self.version).encode(), metainfo)

    def test_the_windows_program_carries_the_version(self):
        with zipfile.ZipFile(self.dist / self.downloads[2]) as archive:
            exe = archive.read("quorbellinax/quorbellinax.exe")
        self.assertEqual(windows_version_block(exe), (self.version, self.version))

    def test_the_linux_download_unpacks_into_a_folder_of_its_version(self):
        with tarfile.open(self.dist / ("quorbellinax-%s-linux-x86_64.tar.gz" % self.version)) as archive:
            folders = {name.split("/")[0] for name in archive.getnames()}
        self.assertEqual(folders, {"quorbellinax-%s-linux-x86_64" % self.version})

    def test_the_port_carries_the_version(self):
        with zipfile.ZipFile(self.dist / self.downloads[1]) as archive:
            readme = archive.read("quorbellinax/quorbellinax.md").decode("utf-8")
        self.assertIn("Version %s, by QX Crew" % self.version, readme)

    def test_the_site_carries_the_version(self):
        with zipfile.ZipFile(self.dist / self.downloads[3]) as archive:
            page = archive.read("index.html").decode("utf-8")
        self.assertRegex(page, r'<meta name="build" content="%s-[0-9a-f]+">' % re.escape(self.version))
        self.assertIn('<p class="version">Version %s</p>' % self.version, page)

    def test_each_libretro_zip_holds_its_core_and_carries_the_version(self):
        for platform, core in LIBRETRO_CORES.items():
            download = self.dist / libretro_zip(self.version, platform)
            with self.subTest(platform), zipfile.ZipFile(download) as archive:
                names = archive.namelist()
                for needed in [core, "quorbellinax_libretro.info", "system/quorbellinax/font.ttf",
                               "licences/LICENSE.txt", "licences/LGPL-2.1.txt"]:
                    self.assertIn(needed, names)
                readme = archive.read("README.txt").decode("utf-8")
                self.assertEqual(readme.splitlines()[0],
                                 "Quorbellinax %s, a maze game by QX Crew, as a libretro core for" % self.version)
                self.assertIn(b"retro_run", archive.read(core))

    def test_the_source_release_is_one_folder_of_the_version_with_fixed_times_and_owners(self):
        top = "quorbellinax-%s" % self.version
        with tarfile.open(self.dist / ("quorbellinax-%s.tar.xz" % self.version)) as archive:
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

    def test_the_sd_card_folder_carries_the_version(self):
        zips = sorted(self.dist.glob("quorbellinax-*-gp2x-sdcard.zip"))
        if not zips:
            self.skipTest("built without the GP2X's toolchain: no SD-card zip")
        self.assertEqual([z.name for z in zips], ["quorbellinax-%s-gp2x-sdcard.zip" % self.version])
        with zipfile.ZipFile(zips[0]) as archive:
            readme = archive.read("quorbellinax/README.txt").decode("utf-8")
        self.assertEqual(readme.splitlines()[0], "Quorbellinax %s for the GP2X, by QX Crew" % self.version)


if __name__ == "__main__":
    unittest.main()

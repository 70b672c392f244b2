"""What scripts/release.sh leaves in dist/<version>/, read back from the files
as a packager and a player would: every download there, SHA256SUMS right, and
the project's version inside each one.

    QUORBELLINAX_VERSION=1.0.0 python3 -B tests/release/dist_test.py dist/1.0.0
"""
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

VERSION = os.environ["QUORBELLINAX_VERSION"]
DIST = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "dist/" + VERSION)

DOWNLOADS = [
    "quorbellinax_%s_amd64.deb" % VERSION,
    "quorbellinax.zip",
    "quorbellinax-%s-windows.zip" % VERSION,
    "quorbellinax-%s-web.zip" % VERSION,
]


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
    def test_every_download_is_there_with_its_checksum(self):
        sums = {}
        for line in (DIST / "SHA256SUMS").read_text().splitlines():
            digest, name = line.split("  ", 1)
            sums[name] = digest
        self.assertEqual(sorted(sums), sorted(DOWNLOADS + [n for n in sums if "gp2x" in n]))
        for name, digest in sums.items():
            with self.subTest(name):
                self.assertEqual(hashlib.sha256((DIST / name).read_bytes()).hexdigest(), digest)
        readme = (DIST / "README").read_text()
        for name in DOWNLOADS:
            self.assertIn(name, readme)

    def test_the_package_carries_the_version(self):
        deb = DIST / DOWNLOADS[0]
        control = subprocess.run(["dpkg-deb", "-f", str(deb), "Version"],
                                 capture_output=True, text=True, check=True).stdout.strip()
        self.assertEqual(control, VERSION)
        metainfo = subprocess.run(
            ["dpkg-deb", "--fsys-tarfile", str(deb)], capture_output=True, check=True).stdout
        self.assertIn(('<release version="%s"' % VERSION).encode(), metainfo)

    def test_the_windows_program_carries_the_version(self):
        with zipfile.ZipFile(DIST / DOWNLOADS[2]) as archive:
            exe = archive.read("quorbellinax/quorbellinax.exe")
        self.assertEqual(windows_version_block(exe), (VERSION, VERSION))

    def test_the_port_carries_the_version(self):
        with zipfile.ZipFile(DIST / DOWNLOADS[1]) as archive:
            readme = archive.read("quorbellinax/quorbellinax.md").decode("utf-8")
        self.assertIn("Version %s, by QX Crew" % VERSION, readme)

    def test_the_site_carries_the_version(self):
        with zipfile.ZipFile(DIST / DOWNLOADS[3]) as archive:
            page = archive.read("index.html").decode("utf-8")
        self.assertRegex(page, r'<meta name="build" content="%s-[0-9a-f]+">' % re.escape(VERSION))
        self.assertIn('<p class="version">Version %s</p>' % VERSION, page)

    def test_the_sd_card_folder_carries_the_version(self):
        zips = sorted(DIST.glob("quorbellinax-*-gp2x-sdcard.zip"))
        if not zips:
            self.skipTest("built without the GP2X's toolchain: no SD-card zip")
        self.assertEqual([z.name for z in zips], ["quorbellinax-%s-gp2x-sdcard.zip" % VERSION])
        with zipfile.ZipFile(zips[0]) as archive:
            readme = archive.read("quorbellinax/README.txt").decode("utf-8")
        self.assertEqual(readme.splitlines()[0], "Quorbellinax %s for the GP2X, by QX Crew" % VERSION)


if __name__ == "__main__":
    unittest.main()

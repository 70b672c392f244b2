"""The Windows download in a release, read back (tests/release/dist_test.py)."""
import re
import struct
import subprocess
import tempfile
import zipfile

from tests.release import downloads as release


def downloads(version, dist):
    return ["quorbellinax-%s-windows.zip" % version]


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


class WindowsDownloadTest(release.DownloadTest):
    def test_the_windows_program_carries_the_version(self):
        with zipfile.ZipFile(self.dist / downloads(self.version, self.dist)[0]) as archive:
            exe = archive.read("quorbellinax/quorbellinax.exe")
        self.assertEqual(windows_version_block(exe), (self.version, self.version))

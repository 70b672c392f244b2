"""The port zip for Linux handhelds, as a player unpacks it into the ports
folder: its layout, port.json, gameinfo.xml, the screenshot, the programs and
libraries for each architecture, and the licences of everything in it.

    python3 -B tests/port/port_layout_test.py build-port/quorbellinax.zip
"""
import json
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

ZIP = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else Path("build-port/quorbellinax.zip")
# What every device brings: its C and C++ libraries and its own SDL2.
DEVICE_LIBRARY = re.compile(
    r"^(ld-linux.*|libc|libm|libdl|libpthread|librt|libstdc\+\+|libgcc_s|libSDL2-2\.0)\.so")
# ELF class and machine of each architecture's files.
ARCHES = {"aarch64": (2, 183), "armhf": (1, 40)}


def needed(path):
    out = subprocess.run(["readelf", "-d", str(path)], check=True, capture_output=True, text=True)
    return re.findall(r"\(NEEDED\).*\[(.*)\]", out.stdout)


def glibc_versions(path):
    out = subprocess.run(["readelf", "-V", str(path)], check=True, capture_output=True, text=True)
    return {tuple(int(n) for n in v.split(".")) for v in re.findall(r"GLIBC_([0-9.]+)", out.stdout)}


def elf_class_and_machine(path):
    header = path.read_bytes()[:20]
    assert header[:4] == b"\x7fELF", f"{path} is not an ELF file"
    return header[4], struct.unpack("<H", header[18:20])[0]


class PortZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.root = Path(cls.scratch.name)
        with zipfile.ZipFile(ZIP) as archive:
            cls.entries = archive.infolist()
            archive.extractall(cls.root)
        cls.port = cls.root / "quorbellinax"
        cls.json = json.loads((cls.port / "port.json").read_text())

    def executable(self, name):
        entry = next(e for e in self.entries if e.filename == name)
        return (entry.external_attr >> 16) & 0o111

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_holds_the_launcher_and_the_port_folder_only(self):
        tops = {entry.filename.split("/")[0] for entry in self.entries}
        self.assertEqual(tops, {"Quorbellinax.sh", "quorbellinax"})
        self.assertTrue(self.executable("Quorbellinax.sh"), "the launcher is not executable")
        for name in ["port.json", "gameinfo.xml", "quorbellinax.md", "screenshot.png",
                     "font.ttf", "licenses/LICENSE"]:
            self.assertTrue((self.port / name).is_file(), name)

    def test_port_json_names_the_zip_its_items_and_architectures(self):
        self.assertEqual(self.json["version"], 4)
        self.assertEqual(self.json["name"], ZIP.name)
        for item in self.json["items"]:
            self.assertTrue((self.root / item).exists(), item)
        attr = self.json["attr"]
        self.assertEqual(sorted(attr["arch"]), sorted(ARCHES))
        self.assertEqual(attr["runtime"], [])
        self.assertTrue(attr["rtr"])
        self.assertTrue(set(attr["genres"]) <= {"puzzle", "arcade", "other"})

    def test_min_glibc_is_the_newest_version_any_file_needs(self):
        files = [p for p in self.port.rglob("*") if p.is_file() and p.read_bytes()[:4] == b"\x7fELF"]
        newest = max(v for f in files for v in glibc_versions(f))
        self.assertEqual(self.json["attr"]["min_glibc"], ".".join(map(str, newest)))

    def test_each_architecture_has_its_program_and_every_library_it_needs(self):
        for arch, (elf_class, machine) in ARCHES.items():
            with self.subTest(arch=arch):
                program = self.port / f"quorbellinax.{arch}"
                libs = self.port / f"libs.{arch}"
                self.assertTrue(self.executable(f"quorbellinax/{program.name}"),
                                "the program is not executable")
                # sdl12-compat opens the device's SDL2 by name when it starts.
                sdl = (libs / "libSDL-1.2.so.0").read_bytes()
                self.assertIn(b"sdl12-compat", sdl, "the SDL 1.2 bundled is not sdl12-compat")
                self.assertIn(b"libSDL2-2.0.so.0\0", sdl)
                for path in [program, *libs.iterdir()]:
                    self.assertEqual(elf_class_and_machine(path), (elf_class, machine), path.name)
                    self.assertFalse(DEVICE_LIBRARY.match(path.name) and path != program,
                                     f"{path.name} is the device's own")
                    for name in needed(path):
                        self.assertTrue(DEVICE_LIBRARY.match(name) or (libs / name).is_file(),
                                        f"{path.name} needs {name}, which is not bundled")

    def test_every_bundled_library_and_the_font_carry_their_licence(self):
        licences = self.port / "licenses"
        listed = dict(line.split() for line in (licences / "libraries.txt").read_text().splitlines())
        for arch in ARCHES:
            for library in (self.port / f"libs.{arch}").iterdir():
                name = f"libs.{arch}/{library.name}"
                with self.subTest(library=name):
                    self.assertIn(name, listed)
                    self.assertGreater((licences / listed[name]).stat().st_size, 0)
        self.assertIn("SIL OPEN FONT LICENSE",
                      (licences / "fonts-league-spartan.copyright").read_text().upper())

    def test_gameinfo_lists_the_launcher_and_the_screenshot_is_640_by_480(self):
        game = ElementTree.parse(self.port / "gameinfo.xml").getroot().find("game")
        self.assertEqual(game.findtext("path"), "./Quorbellinax.sh")
        self.assertTrue((self.root / game.findtext("image")).is_file())
        png = (self.port / "screenshot.png").read_bytes()
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", png[16:24]), (640, 480))


if __name__ == "__main__":
    unittest.main()

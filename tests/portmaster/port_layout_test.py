"""The port zip for Linux handhelds, as a player unpacks it into the ports
folder: its layout, port.json, gameinfo.xml, the screenshot, the program for
each architecture, which needs of the device only its C and C++ libraries (no
newer than the oldest firmware's) and SDL2, and the licences of everything in
it; and the Linux download beside it.

    QUORBELLINAX_PORT_ZIP=build-port/quorbellinax.zip QUORBELLINAX_OLDEST_GLIBC=2.30 \
      QUORBELLINAX_LINUX_TARBALL=build-port/quorbellinax-VERSION-linux-x86_64.tar.gz \
      python3 -B -m tests.portmaster.port_layout_test
"""
import json
import re
import shutil
import struct
import subprocess
import tarfile
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

from tests import inputs

# What the programs may link against: the device's C and C++ libraries. Its
# SDL2 is opened when the game starts.
DEVICE_LIBRARY = re.compile(
    r"^(ld-linux.*|libc|libm|libdl|libpthread|librt|libstdc\+\+|libgcc_s)\.so")
# The newest C++ library versions the oldest firmware has (ArkOS's, GCC 9's).
OLDEST_CPP = {"GLIBCXX": (3, 4, 28), "CXXABI": (1, 3, 12)}
# ELF class and machine of each architecture's files.
ARCHES = {"aarch64": (2, 183), "armhf": (1, 40), "x86_64": (2, 62)}


def needed(path):
    out = subprocess.run(["readelf", "-d", str(path)], check=True, capture_output=True, text=True)
    return re.findall(r"\(NEEDED\).*\[(.*)\]", out.stdout)


def needed_versions(path):
    out = subprocess.run(["readelf", "-V", str(path)], check=True, capture_output=True, text=True)
    # The versions a file asks of the libraries it needs, after "Version needs".
    return re.findall(r"Name: ([A-Z]+_[0-9.]+)", out.stdout.partition("Version needs")[2])


def version_number(name):
    """GLIBCXX_3.4.9 as ("GLIBCXX", (3, 4, 9)), compared as numbers."""
    prefix, _, number = name.partition("_")
    return prefix, tuple(int(n) for n in number.split("."))


def glibc_versions(path):
    return {number for prefix, number in map(version_number, needed_versions(path))
            if prefix == "GLIBC"}


def too_new(versions, oldest):
    """The versions a device of the oldest firmware lacks: C library versions
    newer than `oldest`, C++ library ones newer than OLDEST_CPP's."""
    limits = dict(OLDEST_CPP, GLIBC=oldest)
    return [name for name in versions
            if version_number(name)[0] in limits
            and version_number(name)[1] > limits[version_number(name)[0]]]


def elf_class_and_machine(path):
    header = path.read_bytes()[:20]
    assert header[:4] == b"\x7fELF", f"{path} is not an ELF file"
    return header[4], struct.unpack("<H", header[18:20])[0]

# What PortMaster's check of its ports repository allows (its genres, the
# files at the top of a port's folder, the tags of gameinfo.xml).
GENRES = {"action", "adventure", "arcade", "casino/card", "fps", "platformer", "puzzle",
          "racing", "rhythm", "rpg", "simulation", "sports", "strategy", "visual novel", "other"}
TOP_FILES = {"port.json", "README.md", "screenshot.png", "screenshot.jpg", "gameinfo.xml",
             "cover.png"}
GAMEINFO_TAGS = {"path", "name", "image", "desc", "releasedate", "developer", "publisher",
                 "genre", "players"}
PORT_NAME = re.compile(r"^[a-z0-9][a-z0-9._]*$")


def as_in_the_ports_repository(zip_root, folder):
    """The unzipped port laid out as PortMaster's ports repository holds it,
    in FOLDER/<portname>/: the release moves the pictures, gameinfo.xml and
    port.json into <portname>/ and renames README.md to <portname>.md."""
    game = next(p for p in zip_root.iterdir() if p.is_dir())
    port = folder / game.name
    shutil.copytree(zip_root, port)
    for name in ["port.json", "gameinfo.xml", "screenshot.png", "cover.png"]:
        if (port / game.name / name).exists():
            (port / game.name / name).rename(port / name)
    (port / game.name / f"{game.name}.md").rename(port / "README.md")
    return port


def checker_problems(port):
    """What PortMaster's check would report of a port folder laid out as its
    repository holds it, errors and warnings alike (its pull-request check
    fails on either)."""
    problems = []
    name = port.name
    if not PORT_NAME.match(name):
        problems.append(f"unclean folder name {name}")
    info = json.loads((port / "port.json").read_text())
    if info.get("name") != f"{name}.zip":
        problems.append(f"port.json names {info.get('name')}")
    if not (port / name).is_dir():
        problems.append(f"no {name}/ subfolder")
    for required in ["README.md", "gameinfo.xml"]:
        if not (port / required).is_file():
            problems.append(f"no {required}")
    if not any((port / picture).is_file() for picture in ["screenshot.png", "screenshot.jpg"]):
        problems.append("no screenshot")
    for entry in port.iterdir():
        if entry.is_file() and entry.name not in TOP_FILES and entry.suffix != ".sh":
            problems.append(f"unknown file {entry.name}")
    problems += [f"genre {genre}" for genre in info["attr"]["genres"] if genre not in GENRES]
    for item in info["items"] + (info["items_opt"] or []):
        if not item or item.startswith("/") or "../" in item:
            problems.append(f"item {item!r}")
    problems += gameinfo_problems(port)
    return problems


def gameinfo_problems(port):
    games = ElementTree.parse(port / "gameinfo.xml").getroot().findall("game")
    problems = [f"gameinfo.xml tag {tag.tag}" for game in games for tag in game
                if tag.tag not in GAMEINFO_TAGS]
    for game in games:
        for tag in ["path", "name", "image"]:
            if not game.findtext(tag):
                problems.append(f"gameinfo.xml without {tag}")
        for tag in ["path", "image"]:
            if not (game.findtext(tag) or "").startswith("./"):
                problems.append(f"gameinfo.xml {tag} not from ./")
        if not (port / Path(game.findtext("image") or "").name).is_file():
            problems.append("gameinfo.xml's image is not in the port folder")
    paths = {game.findtext("path") for game in games}
    problems += [f"no gameinfo.xml entry for {script.name}" for script in port.glob("*.sh")
                 if f"./{script.name}" not in paths]
    return problems


class PortZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.root = Path(cls.scratch.name)
        with zipfile.ZipFile(inputs.port_zip()) as archive:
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
                     "font.ttf", "quorbellinax.gptk", "licenses/LICENSE.quorbellinax.txt"]:
            self.assertTrue((self.port / name).is_file(), name)

    def test_port_json_names_the_zip_its_items_and_architectures(self):
        self.assertEqual(self.json["version"], 4)
        self.assertEqual(self.json["name"], Path(inputs.port_zip()).name)
        for item in self.json["items"]:
            self.assertTrue((self.root / item).exists(), item)
        attr = self.json["attr"]
        self.assertEqual(sorted(attr["arch"]), sorted(ARCHES))
        self.assertEqual(attr["runtime"], [])
        self.assertTrue(attr["rtr"])
        self.assertTrue(set(attr["genres"]) <= {"puzzle", "arcade", "other"})
        # A free game with all its files, ready to run.
        self.assertEqual(attr["availability"], "full")
        self.assertEqual(attr["inst"], "Ready to run.")
        # The website shows desc_md on the port's card: one paragraph, no
        # heading or table.
        self.assertNotRegex(attr["desc_md"], r"\n|^#|\|")

    def test_gptokeyb_maps_no_button(self):
        lines = (self.port / "quorbellinax.gptk").read_text().splitlines()
        self.assertEqual([line for line in lines if line.strip() and not line.startswith("#")], [])

    def elf_files(self):
        return [p for p in self.port.rglob("*") if p.is_file() and p.read_bytes()[:4] == b"\x7fELF"]

    def test_min_glibc_is_the_newest_version_any_file_needs_and_no_newer_than_the_oldest(self):
        newest = max(v for f in self.elf_files() for v in glibc_versions(f))
        self.assertEqual(self.json["attr"]["min_glibc"], ".".join(map(str, newest)))
        self.assertLessEqual(newest, inputs.oldest_glibc())

    def test_no_file_needs_more_of_the_c_and_cpp_libraries_than_the_oldest_firmware_has(self):
        for path in self.elf_files():
            with self.subTest(path.name):
                versions = needed_versions(path)
                self.assertTrue(versions, "readelf shows no versions needed")
                self.assertEqual(too_new(versions, inputs.oldest_glibc()), [])

    def test_the_oldest_firmwares_limits_compare_versions_as_numbers(self):
        cases = [
            (["GLIBCXX_3.4.28", "CXXABI_1.3.12", "GLIBC_2.30", "GCC_12.0"], []),
            (["GLIBCXX_3.4.9", "GLIBCXX_3.4.29"], ["GLIBCXX_3.4.29"]),
            (["CXXABI_1.3.13", "CXXABI_1.3"], ["CXXABI_1.3.13"]),
            (["GLIBC_2.31", "GLIBC_2.4", "GLIBC_2.17"], ["GLIBC_2.31"]),
        ]
        for versions, expected in cases:
            with self.subTest(versions):
                self.assertEqual(too_new(versions, (2, 30)), expected)

    def test_each_architecture_has_its_program_needing_only_the_devices_c_library(self):
        for arch, (elf_class, machine) in ARCHES.items():
            with self.subTest(arch=arch):
                program = self.port / f"quorbellinax.{arch}"
                self.assertTrue(self.executable(f"quorbellinax/{program.name}"),
                                "the program is not executable")
                self.assertEqual(elf_class_and_machine(program), (elf_class, machine))
                for name in needed(program):
                    self.assertRegex(name, DEVICE_LIBRARY, f"the program needs {name}")
                # The device's SDL2, opened by name when the game starts.
                self.assertIn(b"libSDL2-2.0.so.0\0", program.read_bytes())
        self.assertFalse(list(self.port.glob("libs.*")), "the port bundles libraries")

    def test_everything_linked_in_and_the_font_carry_their_licence(self):
        # One flat folder, LICENSE.<component>.txt as PortMaster's rules name them.
        licences = self.port / "licenses"
        says = {"quorbellinax": "MIT LICENSE", "league-spartan": "SIL OPEN FONT LICENSE",
                "libsdl1.2": "LGPL", "freetype": "FREETYPE", "sdl-mixer1.2": "ZLIB",
                "libstdc++": "GCC RUNTIME LIBRARY EXCEPTION",
                "libgcc": "GCC RUNTIME LIBRARY EXCEPTION"}
        self.assertEqual(sorted(p.name for p in licences.iterdir()),
                         sorted(f"LICENSE.{component}.txt" for component in says))
        for component, text in says.items():
            with self.subTest(component):
                self.assertIn(text, (licences / f"LICENSE.{component}.txt").read_text().upper())

    def test_every_description_starts_the_player_bottom_right_and_puts_the_exit_top_left(self):
        game = ElementTree.parse(self.port / "gameinfo.xml").getroot().find("game")
        descriptions = {
            "port.json desc": self.json["attr"]["desc"],
            "port.json desc_md": self.json["attr"]["desc_md"],
            "gameinfo.xml": game.findtext("desc"),
            "quorbellinax.md": (self.port / "quorbellinax.md").read_text(),
        }
        for where, text in descriptions.items():
            with self.subTest(where):
                words = " ".join(text.split())
                self.assertIn("from the bottom-right corner to the exit at the top left", words)
                self.assertNotRegex(words, r"top.left corner|exit at the bottom")

    def test_the_readme_thanks_the_makers_and_says_how_to_quit_where_the_source_is_and_how_to_build(self):
        readme = (self.port / "quorbellinax.md").read_text()
        self.assertIn("## Thanks", readme)
        self.assertIn("Source: https://qxcrew.example.org/quorbellinax/", readme)
        self.assertRegex(readme, r"\| Hotkey \+ Start[^|\n]*\| quit")
        compile_section = readme.partition("## Compile")[2]
        for words in ["Debian 12", "GCC 12", "Debian 11", "bash packaging/portmaster/build.sh"]:
            self.assertIn(words, compile_section)

    def test_portmasters_check_finds_nothing_in_the_port_as_its_repository_holds_it(self):
        with tempfile.TemporaryDirectory() as folder:
            port = as_in_the_ports_repository(self.root, Path(folder))
            self.assertEqual(checker_problems(port), [])

    def test_portmasters_check_as_done_here_finds_what_it_refuses(self):
        def gptk_at_the_top(port):
            (port / "quorbellinax" / "quorbellinax.gptk").rename(port / "quorbellinax.gptk")

        def edit(name, old, new):
            return lambda port: (port / name).write_text((port / name).read_text().replace(old, new))

        cases = [
            ("a .gptk at the top", gptk_at_the_top, "unknown file quorbellinax.gptk"),
            ("another zip's name", edit("port.json", '"quorbellinax.zip"', '"other.zip"'),
             "port.json names other.zip"),
            ("a genre outside the list", edit("port.json", '"puzzle"', '"maze"'), "genre maze"),
            ("an image not from ./", edit("gameinfo.xml", "./quorbellinax/", "quorbellinax/"),
             "gameinfo.xml image not from ./"),
            ("a launcher gameinfo.xml lacks",
             lambda port: shutil.copy(port / "Quorbellinax.sh", port / "Other.sh"),
             "no gameinfo.xml entry for Other.sh"),
        ]
        for what, spoil, problem in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                port = as_in_the_ports_repository(self.root, Path(folder))
                spoil(port)
                self.assertIn(problem, checker_problems(port))

    def test_gameinfo_lists_the_launcher_and_the_screenshot_is_640_by_480(self):
        game = ElementTree.parse(self.port / "gameinfo.xml").getroot().find("game")
        self.assertEqual(game.findtext("path"), "./Quorbellinax.sh")
        self.assertTrue((self.root / game.findtext("image")).is_file())
        png = (self.port / "screenshot.png").read_bytes()
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", png[16:24]), (640, 480))


class LinuxTarball(unittest.TestCase):
    """The Linux download: one folder of its own name, holding the zip's
    x86-64 program, its font and licences, the start script, a valid menu
    entry and the icon."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.root = Path(cls.scratch.name)
        tarball = Path(inputs.linux_tarball())
        with tarfile.open(tarball) as archive:
            cls.members = {member.name: member for member in archive.getmembers()}
            archive.extractall(cls.root)
        cls.folder = cls.root / tarball.name[:-len(".tar.gz")]
        with zipfile.ZipFile(inputs.port_zip()) as archive:
            archive.extractall(cls.root / "zip")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_holds_one_folder_of_its_name_with_the_game_runnable_by_its_start_script(self):
        self.assertEqual({name.split("/")[0] for name in self.members}, {self.folder.name})
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()),
                         ["font.ttf", "licenses", "quorbellinax.desktop", "quorbellinax.png",
                          "quorbellinax.sh", "quorbellinax.x86_64"])
        for name in ["quorbellinax.sh", "quorbellinax.x86_64"]:
            self.assertEqual(self.members[f"{self.folder.name}/{name}"].mode & 0o777, 0o755, name)
        for member in self.members.values():
            self.assertEqual((member.uid, member.gid, member.uname, member.gname), (0, 0, "", ""))

    def test_carries_the_ports_program_font_and_every_licence(self):
        port = self.root / "zip" / "quorbellinax"
        self.assertEqual((self.folder / "quorbellinax.x86_64").read_bytes(),
                         (port / "quorbellinax.x86_64").read_bytes())
        self.assertEqual((self.folder / "font.ttf").read_bytes(), (port / "font.ttf").read_bytes())
        for licence in (port / "licenses").iterdir():
            with self.subTest(licence.name):
                self.assertEqual((self.folder / "licenses" / licence.name).read_bytes(),
                                 licence.read_bytes())

    def test_the_menu_entry_is_valid_and_the_icon_a_png(self):
        check = subprocess.run(["desktop-file-validate", str(self.folder / "quorbellinax.desktop")],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual((self.folder / "quorbellinax.png").read_bytes()[:8], b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()

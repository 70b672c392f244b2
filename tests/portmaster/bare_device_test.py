"""The port on a bare device: a root holding only one Debian release's libc6,
libstdc++6 and libsdl2-2.0-0 with what they need, and the unpacked port, its
program without the run bit. The launcher, with a stand-in PortMaster (its
control.txt, and a gptokeyb that notes how it was started and quits the game
as gptokeyb does on its hotkey), starts the game, which runs under qemu in a
chroot of that root (so it sees none of the host's libraries) on the root's
own SDL2, whose version the game's log must name, on SDL2's X11 driver in a
virtual X server of each size given. The title menu must show as on the
desktop, at the largest whole-number scale that fits the screen, centred on
black, from the first frame, with a window manager and without; on a screen
smaller than the picture, all of it, made smaller in its shape. A maze must
play to the win screen, the game must quit with status 0 and keep
settings.dat in the port folder, and the hotkey must end it through its own
shutdown before gptokeyb would kill it.

    QUORBELLINAX_PORT_ZIP=ZIP QUORBELLINAX_DEVICE_ARCH=ARCH QUORBELLINAX_DEVICE_ROOT=BARE-ROOT \
      QUORBELLINAX_PROGRAM=DESKTOP-PROGRAM QUORBELLINAX_SCREEN_SIZES="WxH..." \
      python3 -B -m tests.portmaster.bare_device_test

ARCH is PortMaster's name (aarch64 or armhf); DESKTOP-PROGRAM is the native
build's game (with font.ttf beside it), whose menu on sdl12-compat is the
reference. The screen is 640x480 unless sizes are given. Must run as root, for
chroot.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from tests import inputs
from tests.e2e import game_driver
from tests.e2e.game_driver import Game, XServer, is_menu
from tests.portmaster.stand_in_portmaster import stand_in_portmaster

# The emulator that runs each architecture's programs in the root; x86-64's
# run as they are.
QEMU = {"aarch64": "qemu-aarch64-static", "armhf": "qemu-arm-static", "x86_64": None}

# Stands in for the program the launcher starts by name: runs the real one in a
# chroot of the bare root (under qemu, for ARM), in the same folder and with
# the launcher's library path, as the device would.
WRAPPER = """\
#!/usr/bin/python3
import os, sys
root = {root!r}
inside = lambda path: path[len(root):] if path.startswith(root) else path
env = dict(os.environ)
env["LD_LIBRARY_PATH"] = ":".join(inside(p) for p in env.get("LD_LIBRARY_PATH", "").split(":") if p)
folder = inside(os.getcwd())
os.chroot(root)
os.chdir(folder)
command = {emulator!r} + [{program!r}] + sys.argv[1:]
os.execve(command[0], command, env)
"""


def sdl2_version(root):
    """The version of the root's SDL2, from its file's name: libSDL2-2.0.so.0.14.0
    is 2.0.14, libSDL2-2.0.so.0.2600.5 is 2.26.5."""
    found = [p.name for p in root.glob("usr/lib/*/libSDL2-2.0.so.0.*") if not p.is_symlink()]
    assert len(found) == 1, f"not one SDL2 in the root: {found}"
    minor, patch = (int(n) for n in found[0].split(".")[-2:])
    return f"2.{minor // 100}.{patch}" if minor >= 100 else f"2.0.{minor}"


def glibc_number(root):
    """The root's glibc as device_info.txt gives it (236 for 2.36), from the
    version of libc6 the root was made with."""
    packages = (root / ".packages").read_text().split()
    version = next(p for p in packages if p.startswith("libc6="))[len("libc6="):]
    return "".join(version.split("-")[0].split(".")[:2])


def placement(width, height):
    """Where the game's picture sits on a screen: its scale and top-left corner."""
    scale = max(1, min(width // game_driver.GAME_WIDTH, height // game_driver.GAME_HEIGHT))
    return (scale, (width - scale * game_driver.GAME_WIDTH) // 2,
            (height - scale * game_driver.GAME_HEIGHT) // 2)


def is_small(size):
    return size[0] < game_driver.GAME_WIDTH or size[1] < game_driver.GAME_HEIGHT


def shrunk_placement(width, height):
    """Where the picture sits on a screen smaller than it: (left, top, width,
    height), as large as fits in its own shape, centred."""
    game_width, game_height = game_driver.GAME_WIDTH, game_driver.GAME_HEIGHT
    if width * game_height <= height * game_width:
        shown = (width, width * game_height // game_width)
    else:
        shown = (height * game_width // game_height, height)
    return ((width - shown[0]) // 2, (height - shown[1]) // 2) + shown


def shrunk_lit_box(reference, width, height):
    """The reference's lit box, as it lies on a screen smaller than the picture."""
    left, top, shown_width, shown_height = shrunk_placement(width, height)
    x, y, box_width, box_height = reference.lit_box()
    across = shown_width / game_driver.GAME_WIDTH
    down = shown_height / game_driver.GAME_HEIGHT
    return (left + x * across, top + y * down, box_width * across, box_height * down)


def on_black(picture, width, height, shift=(0, 0)):
    """The 16-bit picture at its scale and place on an otherwise black screen,
    moved by `shift` pixels right and down."""
    scale, left, top = placement(width, height)
    left, top = left + shift[0], top + shift[1]
    big = game_driver.Picture(picture.width, picture.height, picture.rgb).enlarge(scale)
    rows = []
    for y in range(height):
        row = bytearray(3 * width)
        if top <= y < top + big.height:
            start = 3 * (y - top) * big.width
            row[3 * left : 3 * (left + big.width)] = big.rgb[start : start + 3 * big.width]
        rows.append(bytes(row))
    return b"".join(rows)


class LaunchedGame(Game):
    """The game started by its launcher: its window belongs to the launcher's
    child, so it is found by its name alone. Its window covers the screen; the
    driver reads the picture where it sits on it."""

    def __init__(self, *args, screen, **kwargs):
        self.scale, self.left, self.top = placement(*screen)
        super().__init__(*args, picture_scale=self.scale, **kwargs)

    def first_sight(self):
        """The whole window, once the X server can show it: a window being
        mapped, or mapped again as full screen, has no picture to give
        (BadMatch) for a moment, and SDL2 may make its window again for the
        renderer it picks (BadDrawable, BadWindow): the new one is found."""
        from Xlib import error
        deadline = time.monotonic() + game_driver.SCREEN_TIMEOUT
        while True:
            try:
                return super().screenshot()
            except (error.BadMatch, error.BadDrawable, error.BadWindow) as lost:
                if time.monotonic() > deadline:
                    raise
                if not isinstance(lost, error.BadMatch):
                    self.find_window()
                time.sleep(0.02)

    def screenshot(self):
        return self.first_sight().crop(self.left, self.top, self.scale * game_driver.GAME_WIDTH,
                                         self.scale * game_driver.GAME_HEIGHT)

    def find_window(self):
        deadline = time.monotonic() + game_driver.SCREEN_TIMEOUT
        env = dict(os.environ, DISPLAY=self.xserver.display)
        while True:
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise game_driver.DriverError("no game window; the launcher printed %r"
                                              % self.stdout())
            found = subprocess.run(
                [game_driver.XDOTOOL, "search", "--onlyvisible", "--name",
                 "^%s$" % game_driver.WINDOW_TITLE], env=env, capture_output=True).stdout.split()
            # SDL2 may show a window and drop it before the one it keeps.
            try:
                self.window = found[-1].decode()
                self._xdotool("windowfocus", "--sync", self.window)
                return self.window
            except (IndexError, game_driver.DriverError):
                self.window = None
                time.sleep(0.1)


def sdl12_compat_dir():
    """The folder of sdl12-compat's libSDL, as scripts/setup.sh installs it."""
    return subprocess.run(
        ["bash", "-c", "source scripts/lib/sdl-library.sh && echo $SDL12_COMPAT_DIR"],
        cwd=inputs.TOP, check=True, capture_output=True, text=True).stdout.strip()


def desktop_menu(xserver):
    """The title menu of the desktop build on sdl12-compat, in a fresh folder."""
    desktop = Path(inputs.program())
    folder = game_driver.prepare_folder(str(desktop), str(desktop.parent / "font.ttf"))
    with Game(xserver, folder, environment={"LD_LIBRARY_PATH": sdl12_compat_dir()}) as game:
        game.find_window()
        menu = game.wait_for("the desktop's title menu", lambda p: is_menu(p) and p)
    shutil.rmtree(folder)
    return menu


def in_16_bits(picture):
    """The picture in the game's own 16-bit colours: X servers and screenshots
    widen them to 24 bits in more than one way."""
    rgb = picture.rgb
    return game_driver.Picture(picture.width, picture.height,
                               bytes(rgb[i] >> (2 if i % 3 == 1 else 3) for i in range(len(rgb))))


class BareDevice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.arch = inputs.device_arch()
        cls.qemu = QEMU[cls.arch]
        cls.bare_root = Path(inputs.device_root())
        with XServer() as xserver:
            cls.reference = in_16_bits(desktop_menu(xserver))

    def make_device(self, size=(640, 480)):
        """A fresh copy of the root with the port unpacked in its ports folder,
        the program without its run bit as on a FAT card, and a stand-in
        PortMaster beside it."""
        self.scratch = tempfile.mkdtemp(prefix="quorbellinax-device-")
        self.addCleanup(shutil.rmtree, self.scratch)
        self.root = os.path.join(self.scratch, "root")
        shutil.copytree(self.bare_root, self.root, symlinks=True)
        if self.qemu:
            shutil.copy2(shutil.which(self.qemu), os.path.join(self.root, self.qemu))
        self.ports = Path(self.root) / "roms" / "ports"
        self.ports.mkdir(parents=True)
        # unzip keeps the modes that Python's zipfile would drop.
        subprocess.run(["unzip", "-q", inputs.port_zip(), "-d", str(self.ports)], check=True)
        self.port = self.ports / "quorbellinax"
        self.stand_in_for(self.port / f"quorbellinax.{self.arch}").chmod(0o644)
        self.portmaster = Path(self.scratch) / "data" / "PortMaster"
        stand_in_portmaster(self.portmaster, Path(self.root) / "roms", self.arch,
                            glibc=glibc_number(self.bare_root), size=size)
        self.runtime = Path(self.scratch) / "runtime"
        self.runtime.mkdir(mode=0o700)

    def stand_in_for(self, program):
        """Puts the wrapper in the program's place, the real one beside it."""
        real = program.with_name(program.name + ".real")
        program.rename(real)
        emulator = ["/" + self.qemu] if self.qemu else []
        program.write_text(WRAPPER.format(root=self.root, emulator=emulator,
                                          program="/" + str(real.relative_to(self.root))))
        program.chmod(0o755)
        return program

    def environment(self):
        return {"XDG_DATA_HOME": str(Path(self.scratch) / "data"),
                "XDG_RUNTIME_DIR": str(self.runtime), "HOME": self.scratch,
                "LD_LIBRARY_PATH": None, "QUORBELLINAX_SCALE": None}

    def launch(self, xserver, size):
        return LaunchedGame(xserver, str(self.ports), environment=self.environment(),
                            program="./Quorbellinax.sh", screen=size)

    def play(self, size, window_manager=True):
        """The title menu as it must show on the screen; then, with a window
        manager, a maze played to the win screen; the game left by Select.
        SDL2 under X11 leaves a full-screen window's size to a window manager
        where there is one; a device's KMS/DRM has none."""
        with XServer(size=size, window_manager=window_manager) as xserver:
            game = self.launch(xserver, size)
            try:
                game.find_window()
                # The window covers the screen as soon as it can be seen.
                whole = game.first_sight()
                self.assertEqual((whole.width, whole.height), size)
                if is_small(size):
                    self.see_the_whole_menu_shrunk(xserver, size)
                else:
                    self.see_the_menu_in_its_place(game, xserver, size)
                if window_manager and not is_small(size):
                    maze = game.start_from_menu()
                    self.assertTrue(game.solve(maze))
                game.tap("Escape")
                self.assertEqual(game.wait_exit(), 0, game.stdout() + game.stderr())
            except BaseException:
                print(game.stdout(), game.stderr(), file=sys.stderr)
                raise
            finally:
                game.close()

    def see_the_menu_in_its_place(self, game, xserver, size):
        """The first picture of the menu already fills the screen as it must:
        whole-number scale, centred, black around it."""
        menu = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        self.assertEqual(in_16_bits(menu).rgb, self.reference.rgb)
        self.assertEqual(in_16_bits(xserver.screenshot()).rgb, on_black(self.reference, *size))

    def see_the_whole_menu_shrunk(self, xserver, size):
        """On a screen smaller than the picture, all of the menu shows, made
        smaller in its own shape, with black bands beside it."""
        left, top, width, height = shrunk_placement(*size)
        expected = shrunk_lit_box(self.reference, *size)
        deadline = time.monotonic() + game_driver.SCREEN_TIMEOUT
        while True:
            screen = xserver.screenshot()
            box = screen.lit_box()
            if box and all(abs(a - b) <= 2 for a, b in zip(box, expected)):
                break
            if time.monotonic() > deadline:
                self.fail(f"the menu's lit box on {size} is {box}, not about {expected}")
            time.sleep(0.2)
        outside = [(x, y) for y in range(size[1]) for x in range(size[0])
                   if not (left <= x < left + width and top <= y < top + height)]
        self.assertFalse([p for p in outside if max(screen.pixel(*p)) > 0], "lit outside the picture")

    def test_the_launcher_plays_a_maze_on_the_roots_sdl2_and_keeps_the_settings_in_the_port(self):
        for size in inputs.screen_sizes():
            with self.subTest(screen="%dx%d" % size):
                self.make_device(size)
                self.play(size)
                log = (self.port / "log.txt").read_text()
                self.assertIn("SDL Succesfully initialized", log)
                shown = re.search(r"through the device's SDL2 ([0-9.]+)", log)
                self.assertIsNotNone(shown, log)
                self.assertEqual(shown.group(1), sdl2_version(self.bare_root))
                print(f"{self.arch} at {size[0]}x{size[1]}: the device's SDL2 {shown.group(1)}",
                      file=sys.stderr)
                self.assertEqual(len((self.port / "settings.dat").read_text().splitlines()), 3)
                self.assert_started_as_portmaster_starts_ports(hotkey=False)

    def assert_started_as_portmaster_starts_ports(self, hotkey):
        """The launcher's calls of PortMaster's helpers, and gptokeyb started
        with the port's key mapping, for the program by its name."""
        calls = (self.portmaster / "calls.txt").read_text().splitlines()
        self.assertEqual(calls, [f"pm_platform_helper {self.port}/quorbellinax.{self.arch}",
                                 "pm_finish"])
        gptokeyb = (self.portmaster / "gptokeyb.txt").read_text().splitlines()
        self.assertEqual(gptokeyb, [f"quorbellinax.{self.arch} -c ./quorbellinax.gptk"]
                         + (["SIGTERM"] if hotkey else []))

    def test_without_a_window_manager_the_menu_still_fills_the_screen(self):
        size = inputs.screen_sizes()[0]
        self.make_device(size)
        self.play(size, window_manager=False)

    def test_the_hotkey_in_a_maze_ends_the_game_through_its_shutdown_before_gptokeyb_kills_it(self):
        self.make_device()
        with XServer(window_manager=True) as xserver:
            game = self.launch(xserver, (640, 480))
            try:
                game.find_window()
                game.wait_for("the title menu", lambda p: is_menu(p) and p)
                game.start_from_menu()
                (self.portmaster / "hotkey").touch()
                self.assertEqual(game.wait_exit(), 0, game.stdout() + game.stderr())
            except BaseException:
                print(game.stdout(), game.stderr(), file=sys.stderr)
                raise
            finally:
                game.close()
        # No SIGKILL: the settings are saved only by the game's own shutdown.
        self.assert_started_as_portmaster_starts_ports(hotkey=True)
        self.assertEqual(len((self.port / "settings.dat").read_text().splitlines()), 3)

    def test_the_linux_downloads_start_script_plays_in_a_window_with_f11_for_full_screen(self):
        """The Linux download unpacked in a player's home, started by its
        start script on a 1280x720 desktop with a window manager: a window at
        the largest whole-number scale within the screen (2x), F11 to full
        screen (3x, centred on black) and back, a maze played, status 0, and
        the settings in $XDG_DATA_HOME/quorbellinax/, not in the download."""
        if self.arch != "x86_64":
            self.skipTest("the Linux download is for x86-64")
        self.make_device()
        # The start script links the font by the path it has here; the root
        # holds that path too, so that the game finds it in the chroot.
        inner = Path(self.root + self.root)
        inner.parent.mkdir(parents=True)
        inner.symlink_to("/")
        home = Path(self.root) / "home" / "player"
        home.mkdir(parents=True)
        subprocess.run(["tar", "-xzf", inputs.linux_tarball(), "-C", str(home)], check=True)
        download = next(home.glob("quorbellinax-*-linux-x86_64"))
        self.stand_in_for(download / "quorbellinax.x86_64")
        unpacked = sorted(p.name for p in download.iterdir())
        environment = dict(self.environment(), HOME=str(home), XDG_DATA_HOME=None)
        screen, window = (1280, 720), (640, 480)
        with XServer(size=screen, window_manager=True) as xserver:
            game = LaunchedGame(xserver, str(download), environment=environment,
                                program="./quorbellinax.sh", screen=window)
            try:
                game.find_window()
                self.assertEqual(self.window_size(game, window), window)
                menu = game.wait_for("the title menu", lambda p: is_menu(p) and p)
                self.assertEqual(in_16_bits(menu).rgb, self.reference.rgb)
                game.tap("F11")
                self.wait_for_full_screen(game, screen)
                game.tap("F11")
                self.assertEqual(self.window_size(game, window), window)
                maze = game.start_from_menu()
                self.assertTrue(game.solve(maze))
                game.tap("Escape")
                self.assertEqual(game.wait_exit(), 0, game.stdout() + game.stderr())
            except BaseException:
                print(game.stdout(), game.stderr(), file=sys.stderr)
                raise
            finally:
                game.close()
        settings = home / ".local" / "share" / "quorbellinax" / "settings.dat"
        self.assertEqual(len(settings.read_text().splitlines()), 3)
        self.assertEqual(sorted(p.name for p in download.iterdir()), unpacked)

    def window_size(self, game, expected):
        """The window's size once it is the expected one, or the last seen."""
        deadline = time.monotonic() + game_driver.SCREEN_TIMEOUT
        while True:
            whole = game.first_sight()
            if (whole.width, whole.height) == expected or time.monotonic() > deadline:
                return whole.width, whole.height
            time.sleep(0.1)

    def wait_for_full_screen(self, game, size):
        """The window over the whole screen, the menu in it at the largest
        whole-number scale, centred on black. Its own picture is read: a
        window manager may leave its border around a full-screen window."""
        # SDL2 2.0.14's full-screen window under evilwm shows the picture a
        # pixel right of and below where SDL2 says it drew it (its border's).
        shown = [on_black(self.reference, *size, shift) for shift in [(0, 0), (1, 1)]]
        deadline = time.monotonic() + game_driver.SCREEN_TIMEOUT
        while True:
            seen = game.first_sight()
            if (seen.width, seen.height) == size and in_16_bits(seen).rgb in shown:
                return
            if time.monotonic() > deadline:
                self.fail(f"no full-screen menu: a {seen.width}x{seen.height} window, lit {seen.lit_box()}")
            time.sleep(0.1)

    def test_without_sdl2_the_game_says_so_and_quits_with_status_0(self):
        self.make_device()
        for library in Path(self.root).glob("usr/lib/*/libSDL2-2.0.so.0*"):
            library.unlink()
        with XServer() as xserver:
            game = self.launch(xserver, (640, 480))
            try:
                self.assertEqual(game.wait_exit(), 0, game.stdout() + game.stderr())
            finally:
                game.close()
        log = (self.port / "log.txt").read_text()
        self.assertIn("The game shows its picture through the device's SDL2: libSDL2-2.0.so.0",
                      log)
        self.assertNotIn("through the device's SDL2 2.", log)


if __name__ == "__main__":
    unittest.main()

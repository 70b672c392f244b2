"""What the Python tests are given: environment variables named QUORBELLINAX_*,
each read through one function when a test first needs it, so that
importing, listing and discovering the tests need none of them. The ones
several tests share are here; a variable of one target's tests alone is read
in that target's test folder, through text() and path() below.

The tests are modules of the `tests` package, run from the checkout's top or
with it on PYTHONPATH: `python3 -B -m tests.<target>.<name>` (docs/tests.md).
"""

import os
import shlex
from pathlib import Path

# The checkout's top, where the launchers' sources are.
TOP = Path(__file__).resolve().parent.parent


class MissingInput(Exception):
    """A test needs a variable that its caller did not set."""


def text(name, meaning, default=None):
    """The variable's value, else the default; a missing one with no default
    stops the test with the variable's name and what it should hold."""
    value = os.environ.get(name, "")
    if value:
        return value
    if default is None:
        raise MissingInput("%s is not set: it names %s. docs/tests.md gives each test's command."
                           % (name, meaning))
    return default


def path(name, meaning, default=None):
    """The variable as an absolute path, a string as os.path takes it: a
    relative one, or the default, is taken from the folder the test started in."""
    return os.path.abspath(text(name, meaning, default))


# The builds to test.

def program():
    return path("QUORBELLINAX_PROGRAM", "the desktop build's program (build/run/quorbellinax)")


def font():
    return path("QUORBELLINAX_FONT", "the desktop build's font (build/run/font.ttf)")


def build_dir():
    return path("QUORBELLINAX_BUILD_DIR", "the desktop build's folder (build)")


def emulator():
    """The command that runs a cross build's program here, as words; none for a
    native build."""
    return shlex.split(text("QUORBELLINAX_EMULATOR", "the emulator of a cross build", default=""))


def version():
    return text("QUORBELLINAX_VERSION", "the project's version (bash scripts/lib/project-version.sh)")


def site():
    return path("QUORBELLINAX_SITE", "the built site (build-web/site)")


def web_engine():
    """The browser engine the browser tests run in: chromium, firefox or webkit."""
    engine = text("QUORBELLINAX_WEB_ENGINE", "the browser engine (chromium, firefox or webkit)", default="chromium")
    if engine not in WEB_ENGINES:
        raise MissingInput("QUORBELLINAX_WEB_ENGINE is %r: it names chromium, firefox or webkit" % engine)
    return engine


WEB_ENGINES = ("chromium", "firefox", "webkit")


def windows_program():
    return path("QUORBELLINAX_WINDOWS_PROGRAM", "quorbellinax.exe, with SDL.dll beside it")


def windows_tests():
    return path("QUORBELLINAX_WINDOWS_TESTS", "the folder of the Windows test programs")


# The launchers and their template, from this checkout unless named.

def gp2x_launcher():
    return path("QUORBELLINAX_GP2X_LAUNCHER", "the GP2X's launcher",
                default=str(TOP / "packaging" / "gp2x" / "quorbellinax.gpe"))


def port_launcher():
    return path("QUORBELLINAX_PORT_LAUNCHER", "the port's launcher",
                default=str(TOP / "packaging" / "portmaster" / "Quorbellinax.sh"))


def launcher_template():
    return path("QUORBELLINAX_LAUNCHER_TEMPLATE", "the Debian launcher's template",
                default=str(TOP / "packaging" / "debian" / "quorbellinax.in"))


# The port's zip and the device it runs on.

def port_zip():
    return path("QUORBELLINAX_PORT_ZIP", "the port's zip", default="build-port/quorbellinax.zip")


def linux_tarball():
    return path("QUORBELLINAX_LINUX_TARBALL", "the Linux download (build-port/quorbellinax-VERSION-linux-x86_64.tar.gz)")


def oldest_glibc():
    """The oldest C library of the handhelds' firmwares, as numbers: (2, 30)."""
    return tuple(int(n) for n in text("QUORBELLINAX_OLDEST_GLIBC", "a glibc version", default="2.30").split("."))


def device_arch():
    return text("QUORBELLINAX_DEVICE_ARCH", "the device's architecture as PortMaster names it (aarch64 or armhf)")


def device_root():
    return path("QUORBELLINAX_DEVICE_ROOT", "a bare device's root folder (made by tests/portmaster/device-roots.sh)")


def screen_sizes():
    """The screens to play on, as (width, height): "640x480 1280x720"."""
    sizes = text("QUORBELLINAX_SCREEN_SIZES", "screen sizes such as \"640x480 1280x720\"", default="640x480")
    return [tuple(int(n) for n in size.split("x")) for size in sizes.split()]


# The installed Debian package.

def player():
    return text("QUORBELLINAX_PLAYER", "the user who plays the installed game")


def sdl12_compat_dir():
    return text("QUORBELLINAX_SDL12_COMPAT_DIR", "the folder of sdl12-compat's libSDL-1.2.so")


# A release.

def dist():
    return path("QUORBELLINAX_DIST", "a release's folder (dist/VERSION)", default="dist/" + version())

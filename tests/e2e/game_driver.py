"""Plays the built game as a person would: a virtual X server, real key presses
and screenshots read back pixel by pixel.

Used by the end-to-end tests, the README's screenshots and the headless demo.
Everything comes from Debian packages: Xvfb, xdotool for the keys, python3-xlib
to read the window's pixels (as ImageMagick's import does, but fast enough to
watch the player move on a busy machine) and to ask the window to close as a
window manager would, and ImageMagick to check the pictures and write them out.
"""

import collections
import os
import shutil
import subprocess
import tempfile
import time

from tests import inputs

XVFB = "/usr/bin/Xvfb"
XDOTOOL = "/usr/bin/xdotool"
IMPORT = "/usr/bin/import"
CONVERT = "/usr/bin/convert"
EVILWM = "/usr/bin/evilwm"

WINDOW_TITLE = "QUORBELLINAX"
GAME_WIDTH, GAME_HEIGHT = 320, 240
CELL = 5

# Generous, for a loaded machine: every wait ends as soon as the screen shows
# what it waits for.
SCREEN_TIMEOUT = 60.0
EXIT_TIMEOUT = 60.0

# A tap shorter than the game's 100 ms step moves the player by at most one cell.
TAP_SECONDS = 0.07


class DriverError(AssertionError):
    """The game did not show what the driver waited for."""


# ---------------------------------------------------------------------------
# Pictures


class Picture:
    """A screenshot: width, height and 8-bit RGB bytes, row by row."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    @staticmethod
    def from_ppm(data):
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos : pos + 1].isspace():
                pos += 1
            if data[pos : pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end : end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise DriverError("not an 8-bit PPM picture: %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        rgb = data[pos + 1 : pos + 1 + width * height * 3]
        if len(rgb) != width * height * 3:
            raise DriverError("short PPM picture")
        return Picture(width, height, rgb)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def is_white(self, x, y):
        return min(self.pixel(x, y)) > 200

    def is_red(self, x, y):
        r, g, b = self.pixel(x, y)
        return r > 200 and g < 60 and b < 60

    def is_highlight(self, x, y):
        r, g, b = self.pixel(x, y)
        return b > 120 and b > r + 60 and b > g + 60

    def reduce(self, scale):
        """The picture made `scale` times smaller by nearest-neighbour sampling:
        the top-left pixel of every square of scale x scale pixels."""
        if scale == 1:
            return self
        rows = []
        for y in range(0, self.height - scale + 1, scale):
            row = self.rgb[3 * y * self.width : 3 * (y + 1) * self.width]
            pixels = [row[i : i + 3] for i in range(0, len(row), 3 * scale)]
            rows.append(b"".join(pixels[: self.width // scale]))
        return Picture(self.width // scale, self.height // scale, b"".join(rows))

    def enlarge(self, scale):
        """The picture with every pixel made a square of scale x scale pixels."""
        rows = []
        for y in range(self.height):
            row = self.rgb[3 * y * self.width : 3 * (y + 1) * self.width]
            wide = b"".join(row[i : i + 3] * scale for i in range(0, len(row), 3))
            rows.append(wide * scale)
        return Picture(self.width * scale, self.height * scale, b"".join(rows))

    def crop(self, x, y, width, height):
        rows = []
        for row in range(y, y + height):
            start = 3 * (row * self.width + x)
            rows.append(self.rgb[start : start + 3 * width])
        return Picture(width, height, b"".join(rows))

    def lit_box(self):
        """(x, y, width, height) of everything not black, or None."""
        xs, ys = [], []
        for y in range(self.height):
            row = self.rgb[3 * y * self.width : 3 * (y + 1) * self.width]
            lit = [i // 3 for i, value in enumerate(row) if value > 40]
            if lit:
                xs += [lit[0], lit[-1]]
                ys.append(y)
        if not ys:
            return None
        return min(xs), ys[0], max(xs) - min(xs) + 1, ys[-1] - ys[0] + 1

    def lit_row_runs(self):
        """The rows holding a lit pixel, grouped into runs of consecutive rows."""
        runs = []
        for y in range(self.height):
            row = self.rgb[3 * y * self.width : 3 * (y + 1) * self.width]
            if max(row, default=0) > 40:
                if runs and runs[-1][1] == y - 1:
                    runs[-1][1] = y
                else:
                    runs.append([y, y])
        return [tuple(run) for run in runs]

    def to_ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb

    def save(self, path):
        """Writes the picture in the format its name says (PNG, GIF, PPM...)."""
        subprocess.run([CONVERT, "ppm:-", path], input=self.to_ppm(), check=True)


def picture_from_zpixmap(width, height, data):
    """A picture from the X server's 24-bit true-colour image: four bytes a
    pixel, blue, green, red and one unused, on a little-endian server."""
    rgb = bytearray(width * height * 3)
    rgb[0::3] = data[2::4]
    rgb[1::3] = data[1::4]
    rgb[2::3] = data[0::4]
    return Picture(width, height, bytes(rgb))


# ---------------------------------------------------------------------------
# What the screens look like


# The menu items' text tops, in game picture coordinates.
MENU_ITEM_ROWS = {1: 80, 2: 100, 3: 120, 4: 140}


def menu_selection(picture):
    """The highlighted menu item (1 Play .. 4 Quit), or None when no item is."""
    rgb = picture.rgb
    ys = [
        i // picture.width
        for i, (r, g, b) in enumerate(zip(rgb[0::3], rgb[1::3], rgb[2::3]))
        if b > 120 and b > r + 60 and b > g + 60
    ]
    if len(ys) < 20:
        return None
    middle = sorted(ys)[len(ys) // 2]
    return min(MENU_ITEM_ROWS, key=lambda item: abs(MENU_ITEM_ROWS[item] + 12 - middle))


def is_menu(picture):
    """The title menu: the title high up and one highlighted item."""
    box = picture.lit_box()
    return box is not None and box[1] < 60 and menu_selection(picture) is not None


def is_won(picture):
    """The win screen: three lines of plain text from (75, 95), nothing else."""
    box = picture.lit_box()
    if box is None or not (75 <= box[0] < 100 and 95 <= box[1] < 120):
        return False
    if any(picture.is_red(x, y) or picture.is_highlight(x, y)
           for y in range(box[1], box[1] + box[3]) for x in range(box[0], box[0] + box[2])):
        return False
    return len(picture.lit_row_runs()) == 3


class Maze:
    """A maze as the player sees it: its size, its walls and the player's cell."""

    def __init__(self, width, height, walls, player):
        self.width = width
        self.height = height
        # walls[(col, row)] is the set of the cell's closed sides: "top", "bottom", "left", "right".
        self.walls = walls
        self.player = player

    def open_neighbours(self, cell):
        col, row = cell
        steps = {"right": (1, 0), "left": (-1, 0), "top": (0, -1), "bottom": (0, 1)}
        for side, (dc, dr) in steps.items():
            other = (col + dc, row + dr)
            if side not in self.walls[cell] and other in self.walls:
                yield side, other

    def passages(self):
        """How many inner walls are open, each counted once."""
        return sum(len(list(self.open_neighbours(cell))) for cell in self.walls) // 2

    def reachable(self, start):
        seen = {start}
        todo = [start]
        while todo:
            for _, other in self.open_neighbours(todo.pop()):
                if other not in seen:
                    seen.add(other)
                    todo.append(other)
        return seen

    def path(self, start, goal):
        """The cells from start to goal, both included, or None."""
        previous = {start: None}
        queue = collections.deque([start])
        while queue:
            cell = queue.popleft()
            if cell == goal:
                break
            for _, other in self.open_neighbours(cell):
                if other not in previous:
                    previous[other] = cell
                    queue.append(other)
        if goal not in previous:
            return None
        cells = [goal]
        while cells[-1] != start:
            cells.append(previous[cells[-1]])
        return cells[::-1]


def find_player(picture, width, height):
    """The cell whose inside is red, or None."""
    for row in range(height):
        for col in range(width):
            if picture.is_red(col * CELL + 2, row * CELL + 2):
                return col, row
    return None


def read_maze(picture):
    """The maze on a 320x240 game picture, or None when it shows no maze."""
    # The left border runs down the first pixel column, the top border along the
    # first row (except the entrance), each as far as the maze reaches.
    if not picture.is_white(0, 0) or not picture.is_white(0, 2) or not picture.is_white(5, 0):
        return None
    width = 0
    while (width + 1) * CELL < picture.width and picture.is_white((width + 1) * CELL, 0):
        width += 1
    height = 0
    while (height + 1) * CELL < picture.height and picture.is_white(0, (height + 1) * CELL):
        height += 1
    if width == 0 or height == 0:
        return None
    walls = {}
    for row in range(height):
        for col in range(width):
            x0, y0 = col * CELL, row * CELL
            closed = set()
            if picture.is_white(x0 + 2, y0):
                closed.add("top")
            if picture.is_white(x0 + 2, y0 + CELL):
                closed.add("bottom")
            if picture.is_white(x0, y0 + 2):
                closed.add("left")
            if picture.is_white(x0 + CELL, y0 + 2):
                closed.add("right")
            walls[(col, row)] = closed
    player = find_player(picture, width, height)
    if player is None:
        return None
    return Maze(width, height, walls, player)


# ---------------------------------------------------------------------------
# The virtual X server


class XServer:
    """Xvfb on a display number of its own choosing, so parallel runs never clash.
    The screen is 640x480 unless `size` says otherwise. With `window_manager`,
    evilwm runs on it: SDL2, under sdl12-compat, needs one for full screen."""

    def __init__(self, size=(640, 480), window_manager=False):
        self.size = size
        self.window_manager = None
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            [XVFB, "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as reader:
            while not number.endswith(b"\n"):
                chunk = reader.read(1)
                if not chunk:
                    self.process.kill()
                    raise DriverError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()
        if window_manager:
            self._start_window_manager()

    def _start_window_manager(self):
        # The server's built-in font, as Xvfb has no others.
        self.window_manager = subprocess.Popen(
            [EVILWM, "-fn", "fixed"],
            env=dict(os.environ, DISPLAY=self.display),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        from Xlib import display

        connection = display.Display(self.display)
        try:
            check = connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
            deadline = time.monotonic() + SCREEN_TIMEOUT
            while connection.screen().root.get_full_property(check, 0) is None:
                if self.window_manager.poll() is not None or time.monotonic() > deadline:
                    raise DriverError("the window manager did not start")
                time.sleep(0.05)
        finally:
            connection.close()

    def screenshot(self):
        """The whole screen, as the player sees it."""
        from Xlib import X, display

        connection = display.Display(self.display)
        try:
            width, height = self.size
            image = connection.screen().root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
            return picture_from_zpixmap(width, height, image.data)
        finally:
            connection.close()

    def close(self):
        if self.window_manager is not None:
            self.window_manager.terminate()
            self.window_manager.wait()
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# ---------------------------------------------------------------------------
# The game


def prepare_folder(program, font, folder=None):
    """A fresh folder holding a copy of the program and, when given, the font."""
    folder = folder or tempfile.mkdtemp(prefix="quorbellinax-e2e-")
    os.makedirs(folder, exist_ok=True)
    shutil.copy2(program, os.path.join(folder, "quorbellinax"))
    if font:
        shutil.copy2(font, os.path.join(folder, "font.ttf"))
    return folder


class Game:
    """The program running in `folder` on the X server's display (or another
    command given as `program`, such as the installed game's).

    Its standard output and error go to files beside the folder, never into it,
    so that what the folder holds is only what the game wrote there. A given
    `stdout` (a pipe, say) takes the place of the output file.
    """

    def __init__(
        self,
        xserver,
        folder,
        tv=False,
        environment=None,
        command_prefix=(),
        stdout=None,
        program="./quorbellinax",
        picture_scale=1,
    ):
        self.xserver = xserver
        self.folder = folder
        self.tv = tv
        # How many times larger than the game's picture the window shows it.
        self.picture_scale = picture_scale
        self.window = None
        # When a list, every screenshot goes into it with its time (for the demo).
        self.recording = None
        self.connection = None
        self.log_dir = tempfile.mkdtemp(prefix="quorbellinax-log-")
        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)
        env["DISPLAY"] = xserver.display
        env["SDL_AUDIODRIVER"] = "dummy"
        env.pop("GP2X_TVOUT", None)
        if tv:
            env["GP2X_TVOUT"] = "1"
        # The pictures are read at the game's own size unless a test asks for
        # the window's own scale (an environment value of None unsets it).
        env["QUORBELLINAX_SCALE"] = "1"
        env.update(environment or {})
        env = {name: value for name, value in env.items() if value is not None}
        self.out_path = os.path.join(self.log_dir, "out.txt")
        self.err_path = os.path.join(self.log_dir, "err.txt")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.process = subprocess.Popen(
                list(command_prefix) + inputs.emulator() + [program],
                cwd=folder,
                env=env,
                stdin=subprocess.DEVNULL,
                stdout=out if stdout is None else stdout,
                stderr=err,
            )

    # -- output and exit --

    def stdout(self):
        with open(self.out_path, "rb") as f:
            return f.read().decode("latin-1")

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("latin-1")

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise DriverError("the game did not end within %d s" % timeout)

    def close(self):
        if self.connection is not None:
            self.connection.close()
            self.connection = None
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.log_dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def runs_on_sdl12_compat(self):
        """Whether the running game has loaded sdl12-compat rather than classic SDL 1.2."""
        with open("/proc/%d/maps" % self.process.pid) as maps:
            return "sdl12-compat/libSDL-1.2" in maps.read()

    # -- the window --

    def _xdotool(self, *args, timeout=SCREEN_TIMEOUT):
        env = dict(os.environ, DISPLAY=self.xserver.display)
        result = subprocess.run(
            [XDOTOOL] + [str(a) for a in args],
            env=env,
            capture_output=True,
            timeout=timeout,
        )
        if result.returncode != 0:
            raise DriverError("xdotool %s failed: %s" % (args, result.stderr.decode()))
        return result.stdout.decode()

    def find_window(self):
        """Waits for the game's window and gives it the keyboard focus."""
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while self.window is None:
            if self.process.poll() is not None:
                raise DriverError(
                    "the game ended (status %s) before its window showed; it printed %r"
                    % (self.process.returncode, self.stdout())
                )
            if time.monotonic() > deadline:
                raise DriverError("no window named %s" % WINDOW_TITLE)
            env = dict(os.environ, DISPLAY=self.xserver.display)
            found = subprocess.run(
                # Only a window already shown: sdl12-compat may make and drop
                # one before the one the game plays in, and focusing one that
                # is not yet viewable fails with BadMatch.
                [XDOTOOL, "search", "--onlyvisible", "--pid", str(self.process.pid),
                 "--name", "^%s$" % WINDOW_TITLE],
                env=env,
                capture_output=True,
            ).stdout.split()
            if found:
                self.window = found[0].decode()
            else:
                time.sleep(0.1)
        # Without a window manager the focus goes only where the driver puts it.
        self._xdotool("windowfocus", "--sync", self.window)
        return self.window

    def screenshot(self):
        """The whole window as the player sees it, read straight from the X
        server, as ImageMagick's import reads it, without starting a program
        for every picture: a busy machine would otherwise see the player move
        several cells between two pictures."""
        from Xlib import X, error

        if self.connection is None:
            from Xlib import display

            self.connection = display.Display(self.xserver.display)
            if self.connection.display.info.image_byte_order != X.LSBFirst:
                raise DriverError("the X server's pictures are not little-endian")
        window = self.connection.create_resource_object("window", int(self.window))
        try:
            geometry = window.get_geometry()
            image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        except error.XError:
            if self.process.poll() is not None:
                raise DriverError("the game ended (status %s)" % self.process.returncode)
            raise
        picture = picture_from_zpixmap(geometry.width, geometry.height, image.data)
        if self.recording is not None:
            self.recording.append((time.monotonic(), picture))
        return picture

    def window_icon(self):
        """The window's icon as the window manager gets it: SDL2 (under
        sdl12-compat) gives _NET_WM_ICON's ARGB pixels, classic SDL 1.2 a
        pixmap in the window's hints. None when the window has no icon."""
        from Xlib import X, display

        connection = display.Display(self.xserver.display)
        try:
            window = connection.create_resource_object("window", int(self.window))
            net_icon = window.get_full_property(
                connection.intern_atom("_NET_WM_ICON"), X.AnyPropertyType
            )
            if net_icon is not None:
                width, height = net_icon.value[0], net_icon.value[1]
                argb = net_icon.value[2 : 2 + width * height]
                rgb = b"".join(bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255)) for p in argb)
                return Picture(width, height, rgb)
            hints = window.get_wm_hints()
            if hints is None or not hints.icon_pixmap.id:
                return None
            geometry = hints.icon_pixmap.get_geometry()
            image = hints.icon_pixmap.get_image(
                0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF
            )
            return picture_from_zpixmap(geometry.width, geometry.height, image.data)
        finally:
            connection.close()

    def import_screenshot(self):
        """The whole window taken with ImageMagick's import."""
        env = dict(os.environ, DISPLAY=self.xserver.display)
        result = subprocess.run(
            [IMPORT, "-window", self.window, "-depth", "8", "ppm:-"],
            env=env,
            capture_output=True,
            timeout=SCREEN_TIMEOUT,
        )
        if result.returncode != 0:
            raise DriverError("import failed: %s" % result.stderr.decode())
        return Picture.from_ppm(result.stdout)

    def view(self, screenshot=None, offset=None):
        """The 320x240 game picture inside the window, at the given offset
        (the TV default when on the TV output)."""
        screenshot = (screenshot or self.screenshot()).reduce(self.picture_scale)
        if offset is None:
            offset = (20, 24) if self.tv else (0, 0)
        return screenshot.crop(offset[0], offset[1], GAME_WIDTH, GAME_HEIGHT)

    def wait_for(self, what, test, timeout=SCREEN_TIMEOUT, offset=None, whole_window=False):
        """Takes screenshots until `test` gives something true for the game
        picture (or the whole window), and returns that."""
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise DriverError(
                    "the game ended (status %s) while waiting for %s; it printed %r"
                    % (self.process.returncode, what, self.stdout())
                )
            shot = self.screenshot()
            result = test(shot if whole_window else self.view(shot, offset))
            if result:
                return result
            if time.monotonic() > deadline:
                raise DriverError("the screen never showed %s" % what)
            time.sleep(0.02)

    # -- keys --

    def key_down(self, key):
        self._xdotool("keydown", key)

    def key_up(self, key):
        self._xdotool("keyup", key)

    def tap(self, key, seconds=TAP_SECONDS):
        # One xdotool run, so that the hold is not stretched by starting a
        # second program on a busy machine.
        self._xdotool("keydown", key, "sleep", "%.3f" % seconds, "keyup", key)

    def hold_until(self, key, what, test, offset=None):
        """Holds `key` until the game picture passes `test`, then releases it."""
        self.key_down(key)
        try:
            return self.wait_for(what, test, offset=offset)
        finally:
            if self.process.poll() is None:
                self.key_up(key)

    def close_window(self):
        """Asks the window to close, as a window manager's close button does."""
        from Xlib import X, display, protocol

        connection = display.Display(self.xserver.display)
        try:
            window = connection.create_resource_object("window", int(self.window))
            protocols = connection.intern_atom("WM_PROTOCOLS")
            delete = connection.intern_atom("WM_DELETE_WINDOW")
            message = protocol.event.ClientMessage(
                window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
            )
            window.send_event(message, event_mask=X.NoEventMask)
            connection.sync()
        finally:
            connection.close()

    def send_signal(self, number):
        self.process.send_signal(number)

    # -- whole moves --

    def start_from_menu(self):
        """Waits for the menu and starts a game; returns the first maze."""
        self.wait_for("the title menu", is_menu)
        self.tap("Return")
        return self.wait_for("a maze", read_maze)

    def leave_to_menu(self, offset=None):
        """Escape from play: held until the menu shows, so the release reaches
        the menu (a press and release together would end the program)."""
        self.hold_until("Escape", "the title menu", is_menu, offset=offset)

    def solve(self, maze):
        """Steers the player out through the entrance; returns the win screen.

        Each straight run of the path is held until the player reaches its end
        when a wall stops it there; where the way goes on, the last cell is a
        short tap, so that the player does not overshoot. Whatever happens, the
        path is planned again from where the screen shows the player.
        """
        keys = {(1, 0): "Right", (-1, 0): "Left", (0, -1): "Up", (0, 1): "Down"}
        sides = {"Right": "right", "Left": "left", "Up": "top", "Down": "bottom"}
        where = lambda picture: find_player(picture, maze.width, maze.height)
        player = maze.player
        for _ in range(4 * maze.width * maze.height):
            path = maze.path(player, (0, 0))
            if path is None:
                raise DriverError("no way out from %s" % (player,))
            if len(path) == 1:
                # Up out of the top-left cell leaves the maze.
                return self.hold_until("Up", "the win screen", lambda p: is_won(p) and p)
            step = (path[1][0] - path[0][0], path[1][1] - path[0][1])
            run = 1
            while run + 1 < len(path) and (
                path[run + 1][0] - path[run][0], path[run + 1][1] - path[run][1]
            ) == step:
                run += 1
            key = keys[step]
            if key == "Up" and path[run] == (0, 0):
                return self.hold_until("Up", "the win screen", lambda p: is_won(p) and p)
            stops_there = sides[key] in maze.walls[path[run]]
            goal = run if stops_there else run - 1
            if goal > 0:
                before_goal = path[:goal]
                self.hold_until(
                    key,
                    "the player on %s" % (path[goal],),
                    lambda p: where(p) is not None and where(p) not in before_goal,
                )
            if not stops_there:
                self._tap_one_cell(key, maze)
            player = self.wait_for("the player", where)
        raise DriverError("the player wanders and never gets out")

    def _tap_one_cell(self, key, maze):
        """Taps `key` until the player has left its cell."""
        where = lambda picture: find_player(picture, maze.width, maze.height)
        before = self.wait_for("the player", where)
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while time.monotonic() < deadline:
            self.tap(key)
            # The frame after the step may come a little later than the release.
            for _ in range(3):
                now = where(self.view())
                if now is not None and now != before:
                    return
        raise DriverError("the player never left %s" % (before,))

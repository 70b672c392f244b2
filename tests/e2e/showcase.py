"""Shows the real game to people: the README's screenshots and the headless
demo, both played by the end-to-end tests' driver in a virtual X server.

    python3 -m tests.e2e.showcase screenshots RUN_DIR DOCS_DIR
        menu.png, maze.png and win.png
    python3 -m tests.e2e.showcase demo RUN_DIR GIF
        a short game as an animated GIF
    python3 -m tests.e2e.showcase window RUN_DIR PNG
        the menu in the window at its own scale on a 1920x1080 screen

RUN_DIR is the ready-to-run folder (the program and font.ttf); the game plays
in a temporary copy of it, so the folder's settings file is left alone.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from tests.e2e import game_driver as driver
from tests.e2e.game_driver import Game, XServer, is_menu, is_won, menu_selection, read_maze

LARGEST = (63, 47)


class Session:
    """A copy of the ready-to-run folder and the game running in it."""

    def __init__(self, run_dir):
        self.folder = tempfile.mkdtemp(prefix="quorbellinax-show-")
        driver.prepare_folder(
            os.path.join(run_dir, "quorbellinax"), os.path.join(run_dir, "font.ttf"), self.folder
        )
        self.xserver = XServer()
        self.game = Game(self.xserver, self.folder)
        self.game.find_window()

    def close(self):
        self.game.close()
        self.xserver.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def quit(self):
        """Escape, from play by way of the menu; the game must end with 0."""
        picture = self.game.view()
        if not (is_menu(picture) or is_won(picture)):
            self.game.leave_to_menu()
        self.game.tap("Escape")
        status = self.game.wait_exit()
        if status != 0:
            raise driver.DriverError("the game ended with status %d" % status)


def hold_until_still(game, key, still_seconds=1.0):
    """Holds `key` until the picture has not changed for `still_seconds`: a
    held size stops changing at its limit."""
    game.key_down(key)
    try:
        last = game.view().rgb
        since = time.monotonic()
        while time.monotonic() - since < still_seconds:
            now = game.view().rgb
            if now != last:
                last, since = now, time.monotonic()
            time.sleep(0.02)
    finally:
        game.key_up(key)


def choose_size(game, item, key):
    """Selects a size item from "Play" and holds `key` on it until it stops."""
    for _ in range(item - 1):
        game.tap("Down")
    game.wait_for("menu item %d selected" % item, lambda p: menu_selection(p) == item)
    hold_until_still(game, key)
    for _ in range(item - 1):
        game.tap("Up")
    game.wait_for("Play selected", lambda p: menu_selection(p) == 1)


def make_screenshots(run_dir, docs_dir):
    os.makedirs(docs_dir, exist_ok=True)
    session = Session(run_dir)
    try:
        game = session.game
        game.wait_for("the title menu", is_menu)
        choose_size(game, 2, "Right")
        choose_size(game, 3, "Right")
        game.tap("Return")
        maze = game.wait_for("a maze", read_maze)
        if (maze.width, maze.height) != LARGEST:
            raise driver.DriverError("the largest maze is %dx%d" % (maze.width, maze.height))
        # The menu as it stands now shows the largest sizes with "Play" selected.
        game.leave_to_menu()
        save(game.view(), os.path.join(docs_dir, "menu.png"))
        game.tap("Return")
        maze = game.wait_for("a maze", read_maze)
        save(game.view(), os.path.join(docs_dir, "maze.png"))
        won = game.solve(maze)
        save(won, os.path.join(docs_dir, "win.png"))
        session.quit()
    finally:
        session.close()
    for name in ("menu.png", "maze.png", "win.png"):
        print(os.path.join(docs_dir, name))


def save(picture, path):
    # Without time stamps, so that the same picture gives the same file.
    subprocess.run(
        [driver.CONVERT, "ppm:-", "-strip", path], input=picture.to_ppm(), check=True
    )


class Recorder(list):
    """Keeps each screenshot that differs from the one before, with its time."""

    def append(self, item):
        if not self or self[-1][1].rgb != item[1].rgb:
            super().append(item)


def make_demo(run_dir, gif_path):
    session = Session(run_dir)
    frames = Recorder()
    try:
        game = session.game
        game.recording = frames
        game.wait_for("the title menu", is_menu)
        pause(game, 1.5)
        game.tap("Down")
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
        game.key_down("Right")
        pause(game, 0.6)
        game.key_up("Right")
        game.tap("Up")
        game.wait_for("Play selected", lambda p: menu_selection(p) == 1)
        pause(game, 1.0)
        game.tap("Return")
        maze = game.wait_for("a maze", read_maze)
        pause(game, 1.0)
        game.solve(maze)
        game.wait_for("the win screen", is_won)
        pause(game, 0.1)
        game.recording = None
        session.quit()
    finally:
        session.close()
    write_gif(frames, gif_path, last_frame_seconds=3.0)
    print("The demo, %d frames: %s" % (len(frames), gif_path))


def make_window_screenshot(run_dir, png_path):
    """The menu in the window as a desktop player first sees it: at the scale
    the game chooses for a 1920x1080 screen, on the SDL library the caller's
    environment picks."""
    folder = tempfile.mkdtemp(prefix="quorbellinax-show-")
    driver.prepare_folder(
        os.path.join(run_dir, "quorbellinax"), os.path.join(run_dir, "font.ttf"), folder
    )
    xserver = XServer((1920, 1080))
    try:
        game = Game(xserver, folder, environment={"QUORBELLINAX_SCALE": None})
        try:
            game.find_window()
            window = game.wait_for("the menu", lambda w: is_menu(w.reduce(3)) and w,
                                   whole_window=True)
            save(window, png_path)
        finally:
            game.close()
    finally:
        xserver.close()
        shutil.rmtree(folder, ignore_errors=True)
    print(png_path)


def pause(game, seconds):
    """Lets the recording see the screen for a while."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        game.screenshot()
        time.sleep(0.05)


def write_gif(frames, gif_path, last_frame_seconds):
    folder = tempfile.mkdtemp(prefix="quorbellinax-gif-")
    try:
        arguments = [driver.CONVERT]
        for i, (moment, picture) in enumerate(frames):
            following = frames[i + 1][0] if i + 1 < len(frames) else moment + last_frame_seconds
            centiseconds = max(2, round((following - moment) * 100))
            name = os.path.join(folder, "%05d.ppm" % i)
            with open(name, "wb") as f:
                f.write(picture.to_ppm())
            arguments += ["-delay", str(centiseconds), name]
        os.makedirs(os.path.dirname(os.path.abspath(gif_path)), exist_ok=True)
        arguments += ["-loop", "0", "-layers", "Optimize", gif_path]
        subprocess.run(arguments, check=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "screenshots":
        make_screenshots(arguments[1], arguments[2])
    elif len(arguments) == 3 and arguments[0] == "demo":
        make_demo(arguments[1], arguments[2])
    elif len(arguments) == 3 and arguments[0] == "window":
        make_window_screenshot(arguments[1], arguments[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])

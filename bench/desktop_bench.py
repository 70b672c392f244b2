"""The desktop's CPU use and the held-button step cadence, measured on the real
program in a virtual X server (1920x1080) on each SDL 1.2 library.

    python3 -m bench.desktop_bench PACED BACK_TO_BACK FONT SDL12_COMPAT_DIR NO_DISPLAY

PACED is the game as built; BACK_TO_BACK the same game drawing each frame as
soon as the last is out. CPU is the process's own time (user + system, from
/proc) over 5 s on the title menu and standing in a 63x47 maze, the median of
three runs: a busy machine stretches wall time, much less the time the process
itself spends. The cadence is the time between the width's changes while Right
is held on the menu, read from screenshots taken as fast as they come.
Exits non-zero when classic SDL 1.2 at 1x takes more than 10% of a core, or
sdl12-compat at its own scale more than a third of drawing back to back; or
when, paced, the game takes more than 1.3 times NO_DISPLAY (the same game with
its display step turned off while it is measured, beside it at the same time)
on either library, or more than 10% of a core on sdl12-compat at 3x.
"""

import os
import shutil
import signal
import statistics
import sys
import time

from tests.e2e import game_driver as driver
from tests.e2e.game_driver import Game, XServer, is_menu, menu_selection, read_maze
from tests.e2e.showcase import choose_size

SCREEN = (1920, 1080)
SECONDS = 5.0
RUNS = 3
CLASSIC_BUDGET = 0.10
COMPAT_BUDGET = 1 / 3
# Paced, against the same game with its display step left out, and sdl12-compat
# at 3x in all.
IDLE_RATIO_BUDGET = 1.3
COMPAT_IDLE_BUDGET = 0.10


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def share_of_a_core(game):
    before, start = cpu_seconds(game.process.pid), time.monotonic()
    time.sleep(SECONDS)
    return (cpu_seconds(game.process.pid) - before) / (time.monotonic() - start)


def start(program, font, library_dir, scale=None):
    """The game on a fresh 1920x1080 screen, on the given library (classic SDL
    1.2 when empty), at the given scale or else the window's own."""
    folder = driver.prepare_folder(program, font)
    xserver = XServer(SCREEN)
    shown_at = int(scale) if scale else 3 if library_dir else 1
    environment = {"QUORBELLINAX_SCALE": scale, "LD_LIBRARY_PATH": library_dir}
    game = Game(xserver, folder, environment=environment, picture_scale=shown_at)
    game.find_window()
    return game


def stop(game):
    """Ends the game and its X server, and removes its folder."""
    game.close()
    game.xserver.close()
    shutil.rmtree(game.folder, ignore_errors=True)


def enter_largest_maze(game):
    """From the title menu into a 63x47 maze: the heaviest frame."""
    choose_size(game, 2, "Right")
    choose_size(game, 3, "Right")
    game.tap("Return")
    shown = game.wait_for("a maze", read_maze)
    if (shown.width, shown.height) != (63, 47):
        raise driver.DriverError("the maze is %dx%d" % (shown.width, shown.height))


def cpu_figures(program, font, library_dir, scale):
    """Median shares of a core on the menu and in a 63x47 maze."""
    menu, maze = [], []
    for _ in range(RUNS):
        game = start(program, font, library_dir, scale)
        try:
            game.wait_for("the title menu", is_menu)
            menu.append(share_of_a_core(game))
            enter_largest_maze(game)
            maze.append(share_of_a_core(game))
        finally:
            stop(game)
    return statistics.median(menu), statistics.median(maze)


def shares_side_by_side(games):
    """Each game's share of a core over the same few seconds."""
    before = [cpu_seconds(game.process.pid) for game in games]
    start_time = time.monotonic()
    time.sleep(SECONDS)
    spent = time.monotonic() - start_time
    return [(cpu_seconds(game.process.pid) - was) / spent for game, was in zip(games, before)]


def measure_without_display(paced, bare):
    """Shares of the paced game and of the bare one, whose display step is
    turned off (SIGUSR1) only while it is measured."""
    bare.send_signal(signal.SIGUSR1)
    shares = shares_side_by_side([paced, bare])
    bare.send_signal(signal.SIGUSR1)
    return shares


def idle_figures(paced, no_display, font, library_dir, scale):
    """Median shares of a core, on the menu and standing in a 63x47 maze, of the
    game and of the same game with its display step left out, measured at the
    same time so that a busy machine weighs on both alike."""
    figures = [[], [], [], []]
    for _ in range(RUNS):
        games = [start(program, font, library_dir, scale) for program in (paced, no_display)]
        try:
            for game in games:
                game.wait_for("the title menu", is_menu)
            on_menu = measure_without_display(*games)
            for game in games:
                enter_largest_maze(game)
            in_maze = measure_without_display(*games)
            for column, share in zip(figures, on_menu + in_maze):
                column.append(share)
        finally:
            for game in games:
                stop(game)
    menu, menu_bare, maze, maze_bare = (statistics.median(column) for column in figures)
    return (menu, maze), (menu_bare, maze_bare)


def step_cadence(program, font, library_dir):
    """The times in ms between the width's steps with Right held on the menu."""
    game = start(program, font, library_dir, "1")
    try:
        game.wait_for("the title menu", is_menu)
        game.tap("Down")
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
        changes = []
        last = game.view().rgb
        game.key_down("Right")
        deadline = time.monotonic() + 3.0
        while time.monotonic() < deadline:
            now = game.view().rgb
            if now != last:
                changes.append(time.monotonic())
                last = now
        game.key_up("Right")
    finally:
        stop(game)
    # The first change is the press itself.
    return [1000 * (b - a) for a, b in zip(changes[1:], changes[2:])]


def main():
    paced, back_to_back, font, compat_dir, no_display = sys.argv[1:6]
    failed = False
    print("%-48s %8s %8s" % ("CPU, share of one core (median of %d)" % RUNS, "menu", "63x47"))
    rows = [
        ("classic SDL 1.2, 1x, paced", paced, "", "1"),
        ("classic SDL 1.2, 1x, back to back", back_to_back, "", "1"),
        ("sdl12-compat, its own scale (3x), paced", paced, compat_dir, None),
        ("sdl12-compat, its own scale (3x), back to back", back_to_back, compat_dir, None),
    ]
    figures = {}
    for name, program, library_dir, scale in rows:
        figures[name] = cpu_figures(program, font, library_dir, scale)
        print("%-48s %7.1f%% %7.1f%%" % (name, 100 * figures[name][0], 100 * figures[name][1]))

    classic = figures[rows[0][0]]
    compat, compat_full = figures[rows[2][0]], figures[rows[3][0]]
    ratios = [paced / full for paced, full in zip(compat, compat_full)]
    print("sdl12-compat paced / back to back: menu %.2f, maze %.2f (budget %.2f)"
          % (ratios[0], ratios[1], COMPAT_BUDGET))
    if max(classic) > CLASSIC_BUDGET:
        print("MISSED: classic SDL 1.2 at 1x takes more than %d%% of a core"
              % (100 * CLASSIC_BUDGET))
        failed = True
    if max(ratios) > COMPAT_BUDGET:
        print("MISSED: sdl12-compat takes more than a third of drawing back to back")
        failed = True

    print()
    print("The idle desktop, paced, side by side with the same game without its display step")
    for name, library_dir, scale in (("classic SDL 1.2, 1x", "", "1"),
                                     ("sdl12-compat, its own scale (3x)", compat_dir, None)):
        shown, bare = idle_figures(paced, no_display, font, library_dir, scale)
        print("%-48s %7.1f%% %7.1f%%" % (name + ", paced", 100 * shown[0], 100 * shown[1]))
        print("%-48s %7.1f%% %7.1f%%" % (name + ", no display step", 100 * bare[0],
                                         100 * bare[1]))
        ratios = [a / b for a, b in zip(shown, bare)]
        print("%-48s %8.2f %8.2f (budget %.1f)" % ("  paced / no display step", ratios[0],
                                                    ratios[1], IDLE_RATIO_BUDGET))
        if max(ratios) > IDLE_RATIO_BUDGET:
            print("MISSED: %s takes more than %.1f times the game without its display step"
                  % (name, IDLE_RATIO_BUDGET))
            failed = True
        if library_dir and max(shown) > COMPAT_IDLE_BUDGET:
            print("MISSED: sdl12-compat at 3x takes more than %d%% of a core"
                  % (100 * COMPAT_IDLE_BUDGET))
            failed = True

    print()
    print("Step cadence of a held Right on the menu, ms between steps")
    for name, library_dir in (("classic SDL 1.2", ""), ("sdl12-compat", compat_dir)):
        gaps = step_cadence(paced, font, library_dir)
        print("%-16s median %5.1f  min %5.1f  max %5.1f  (%d steps)"
              % (name, statistics.median(gaps), min(gaps), max(gaps), len(gaps)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

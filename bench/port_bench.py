"""The port's CPU use on its x86-64 program, measured as bench.desktop_bench
measures the desktop's, beside the desktop's on sdl12-compat at the same time.

    python3 -m bench.port_bench PORT PORT_NO_DISPLAY FONT DESKTOP DESKTOP_NO_DISPLAY SDL12_COMPAT_DIR

PORT is the port's program for x86-64 (built against Debian 11, SDL 1.2
linked in, the picture shown through this system's SDL2); PORT_NO_DISPLAY the
same program with its display step (the comparison with the last picture
shown, the upload, the scaling and the present) turned off by SIGUSR1 while it
is measured. DESKTOP and DESKTOP_NO_DISPLAY are the desktop's two programs,
run on sdl12-compat. All four run paced at once, each in a virtual X server
of 1920x1080 where the port opens its window as on a desktop
(QUORBELLINAX_FULL_SCREEN=0) and both show the picture at 3x; each one's share
of a core is its own time (user + system) over the same 5 s, on the title
menu and standing in a 63x47 maze, the median of three runs. A figure to
read: no budget is checked.
"""

import signal
import statistics
import sys
from concurrent.futures import ThreadPoolExecutor

from bench.desktop_bench import RUNS, SCREEN, enter_largest_maze, shares_side_by_side, stop
from tests.e2e import game_driver as driver
from tests.e2e.game_driver import Game, XServer, is_menu

# Both scale a 320x240 picture to 3x on a screen of 1920x1080.
SHOWN_AT = 3


def start(program, font, environment):
    """The program on a fresh screen, at its window's own scale."""
    folder = driver.prepare_folder(program, font)
    xserver = XServer(SCREEN)
    environment = dict(environment, QUORBELLINAX_SCALE=None)
    game = Game(xserver, folder, environment=environment, picture_scale=SHOWN_AT)
    game.find_window()
    return game


def measure(games, bare):
    """Every game's share of a core over the same seconds, the display step of
    those in `bare` turned off meanwhile."""
    for game in bare:
        game.send_signal(signal.SIGUSR1)
    shares = shares_side_by_side(games)
    for game in bare:
        game.send_signal(signal.SIGUSR1)
    return shares


def each(games, action):
    """`action` on every game at once: each has its own X server, and one after
    another the held keys of four games would take most of the run."""
    with ThreadPoolExecutor(len(games)) as pool:
        return list(pool.map(action, games))


def figures(programs, font):
    """For each (name, program, environment, bare) its median shares of a core
    on the menu and in a 63x47 maze, all measured side by side."""
    on_menu, in_maze = [[] for _ in programs], [[] for _ in programs]
    for _ in range(RUNS):
        games = []
        try:
            for _, program, environment, _ in programs:
                games.append(start(program, font, environment))
            bare = [game for game, row in zip(games, programs) if row[3]]
            each(games, lambda game: game.wait_for("the title menu", is_menu))
            for column, share in zip(on_menu, measure(games, bare)):
                column.append(share)
            each(games, enter_largest_maze)
            for column, share in zip(in_maze, measure(games, bare)):
                column.append(share)
        finally:
            for game in games:
                stop(game)
    return [(statistics.median(menu), statistics.median(maze))
            for menu, maze in zip(on_menu, in_maze)]


def main():
    port, port_bare, font, desktop, desktop_bare, compat_dir = sys.argv[1:7]
    port_window = {"QUORBELLINAX_FULL_SCREEN": "0"}
    on_compat = {"LD_LIBRARY_PATH": compat_dir}
    rows = [
        ("port, x86-64, SDL2, 3x, paced", port, port_window, False),
        ("port, x86-64, no display step", port_bare, port_window, True),
        ("desktop, sdl12-compat, 3x, paced", desktop, on_compat, False),
        ("desktop, sdl12-compat, no display step", desktop_bare, on_compat, True),
    ]
    shares = figures(rows, font)
    print("%-48s %8s %8s" % ("CPU, share of one core (median of %d)" % RUNS, "menu", "63x47"))
    for (name, _, _, _), (menu, maze) in zip(rows, shares):
        print("%-48s %7.1f%% %7.1f%%" % (name, 100 * menu, 100 * maze))
    for name, shown, bare in (("port", shares[0], shares[1]), ("desktop", shares[2], shares[3])):
        print("%-48s %8.2f %8.2f" % ("  %s paced / no display step" % name,
                                      shown[0] / bare[0], shown[1] / bare[1]))
    print("%-48s %8.2f %8.2f" % ("  port paced / desktop paced", shares[0][0] / shares[2][0],
                                  shares[0][1] / shares[2][1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The browser build's figures: what the page loads, raw and gzipped, against
the budget (every file of the site, since its service worker keeps them all
for playing offline); frames a second on the title menu and standing in a
63x47 maze, each over 5 s; and the time from loading the page to its first
picture, on the first visit and from the kept copy. In Debian's Chromium,
headless, on the site served from localhost.

    python3 -m bench.web_bench SITE_FOLDER
Exits non-zero when the page loads more than the budget.
"""

import gzip
import os
import sys
import time

from tests.e2e.game_driver import is_menu, menu_selection, read_maze
from tests.web.web_driver import Browser, BrowserGame

BUDGET_GZIP = 500 * 1024
SECONDS = 5.0


def site_files(site):
    return sorted(os.path.relpath(os.path.join(folder, name), site)
                  for folder, _, names in os.walk(site) for name in names)


def sizes(site):
    print("%-34s %10s %10s" % ("file", "bytes", "gzip -9"))
    total_raw = total_gzip = 0
    for name in site_files(site):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        total_raw += len(data)
        total_gzip += packed
        print("%-34s %10d %10d" % (name, len(data), packed))
    print("%-34s %10d %10d   budget %d gzip: %s" % (
        "everything", total_raw, total_gzip, BUDGET_GZIP, "ok" if total_gzip <= BUDGET_GZIP else "OVER"))
    return total_gzip <= BUDGET_GZIP


def frames_per_second(game):
    before = game.evaluate("Module.picturesShown")
    start = time.monotonic()
    time.sleep(SECONDS)
    after = game.evaluate("Module.picturesShown")
    return (after - before) / (time.monotonic() - start)


def largest_maze(game):
    """Holds Right on the width and on the height past their largest values."""
    game.tap("Down")
    game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
    game.tap("Right", seconds=7.5)
    game.tap("Down")
    game.wait_for("the height selected", lambda p: menu_selection(p) == 3)
    game.tap("Right", seconds=5.5)
    game.tap("Up")
    game.tap("Up")
    game.wait_for("Play selected", lambda p: menu_selection(p) == 1)
    game.tap("Return")
    return game.wait_for("a maze", read_maze)


def main(site):
    within_budget = sizes(site)
    browser = Browser(site)
    try:
        game = BrowserGame(browser)
        game.wait_for("the title menu", is_menu)
        print("first picture %.0f ms after the page started loading" % game.evaluate("Module.firstPictureMs"))
        game.wait_until("the site kept for offline play", lambda: game.evaluate(
            "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && r.active.state === 'activated'))"))
        game.reload()
        game.wait_for("the title menu", is_menu)
        print("first picture %.0f ms after the page started loading, from the kept copy"
              % game.evaluate("Module.firstPictureMs"))
        print("title menu: %.1f frames a second" % frames_per_second(game))
        maze = largest_maze(game)
        print("standing in a %dx%d maze: %.1f frames a second" % (maze.width, maze.height, frames_per_second(game)))
    finally:
        browser.close()
    return 0 if within_budget else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

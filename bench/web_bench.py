"""The browser build's figures: what the page loads, raw and gzipped, against
the budget (every file of the site, since its service worker keeps them all
for playing offline); the time from loading the page to its first picture, on
the first visit and from the kept copy; and in each engine, frames a second
and how busy the page's main thread is while the title menu shows and
standing in a 63x47 maze, each over 5 s, beside the same page with its canvas
step left out. On the site served from localhost.

The busy share is Chrome's own TaskDuration (its performance metrics) in
Chromium. Firefox and WebKit report no such figure to their drivers here, so
two estimates stand beside it in every engine: "idle-probed", the share of
the time in which the browser offered no idle callback (where it has
requestIdleCallback; WebKitGTK has none), and "frame work", the share the
game's own frames take, timed by the page from each animation frame to the
game's request for the next (the game's drawing and the canvas step, without
the browser's own painting after it).

    python3 -m bench.web_bench SITE_FOLDER [ENGINE...]
Exits non-zero when the page loads more than the budget, or when Chromium's
page is busier than BUSY_RATIO times the page without its canvas step.
"""

import gzip
import os
import statistics
import sys
import time

from tests.e2e.game_driver import is_menu, menu_selection, read_maze
from tests.web.web_driver import Browser, BrowserGame

BUDGET_GZIP = 500 * 1024
BUSY_RATIO = 1.1
SECONDS = 5.0
ENGINES = ("chromium", "firefox", "webkit")
# Chromium's busy shares are judged, and at 3 % of a core a tenth of a point
# of noise is a ratio's 0.03: the median of eight rounds, both variants side
# by side in each, steadies it.
# The other engines' figures are read, not judged: one round each.
JUDGED_ROUNDS = 8


def rounds(engine):
    return JUDGED_ROUNDS if engine == "chromium" else 1


# The page with its canvas step left out: the game draws every frame, and
# nothing of it reaches the canvas (web_frame.cpp reads this switch).
WITHOUT_CANVAS = "window.benchLeavesOutCanvas = true;"

# Times the game's frames: from each animation frame's start to the game's
# request for the next one; and notes when each picture goes on the canvas.
FRAME_WORK = """
window.frameWork = { ms: 0 };
window.pictureTimes = [];
const putPicture = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function () {
  pictureTimes.push(performance.now());
  return putPicture.apply(this, arguments);
};
const nextFrame = window.requestAnimationFrame.bind(window);
let frameStarted = null;
window.requestAnimationFrame = callback => {
  if (frameStarted !== null) frameWork.ms += performance.now() - frameStarted;
  frameStarted = null;
  return nextFrame(time => {
    frameStarted = performance.now();
    callback(time);
  });
};
"""

# Sums the idle time the browser offers, from now until stopped; false where
# the browser has no idle callbacks.
START_IDLE_PROBE = """(() => {
  if (typeof requestIdleCallback !== 'function') return false;
  const probe = window.idleProbe = { idleMs: 0, running: true };
  const offered = deadline => {
    probe.idleMs += deadline.timeRemaining();
    if (probe.running) requestIdleCallback(offered);
  };
  requestIdleCallback(offered);
  return true;
})()"""
STOP_IDLE_PROBE = "(() => { idleProbe.running = false; return idleProbe.idleMs; })()"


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


def task_seconds(game):
    return game.ask("metrics")["metrics"]["TaskDuration"]


def counts(game):
    return game.evaluate("[Module.framesDrawn || 0, Module.picturesShown || 0, frameWork.ms]")


def begin_measure(game, engine):
    return {
        "counts": counts(game),
        "tasks": task_seconds(game) if engine == "chromium" else None,
        "probed": game.evaluate(START_IDLE_PROBE),
        "start": time.monotonic(),
    }


def end_measure(game, engine, begun):
    idle_ms = game.evaluate(STOP_IDLE_PROBE) if begun["probed"] else None
    tasks_after = task_seconds(game) if engine == "chromium" else None
    elapsed = time.monotonic() - begun["start"]
    frames, pictures, frame_work_ms = (after - before for after, before in zip(counts(game), begun["counts"]))
    return {
        "seconds": elapsed,
        "frames": frames,
        "pictures": pictures,
        "busy seconds": tasks_after - begun["tasks"] if begun["tasks"] is not None else None,
        "idle seconds": idle_ms / 1000 if idle_ms is not None else None,
        "frame work seconds": frame_work_ms / 1000,
    }


def measure_together(games, engine):
    """For each game, frames drawn and pictures put on the canvas, a second,
    and the main thread's busy share (Chrome's figure, Chromium only, and the
    idle probe's), all over the same SECONDS."""
    begun = [begin_measure(game, engine) for game in games]
    time.sleep(SECONDS)
    return [end_measure(game, engine, b) for game, b in zip(games, begun)]


def combined(measures):
    """Several measures of one case as one: their sums over their whole time."""
    total = {name: sum(m[name] for m in measures) if None not in [m[name] for m in measures] else None
             for name in measures[0]}
    seconds = total["seconds"]
    return {
        "fps": total["frames"] / seconds,
        "pictures": total["pictures"] / seconds,
        "busy": total["busy seconds"] / seconds if total["busy seconds"] is not None else None,
        "probed busy": 1 - total["idle seconds"] / seconds if total["idle seconds"] is not None else None,
        "frame work": total["frame work seconds"] / seconds,
    }


def largest_maze(game):
    """Holds Right on the width and on the height past their largest values;
    returns the times between the width's steps, in ms, as the canvas showed them."""
    game.tap("Down")
    game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
    shown_before = game.evaluate("pictureTimes.length")
    game.tap("Right", seconds=7.5)
    times = game.evaluate("pictureTimes")[shown_before:]
    game.tap("Down")
    game.wait_for("the height selected", lambda p: menu_selection(p) == 3)
    game.tap("Right", seconds=5.5)
    game.tap("Up")
    game.tap("Up")
    game.wait_for("Play selected", lambda p: menu_selection(p) == 1)
    game.tap("Return")
    game.wait_for("a maze", read_maze)
    # The first picture is the key's own step; the last ones may be the height's.
    return [later - earlier for earlier, later in zip(times, times[1:])][:50]


def percent(share):
    return "%5.1f %%" % (100 * share) if share is not None else "   --  "


def first_pictures(browser):
    game = BrowserGame(browser)
    game.wait_for("the title menu", is_menu)
    print("first picture %.0f ms after the page started loading" % game.evaluate("Module.firstPictureMs"))
    game.wait_until("the site kept for offline play", lambda: game.evaluate(
        "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && r.active.state === 'activated'))"))
    game.reload()
    game.wait_for("the title menu", is_menu)
    print("first picture %.0f ms after the page started loading, from the kept copy"
          % game.evaluate("Module.firstPictureMs"))


def engine_figures(site, engine):
    """The page and the page without its canvas step, each in a browser of its
    own, measured over the same seconds on the menu and in the largest maze,
    rounds(engine) times, so that a change in the machine's load falls on both
    alike."""
    variants = {"page": FRAME_WORK, "no canvas": FRAME_WORK + WITHOUT_CANVAS}
    browsers = {}
    measures = {}
    sizes_seen = set()
    steps = []
    try:
        for variant in variants:
            browsers[variant] = Browser(site, engine)
        if engine == "chromium":
            first_pictures(browsers["page"])
        for _ in range(rounds(engine)):
            games = {variant: BrowserGame(browsers[variant], init=init) for variant, init in variants.items()}
            # The page without its canvas shows nothing to wait for: it waits for frames.
            for game in games.values():
                game.wait_until("the game's frames", lambda game=game: (game.evaluate("Module.framesDrawn") or 0) > 30)
            for variant, measured in zip(games, measure_together(games.values(), engine)):
                measures.setdefault((variant, "menu"), []).append(measured)
            steps.extend(largest_maze(games["page"]))
            largest_maze_unseen(games["no canvas"])
            for variant, measured in zip(games, measure_together(games.values(), engine)):
                measures.setdefault((variant, "maze"), []).append(measured)
            # The canvas step back on: the page shows where it stood.
            games["no canvas"].evaluate("window.benchLeavesOutCanvas = false")
            for game in games.values():
                maze = game.wait_for("a maze", read_maze)
                sizes_seen.add((maze.width, maze.height))
    finally:
        for browser in browsers.values():
            browser.close()
    if sizes_seen != {(63, 47)}:
        raise AssertionError("the pages stood in mazes of %s, not all 63x47" % sorted(sizes_seen))
    figures = {case: combined(m) for case, m in measures.items()}
    figures["steps"] = sorted(steps)
    if engine == "chromium":
        for place in ["menu", "maze"]:
            figures["ratios", place] = sorted(
                page["busy seconds"] / bare["busy seconds"]
                for page, bare in zip(measures["page", place], measures["no canvas", place]))
    return figures


def largest_maze_unseen(game):
    """The same keys as largest_maze, timed as it times them, on a page whose
    canvas shows nothing: each wait for the picture becomes a pause."""
    game.tap("Down")
    time.sleep(0.3)
    game.tap("Right", seconds=7.5)
    game.tap("Down")
    time.sleep(0.3)
    game.tap("Right", seconds=5.5)
    game.tap("Up")
    game.tap("Up")
    time.sleep(0.3)
    game.tap("Return")
    time.sleep(1.0)


def report(engine, figures):
    print("%s, over %d times %.0f s:" % (engine, rounds(engine), SECONDS))
    print("  %-38s %8s %10s %8s %12s %10s" % ("", "frames/s", "pictures/s", "busy", "idle-probed", "frame work"))
    for place, where in [("menu", "title menu"), ("maze", "standing in a 63x47 maze")]:
        for variant in ["page", "no canvas"]:
            f = figures[variant, place]
            print("  %-38s %8.1f %10.1f %8s %12s %10s" % (
                "%s, %s" % (where, variant), f["fps"], f["pictures"], percent(f["busy"]),
                percent(f["probed busy"]), percent(f["frame work"])))


def report_steps(steps):
    print("  a held Right on the width: a step every %.1f ms (median of %d; %.1f to %.1f ms)"
          % (steps[len(steps) // 2], len(steps), steps[0], steps[-1]))


def within_busy_ratio(figures):
    """Judged on the median of the rounds' ratios, each of two pages measured
    over the same seconds: one round that a burst of the machine's load fell on
    does not decide it."""
    ok = True
    for place in ["menu", "maze"]:
        page, bare = figures["page", place]["busy"], figures["no canvas", place]["busy"]
        ratios = figures["ratios", place]
        ratio = statistics.median(ratios)
        within = ratio <= BUSY_RATIO
        ok &= within
        print("chromium, %s: busy %s against %s without the canvas step; the rounds' ratios %s, median %.2f"
              " (budget %.1f): %s" % (place, percent(page).strip(), percent(bare).strip(),
                                      " ".join("%.2f" % r for r in ratios), ratio, BUSY_RATIO,
                                      "ok" if within else "OVER"))
    return ok


def main(site, engines):
    ok = sizes(site)
    for engine in engines:
        figures = engine_figures(site, engine)
        report(engine, figures)
        report_steps(figures["steps"])
        if engine == "chromium":
            ok &= within_busy_ratio(figures)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:] or ENGINES))

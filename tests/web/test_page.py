"""The page's own ways, in the browser the other web tests use: every kind of
gamepad the browser may report, the pads taken from the page's start, key
storms that must lose nothing, a canvas left alone while its picture stands
still, and the settings of two tabs.

The gamepads are scripted: a stand-in for navigator.getGamepads put in place
before the page's own scripts run, holding what the test says.
"""

import json
import time
import unittest

from tests.e2e.game_driver import is_menu, menu_selection, read_maze
from tests.e2e.test_e2e import DEFAULT_SETTINGS, move_picture, settings, wait_for_offset
from tests.web.test_web import KEPT_SETTINGS, BrowserTestCase
from tests.web.web_driver import LANDSCAPE, PORTRAIT, BrowserGame, skip_unless_the_engine_has

# One scripted pad, as the browser would report it; its first use is noted.
SCRIPTED_PAD = """
window.scriptedPad = { id: 'scripted pad', index: 0, connected: true, timestamp: 0,
  mapping: %(mapping)s,
  buttons: Array.from({ length: %(buttons)d }, () => ({ pressed: false, touched: false, value: 0 })),
  axes: new Array(%(axes)d).fill(0) };
navigator.getGamepads = () => {
  if (window.padsFirstReadMs === undefined) window.padsFirstReadMs = performance.now();
  return [window.scriptedPad, null, null, null];
};
"""

# Notes when the page first listens for a pad being connected.
CONNECTIONS_HEARD = """
const listen = EventTarget.prototype.addEventListener;
EventTarget.prototype.addEventListener = function (type) {
  if (type === 'gamepadconnected' && window.padConnectionsHeardMs === undefined) {
    window.padConnectionsHeardMs = performance.now();
  }
  return listen.apply(this, arguments);
};
"""


def scripted_pad(mapping, buttons, axes):
    return SCRIPTED_PAD % {"mapping": json.dumps(mapping), "buttons": buttons, "axes": axes}


# A control of a scripted pad: a button by its number, or a stick axis pushed
# towards one end.
def button(number):
    return ("button", number)


def axis(number, towards):
    return ("axis", number, towards)


# Pads as browsers report them: (name, mapping, buttons, axes, down, up, A, Select).
# A pad of 16 buttons or more plays by the standard layout whatever its
# mapping; a smaller one by its own numbers, as Linux numbers an Xbox-style
# pad's (A 0, Select 6). Up and down come from the d-pad or the first stick.
PADS = [
    ("standard", "standard", 17, 4, button(13), button(12), button(0), button(8)),
    ("no mapping, 17 buttons", "", 17, 4, button(13), button(12), button(0), button(8)),
    ("a mapping the page does not know, 16 buttons", "a layout of later browsers", 16, 4, button(13), button(12), button(0), button(8)),
    ("no mapping, its first stick", "", 17, 4, axis(1, 1), axis(1, -1), button(0), button(8)),
    ("no mapping, 10 buttons", "", 10, 2, axis(1, 1), axis(1, -1), button(0), button(6)),
    ("a stick alone", "", 0, 2, axis(1, 1), axis(1, -1), None, None),
]


class PadTest(BrowserTestCase):
    def hold(self, game, control, held):
        if control[0] == "button":
            game.evaluate("scriptedPad.buttons[%d].pressed = %s; scriptedPad.buttons[%d].value = %d"
                          % (control[1], json.dumps(held), control[1], int(held)))
        else:
            game.evaluate("scriptedPad.axes[%d] = %s" % (control[1], 0.9 * control[2] if held else 0))

    def press(self, game, control):
        self.hold(game, control, True)
        time.sleep(0.07)
        self.hold(game, control, False)

    def test_every_kind_of_pad_plays(self):
        for name, mapping, buttons, axes, down, up, a, select in PADS:
            with self.subTest(name):
                game = BrowserGame(self.browser, init=scripted_pad(mapping, buttons, axes))
                game.wait_for("the title menu", is_menu)
                self.press(game, down)
                game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
                self.press(game, up)
                game.wait_for("Play selected", lambda p: menu_selection(p) == 1)
                if a is None:
                    continue
                self.press(game, a)
                game.wait_for("a maze", read_maze)
                # Select goes back to the menu, held until it shows.
                self.hold(game, select, True)
                game.wait_for("the title menu", is_menu)
                self.hold(game, select, False)

    def test_a_pad_of_fewer_than_16_buttons_is_not_read_by_the_standard_layout(self):
        # On a 15-button pad, 8 is no Select and 13 no d-pad: the menu stays.
        game = BrowserGame(self.browser, init=scripted_pad("", 15, 2))
        game.wait_for("the title menu", is_menu)
        for number in [13, 8]:
            game.evaluate("scriptedPad.buttons[%d].pressed = true" % number)
        time.sleep(0.5)
        self.assertEqual(menu_selection(game.view()), 1)
        self.assertFalse(game.quit_shown())

    def test_the_pads_are_taken_from_the_pages_start_and_back_keys_stay_in_the_game(self):
        game = BrowserGame(self.browser, init=CONNECTIONS_HEARD + scripted_pad("", 17, 4))
        game.wait_for("the title menu", is_menu)
        # Chrome on Android hands a pad's buttons to the page only once it
        # reads the pads; until then a handheld's B is the browser's Back.
        started = game.evaluate("Module.firstPictureMs")
        self.assertLess(game.evaluate("window.padsFirstReadMs"), started)
        self.assertLess(game.evaluate("window.padConnectionsHeardMs"), started)
        back_keys = ["GoBack", "BrowserBack"]
        prevented = ("%s.map(key => !dispatchEvent(new KeyboardEvent('keydown', "
                     "{ key, bubbles: true, cancelable: true })))" % json.dumps(back_keys))
        self.assertEqual(game.evaluate(prevented), [True, True])
        self.quit_to_thanks(game)
        self.assertEqual(game.evaluate(prevented), [False, False])


def flood(key, code, pairs):
    """A script that presses and lets go of a key `pairs` times, as fast as
    the page can take the events."""
    return ("for (let i = 0; i < %d; i++) for (const type of ['keydown', 'keyup'])"
            " dispatchEvent(new KeyboardEvent(type, { key: %s, code: %s, bubbles: true, cancelable: true }));"
            % (pairs, json.dumps(key), json.dumps(code)))


# Down once, then Right thousands of times, as soon as the page has its
# scripts and long before the game has started.
FLOOD_BEFORE_THE_GAME = """
addEventListener('DOMContentLoaded', () => {
  window.floodedBeforeTheGame = Module.firstPictureMs === undefined;
  %s
  %s
});
""" % (flood("ArrowDown", "ArrowDown", 1), flood("ArrowRight", "ArrowRight", 2000))

# The names of the arrow keys, by the direction the maze reader names.
ARROWS = {"left": "ArrowLeft", "top": "ArrowUp"}


def assert_still(test, game, what):
    """The picture stays the same for longer than a few of the game's 100 ms
    steps, as it does when nothing is held; returns it."""
    settled = game.view()
    time.sleep(0.6)
    test.assertTrue(game.view().rgb == settled.rgb, what)
    return settled


class KeyStormTest(BrowserTestCase):
    def test_a_key_storm_before_the_game_leaves_nothing_held(self):
        game = BrowserGame(self.browser, init=FLOOD_BEFORE_THE_GAME)
        self.assertTrue(game.evaluate("window.floodedBeforeTheGame"))
        # Down was taken and every Right let go: the width stays as it was.
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
        time.sleep(0.3)
        assert_still(self, game, "the width changed after the storm")
        game.tap("Up")
        game.wait_for("Play selected", lambda p: menu_selection(p) == 1)
        game.tap("Return")
        maze = game.wait_for("a maze", read_maze)
        self.assertEqual((maze.width, maze.height), (10, 10))

    def test_a_key_storm_in_a_maze_leaves_nothing_held(self):
        game = self.open()
        maze = game.start_from_menu()
        # A direction the player could walk, pressed and let go thousands of
        # times within a frame or two, ends let go: the player never moves.
        side = "left" if "left" not in maze.walls[maze.player] else "top"
        game.evaluate(flood(ARROWS[side], ARROWS[side], 2000))
        time.sleep(0.3)
        self.assertEqual(read_maze(assert_still(self, game, "the player kept moving")).player, maze.player)


# Counts the animation frames the page is given and the pictures it puts on the canvas.
COUNTED = """
window.counted = { frames: 0, pictures: 0 };
const nextFrame = window.requestAnimationFrame;
window.requestAnimationFrame = callback => nextFrame(time => { window.counted.frames++; callback(time); });
const putPicture = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function () {
  window.counted.pictures++;
  return putPicture.apply(this, arguments);
};
"""


class CanvasTest(BrowserTestCase):
    def counts_over(self, game, seconds):
        before = game.evaluate("({ ...window.counted })")
        time.sleep(seconds)
        after = game.evaluate("({ ...window.counted })")
        return {name: after[name] - before[name] for name in before}

    def test_the_canvas_takes_a_picture_only_when_it_changes(self):
        game = BrowserGame(self.browser, init=COUNTED)
        game.wait_for("the title menu", is_menu)
        time.sleep(0.2)
        # The menu standing: frame after frame, the same picture, never put again.
        standing = self.counts_over(game, 1.0)
        self.assertGreater(standing["frames"], 5)
        self.assertEqual(standing["pictures"], 0)
        # A change shows at once.
        game.tap("Down")
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2)

    def test_a_turned_phone_still_shows_the_picture(self):
        skip_unless_the_engine_has(self, "a phone")
        game = BrowserGame(self.browser, phone=PORTRAIT)
        game.wait_for("the title menu", is_menu)
        game.tap("Down")
        game.wait_for("the width selected", lambda p: menu_selection(p) == 2)
        self.browser.ask("rotate", phone=LANDSCAPE)
        self.assertEqual(menu_selection(game.view()), 2)


class TwoTabsTest(BrowserTestCase):
    def test_a_tab_that_never_saved_leaves_the_last_quits_settings(self):
        game = self.open()
        reference = game.wait_for("the title menu", lambda p: is_menu(p) and p)
        self.quit_to_thanks(game)
        self.assertEqual(game.evaluate(KEPT_SETTINGS), DEFAULT_SETTINGS)

        # Two tabs read the same file; the second moves the TV picture and quits.
        first = BrowserGame(self.browser, tv=True, tab="first")
        wait_for_offset(first, reference, (20, 24))
        second = BrowserGame(self.browser, tv=True, tab="second")
        wait_for_offset(second, reference, (20, 24))
        moved = move_picture(second, reference, ["Left", "Left", "Up"], (20, 24))
        self.quit_to_thanks(second, moved)
        self.assertEqual(second.evaluate(KEPT_SETTINGS), settings(16, 22))

        # The second is closed; the first, which never saved, comes to the
        # front, and is hidden and closed.
        second.close_tab()
        self.assertEqual(first.evaluate("document.visibilityState"), "visible")
        first.hide()
        # Time for whatever the hidden tab would store to land.
        time.sleep(0.5)
        first.close_tab()

        later = BrowserGame(self.browser, tv=True, tab="later")
        wait_for_offset(later, reference, (16, 22))
        self.quit_to_thanks(later, (16, 22))
        self.assertEqual(later.evaluate(KEPT_SETTINGS), settings(16, 22))


if __name__ == "__main__":
    unittest.main()

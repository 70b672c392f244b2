"""The browser's tabs as a player uses them, in the engine the tests run in
(QUORBELLINAX_WEB_ENGINE): a second tab on the site in the same profile, a
tab hidden behind another and a tab closed, each page told as the browser
tells it (visibilitychange, pagehide). The tests of two games in two tabs
rely on these.

QUORBELLINAX_SITE names the built site (tests/inputs.py).
"""

import json
import time
import unittest

from tests import inputs
from tests.e2e.game_driver import DriverError, is_menu, menu_selection
from tests.web.web_driver import Browser, BrowserGame

# Every page tells the driver what the browser tells it, by tab, in a fetch
# kept alive, which a closing tab still sends: Firefox drops what a closing
# tab writes to localStorage or sends with sendBeacon, and at times its
# BroadcastChannel messages.
NOTE_EVENTS = """
const note = what => fetch('/.driver/note', {
  method: 'POST', keepalive: true, body: JSON.stringify({ tab: window.tabName, what }) });
document.addEventListener('visibilitychange', () => note(document.visibilityState));
addEventListener('pagehide', () => note('pagehide'));
"""


class TabsTest(unittest.TestCase):
    def setUp(self):
        self.browser = Browser(inputs.site())
        self.addCleanup(self.browser.close)

    def open_tab(self, name):
        game = BrowserGame(self.browser, tab=name, init=NOTE_EVENTS)
        game.evaluate("window.tabName = %r" % name)
        game.wait_for("the title menu", is_menu)
        return game

    def events(self, tab):
        """What the browser has told the page in the tab named `tab`, in order."""
        notes = [json.loads(note) for note in self.browser.ask("notes")["notes"]]
        return [note["what"] for note in notes if note["tab"] == tab]

    def assert_events(self, tab, expected):
        """The page in `tab` was told `expected`; its beacons may come a moment late."""
        deadline = time.monotonic() + 5
        while self.events(tab) != expected and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.events(tab), expected)

    def visibility(self, game):
        return game.evaluate("document.visibilityState")

    def test_a_second_tab_hides_the_first_and_each_comes_to_the_front_in_turn(self):
        first = self.open_tab("first")
        second = self.open_tab("second")
        self.assertEqual([self.visibility(first), self.visibility(second)], ["hidden", "visible"])
        self.assert_events("first", ["hidden"])
        # Both tabs are one profile: one site, one store.
        first.evaluate("localStorage.setItem('shared', 'yes')")
        self.assertEqual(second.evaluate("localStorage.getItem('shared')"), "yes")

        first.bring_to_front()
        self.assertEqual([self.visibility(first), self.visibility(second)], ["visible", "hidden"])
        self.assert_events("first", ["hidden", "visible"])
        self.assert_events("second", ["hidden"])

        # Another site's tab in front: ours are both hidden, neither is gone.
        first.hide()
        self.assertEqual([self.visibility(first), self.visibility(second)], ["hidden", "hidden"])
        self.assert_events("first", ["hidden", "visible", "hidden"])
        first.wait_for("the title menu still there", is_menu)

    def test_a_closed_tab_gets_pagehide_and_the_tab_before_it_shows(self):
        first = self.open_tab("first")
        second = self.open_tab("second")
        self.assert_events("second", [])
        second.close_tab()
        self.assert_events("second", ["pagehide", "hidden"])
        self.assertEqual(self.visibility(first), "visible")
        self.assert_events("first", ["hidden", "visible"])
        # The closed tab takes no more operations; the other plays on.
        with self.assertRaises(DriverError):
            second.evaluate("1")
        first.tap("Down")
        first.wait_for("the width selected", lambda p: menu_selection(p) == 2)


if __name__ == "__main__":
    unittest.main()

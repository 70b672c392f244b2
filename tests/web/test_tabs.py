"""The browser's tabs as a player uses them, in the engine the tests run in
(QUORBELLINAX_WEB_ENGINE): a second tab on the site in the same profile, a
tab hidden behind another and a tab closed, each page told as the browser
tells it (visibilitychange, pagehide). The tests of two games in two tabs
rely on these.

QUORBELLINAX_SITE names the built site (tests/inputs.py).
"""

import unittest

from tests import inputs
from tests.e2e.game_driver import DriverError, is_menu, menu_selection
from tests.web.web_driver import Browser, BrowserGame

# Every page notes what the browser tells it, and what the site's other tabs
# were told, by tab: a closed tab's last words reach the others on a
# BroadcastChannel (Firefox drops localStorage written while a tab closes).
NOTE_EVENTS = """
window.told = {};
const heard = (tab, what) => (told[tab] = told[tab] || []).push(what);
const channel = new BroadcastChannel('told');
channel.onmessage = message => heard(message.data.tab, message.data.what);
const note = what => {
  const tab = sessionStorage.getItem('tab');
  heard(tab, what);
  channel.postMessage({ tab, what });
};
document.addEventListener('visibilitychange', () => note(document.visibilityState));
addEventListener('pagehide', () => note('pagehide'));
"""


def events(game, tab):
    """What `game`'s page knows the tab `tab` was told."""
    return game.evaluate("told[%r] || []" % tab)


class TabsTest(unittest.TestCase):
    def setUp(self):
        self.browser = Browser(inputs.site())
        self.addCleanup(self.browser.close)

    def open_tab(self, name):
        game = BrowserGame(self.browser, tab=name, init=NOTE_EVENTS)
        game.evaluate("sessionStorage.setItem('tab', %r)" % name)
        game.wait_for("the title menu", is_menu)
        return game

    def visibility(self, game):
        return game.evaluate("document.visibilityState")

    def test_a_second_tab_hides_the_first_and_each_comes_to_the_front_in_turn(self):
        first = self.open_tab("first")
        second = self.open_tab("second")
        self.assertEqual([self.visibility(first), self.visibility(second)], ["hidden", "visible"])
        self.assertEqual(events(first, "first"), ["hidden"])
        # Both tabs are one profile: one site, one store.
        first.evaluate("localStorage.setItem('shared', 'yes')")
        self.assertEqual(second.evaluate("localStorage.getItem('shared')"), "yes")

        first.bring_to_front()
        self.assertEqual([self.visibility(first), self.visibility(second)], ["visible", "hidden"])
        self.assertEqual(events(first, "first"), ["hidden", "visible"])
        self.assertEqual(events(second, "second"), ["hidden"])

        # Another site's tab in front: ours are both hidden, neither is gone.
        first.hide()
        self.assertEqual([self.visibility(first), self.visibility(second)], ["hidden", "hidden"])
        self.assertEqual(events(first, "first"), ["hidden", "visible", "hidden"])
        first.wait_for("the title menu still there", is_menu)

    def test_a_closed_tab_gets_pagehide_and_the_tab_before_it_shows(self):
        first = self.open_tab("first")
        second = self.open_tab("second")
        before = len(events(first, "second"))
        second.close_tab()
        first.wait_until("the closed tab's pagehide", lambda: "pagehide" in events(first, "second")[before:], timeout=5)
        self.assertEqual(self.visibility(first), "visible")
        self.assertEqual(events(first, "first"), ["hidden", "visible"])
        # The closed tab takes no more operations; the other plays on.
        with self.assertRaises(DriverError):
            second.evaluate("1")
        first.tap("Down")
        first.wait_for("the width selected", lambda p: menu_selection(p) == 2)


if __name__ == "__main__":
    unittest.main()

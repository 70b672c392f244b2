"""Takes the README's picture of the page, docs/web.png: the title menu beside
the controls in a 1280x720 Chromium window.

    python3 -B -m tests.web.showcase SITE_FOLDER PICTURE.png
"""

import os
import sys

from tests.e2e.game_driver import is_menu
from tests.web.web_driver import Browser, BrowserGame


def main(site, picture):
    browser = Browser(site)
    try:
        game = BrowserGame(browser)
        game.wait_for("the title menu", is_menu)
        browser.ask("screenshot", path=os.path.abspath(picture))
    finally:
        browser.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

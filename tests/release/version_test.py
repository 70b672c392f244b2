"""One version everywhere: the project's number in CMakeLists.txt is the top
entry of debian/changelog and of NEWS.md, NEWS.md and the AppStream data list
the same releases with the same dates, and the AppStream data is valid.

    QUORBELLINAX_VERSION=1.2.3 python3 -B -m tests.release.version_test
"""
import email.utils
import re
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from tests import inputs

ROOT = Path(__file__).resolve().parents[2]
METAINFO = ROOT / "packaging" / "debian" / "org.example.qxcrew.quorbellinax.metainfo.xml"


def news_releases(text):
    """(version, date) of each "## VERSION — DATE" heading, in file order."""
    return re.findall(r"^## (\S+) — (\d{4}-\d{2}-\d{2})$", text, re.MULTILINE)


def appstream_releases(path):
    releases = ElementTree.parse(path).getroot().find("releases")
    return [(r.get("version"), r.get("date")) for r in releases.findall("release")]


def changelog_top(text):
    """The upstream version, Debian's revision and the date (YYYY-MM-DD) of the
    changelog's first entry: "1.0.0-1" is version 1.0.0, revision 1."""
    version = re.match(r"\S+ \(([^)]+)\)", text).group(1)
    upstream, _, revision = version.rpartition("-")
    stamp = re.search(r"^ -- .*?  (.+)$", text, re.MULTILINE).group(1)
    return upstream, revision, email.utils.parsedate_to_datetime(stamp).date().isoformat()


class VersionTest(unittest.TestCase):
    def setUp(self):
        self.news = news_releases((ROOT / "NEWS.md").read_text(encoding="utf-8"))
        self.assertTrue(self.news, "NEWS.md has no release heading")

    def test_news_and_changelog_start_with_the_projects_version(self):
        self.assertEqual(self.news[0][0], inputs.version(), "NEWS.md's newest release")
        upstream, revision, date = changelog_top((ROOT / "debian" / "changelog").read_text(encoding="utf-8"))
        self.assertEqual((upstream, date), self.news[0], "debian/changelog's top entry (version, date)")
        # A package of upstream's release: the version, a dash, Debian's revision.
        self.assertRegex(revision, r"^[1-9][0-9]*$", "debian/changelog's top entry has no Debian revision")

    def test_appstream_lists_the_releases_of_news(self):
        self.assertEqual(appstream_releases(METAINFO), self.news)

    def test_news_is_newest_first(self):
        dates = [date for _, date in self.news]
        self.assertEqual(dates, sorted(dates, reverse=True))

    def test_appstream_data_is_valid(self):
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", str(METAINFO)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()

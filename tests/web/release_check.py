"""The site's zip in a release, read back (tests/release/dist_test.py)."""
import re
import zipfile

from tests.release import downloads as release


def downloads(version, dist):
    return ["quorbellinax-%s-web.zip" % version]


class SiteDownloadTest(release.DownloadTest):
    def test_the_site_carries_the_version(self):
        with zipfile.ZipFile(self.dist / downloads(self.version, self.dist)[0]) as archive:
            page = archive.read("index.html").decode("utf-8")
        self.assertRegex(page, r'<meta name="build" content="%s-[0-9a-f]+">' % re.escape(self.version))
        self.assertIn('<p class="version">Version %s</p>' % self.version, page)

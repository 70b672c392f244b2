"""What each target's read-back of its downloads in a release shares.

A target that puts downloads in dist/<version>/ reads them back in its own
tests/<target>/release_check.py: a function downloads(version, dist), the
names it puts there, and test cases on DownloadTest that open them as a
packager or a player would. tests/release/dist_test.py finds those files by
that name, so a new target's downloads are checked without a change there.
"""
import unittest
from pathlib import Path

from tests import inputs


class DownloadTest(unittest.TestCase):
    """A test of downloads in the release folder of the version under test."""

    @classmethod
    def setUpClass(cls):
        cls.version = inputs.version()
        cls.dist = Path(inputs.dist())

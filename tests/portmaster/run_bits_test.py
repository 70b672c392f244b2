"""Every script the README and the docs tell a reader to run is committed with
its run bit, so that a fresh clone runs it as `packaging/portmaster/build.sh` does.

    python3 -B -m tests.portmaster.run_bits_test
"""
import re
import subprocess
import unittest
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]


def named_scripts():
    """The files of scripts/ and packaging/ the documents name that start with #!."""
    documents = [TOP / "README.md", *sorted((TOP / "docs").glob("*.md"))]
    names = {name.rstrip(".") for document in documents
             for name in re.findall(r"\b(?:scripts|packaging)/[\w./-]+", document.read_text())}
    return sorted(name for name in names
                  if (TOP / name).is_file() and (TOP / name).read_bytes()[:2] == b"#!")


class RunBits(unittest.TestCase):
    def test_every_script_the_documents_name_is_committed_executable(self):
        scripts = named_scripts()
        for target in ("debian", "gp2x", "portmaster", "windows", "web"):
            self.assertIn("packaging/%s/build.sh" % target, scripts)
        listed = subprocess.run(["git", "ls-files", "-s", "--", *scripts], cwd=TOP, check=True,
                                capture_output=True, text=True).stdout
        modes = {line.split("\t")[1]: line.split()[0] for line in listed.splitlines()}
        for script in scripts:
            with self.subTest(script):
                self.assertEqual(modes.get(script), "100755")


if __name__ == "__main__":
    unittest.main()

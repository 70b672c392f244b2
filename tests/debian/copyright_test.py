"""debian/copyright read against the source tree, as a sponsor reads it: every
file falls under a stanza whose licence is stated in full, no stanza names
files that are not there, and the files that carry another project's lines
(the patches to SDL 1.2) have that project's licence, in debian/copyright and
in the note beside LICENSE.

    python3 -B -m tests.debian.copyright_test

The tree is the files git tracks in a checkout, or every file of an unpacked
source release (build folders left out), as the package build runs it.
"""

import fnmatch
import os
import re
import subprocess
import unittest

from tests import inputs

# The licence of each library whose sources a target patches
# (packaging/<target>/patches/<Debian source package>/), as that library's
# own copyright file states it.
PATCHED_LIBRARIES = {"libsdl1.2": "LGPL-2.1+"}
PATCH_NOTE = "LICENSE-SDL-PATCHES"


def paragraphs(text):
    """The control-file paragraphs: a list of {field: value}, continuation lines
    joined with newlines and a lone " ." as an empty line."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = {}
        field = None
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t"):
                if field is None:
                    raise ValueError("a continuation line before any field: %r" % line)
                fields[field] += "\n" + ("" if line.strip() == "." else line.strip())
            else:
                field, _, value = line.partition(":")
                fields[field] = value.strip()
        result.append(fields)
    return result


def tree_files(top):
    """The tree's files, relative to top, with / between folders."""
    # A checkout's top holds .git (a folder, or a file in a worktree); an
    # unpacked source release has none, and its builder may have no git.
    if os.path.exists(os.path.join(top, ".git")):
        names = subprocess.run(["git", "-C", top, "ls-files", "-z"], capture_output=True,
                               check=True).stdout.decode("utf-8").split("\0")
        return sorted(n for n in names if n and os.path.lexists(os.path.join(top, n)))
    files = []
    for folder, subfolders, names in os.walk(top):
        # A CMake build folder (the package's obj-* among them) is no source.
        subfolders[:] = [s for s in subfolders if s != ".git"
                         and not os.path.exists(os.path.join(folder, s, "CMakeCache.txt"))]
        files += [os.path.relpath(os.path.join(folder, n), top) for n in names]
    return sorted(files)


def matches(pattern, name):
    """The copyright format's patterns: * and ? match any character, / included."""
    return fnmatch.fnmatchcase(name, pattern)


class CopyrightTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = str(inputs.TOP)
        with open(os.path.join(cls.top, "debian", "copyright"), encoding="utf-8") as f:
            header, *rest = paragraphs(f.read())
        cls.header = header
        cls.stanzas = [p for p in rest if "Files" in p]
        cls.licences = {p["License"].split("\n")[0]: p["License"] for p in rest if "Files" not in p}
        cls.files = tree_files(cls.top)

    def licence_of(self, name):
        """The stanza that decides a file's licence: the last one matching it."""
        decided = None
        for stanza in self.stanzas:
            if any(matches(pattern, name) for pattern in stanza["Files"].split()):
                decided = stanza
        return decided

    def test_the_header_is_the_machine_readable_format(self):
        self.assertEqual(self.header.get("Format"),
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(self.stanzas[0]["Files"], "*", "the first stanza must be Files: *")

    def test_every_file_is_under_a_stanza_whose_licence_is_stated(self):
        self.assertIn("debian/copyright", self.files, "the tree was not read")
        unstated = {}
        for name in self.files:
            stanza = self.licence_of(name)
            if stanza is None:
                unstated[name] = "no stanza"
                continue
            short, _, text = stanza["License"].partition("\n")
            if not text.strip() and not self.licences.get(short, "").partition("\n")[2].strip():
                unstated[name] = "%s, whose text is given nowhere" % short
        self.assertEqual(unstated, {})

    def test_every_pattern_names_files_that_are_there(self):
        stale = [pattern for stanza in self.stanzas for pattern in stanza["Files"].split()
                 if not any(matches(pattern, name) for name in self.files)]
        self.assertEqual(stale, [])

    def test_every_licence_paragraph_is_used(self):
        used = {stanza["License"].split("\n")[0] for stanza in self.stanzas}
        self.assertEqual(sorted(set(self.licences) - used), [])

    def test_patches_to_a_library_have_its_licence_here_and_in_the_note(self):
        patches = [n for n in self.files if re.match(r"packaging/[^/]+/patches/[^/]+/", n)]
        self.assertTrue(patches, "no patch files in the tree")
        with open(os.path.join(self.top, PATCH_NOTE), encoding="utf-8") as f:
            note = f.read()
        for name in patches:
            with self.subTest(name):
                library = name.split("/")[3]
                self.assertIn(library, PATCHED_LIBRARIES,
                              "a patch to %s: say in debian/copyright and here under what licence" % library)
                stanza = self.licence_of(name)
                self.assertEqual(stanza["License"].split("\n")[0], PATCHED_LIBRARIES[library])
                self.assertIn(name, note, "%s does not name it" % PATCH_NOTE)
        self.assertIn("LGPL-2.1-or-later", note)


if __name__ == "__main__":
    unittest.main()

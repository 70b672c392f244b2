"""Zips folders the same way on every build, so that the same commit gives the
same bytes: entries in name order, every time stamp the last commit's
(SOURCE_DATE_EPOCH when it is set), no owners, and the modes 0755 for folders
and programs, 0644 for the rest, whatever the umask or the checkout did.

    python3 scripts/lib/zip_folder.py ZIP FOLDER [FOLDER...]
    python3 scripts/lib/zip_folder.py --contents ZIP FOLDER

Each FOLDER goes into the zip under its own name; with --contents, what the
one FOLDER holds lies at the zip's root instead (a site's index.html, say).
"""
import os
import subprocess
import sys
import time
import zipfile
from pathlib import Path

# The earliest time a zip can hold.
EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC


def build_time():
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    here = Path(__file__).resolve().parent
    commit = subprocess.run(["git", "-C", str(here), "log", "-1", "--format=%ct"],
                            capture_output=True, text=True)
    return int(commit.stdout) if commit.returncode == 0 and commit.stdout.strip() else EARLIEST


def entries(folder, contents):
    """The folder (unless only its contents are wanted) and everything below
    it, as (path, name in the zip), in name order."""
    base = folder if contents else folder.parent
    paths = sorted(folder.rglob("*"), key=lambda p: p.relative_to(base).as_posix())
    if not contents:
        paths.insert(0, folder)
    return [(path, path.relative_to(base).as_posix()) for path in paths]


def add(archive, path, name, stamp):
    if path.is_dir():
        info = zipfile.ZipInfo(name + "/", stamp)
        info.external_attr = (0o40755 << 16) | 0x10
        archive.writestr(info, b"")
        return
    info = zipfile.ZipInfo(name, stamp)
    mode = 0o755 if os.access(path, os.X_OK) else 0o644
    info.external_attr = (0o100000 | mode) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3  # Unix, so that the modes above are read
    archive.writestr(info, path.read_bytes(), compresslevel=9)


def main(arguments):
    contents = arguments[:1] == ["--contents"]
    if contents:
        arguments = arguments[1:]
    if len(arguments) < 2 or (contents and len(arguments) != 2):
        sys.exit(__doc__.strip())
    zip_path, folders = arguments[0], arguments[1:]
    stamp = time.gmtime(max(build_time(), EARLIEST))[:6]
    partial = Path(zip_path + ".partial")
    with zipfile.ZipFile(partial, "w") as archive:
        for folder in folders:
            for path, name in entries(Path(folder).resolve(), contents):
                add(archive, path, name, stamp)
    partial.replace(zip_path)


if __name__ == "__main__":
    main(sys.argv[1:])

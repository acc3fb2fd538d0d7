#!/usr/bin/env python3
"""Packs the source distribution morvane-X.Y.Z.tar.gz: the module, the library's
sources (blend/: its CMakeLists.txt, cmake/, include/, src/) and a setuptools
build (pyproject.toml, setup.py) that builds the library with CMake and packs
it into a wheel tagged as make_wheel.py tags its own.

    make_sdist.py --sources DIR --version-file FILE --library-sources DIR --license FILE
                  --version X.Y.Z --sdist FILE

Fixed times, owners and order, so the same inputs give the same bytes. Another
version's sdist in the same folder is removed.
"""

import argparse
import gzip
import io
import os
import sys
import tarfile

from make_wheel import DESCRIPTION, MODULE_FILES, SUMMARY, metadata

HERE = os.path.dirname(os.path.abspath(__file__))
SDIST_FILES = os.path.join(os.path.dirname(HERE), "sdist")
# What the library's build reads with tests, the module and the cross-builds off.
LIBRARY_PARTS = ["CMakeLists.txt", "cmake", "include", "src"]


def library_files(root):
    for part in LIBRARY_PARTS:
        path = os.path.join(root, part)
        if os.path.isfile(path):
            yield part, path
            continue
        for folder, folders, files in os.walk(path):
            folders.sort()
            for name in sorted(files):
                full = os.path.join(folder, name)
                yield os.path.relpath(full, root), full


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser()
    for option in ("--sources", "--version-file", "--library-sources", "--license", "--version", "--sdist"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    pyproject = read(os.path.join(SDIST_FILES, "pyproject.toml.in")).decode()
    pyproject = pyproject.replace("@VERSION@", args.version).replace("@SUMMARY@", SUMMARY)
    entries = [
        ("PKG-INFO", metadata(args.version).encode(), 0o644),
        ("pyproject.toml", pyproject.encode(), 0o644),
        ("setup.py", read(os.path.join(SDIST_FILES, "setup.py")), 0o644),
        ("platform_tag.py", read(os.path.join(HERE, "platform_tag.py")), 0o644),
        ("LICENSE", read(args.license), 0o644),
        ("README.txt", DESCRIPTION.encode(), 0o644),
    ]
    entries += [("morvane/" + name, read(os.path.join(args.sources, name)), 0o644) for name in MODULE_FILES]
    entries.append(("morvane/_version.py", read(args.version_file), 0o644))
    entries += [("blend/" + name, read(path), 0o644) for name, path in library_files(args.library_sources)]

    top = "morvane-%s" % args.version
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.PAX_FORMAT) as archive:
        for name, data, mode in sorted(entries):
            info = tarfile.TarInfo("%s/%s" % (top, name))
            info.size, info.mode, info.mtime = len(data), mode, 0
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            archive.addfile(info, io.BytesIO(data))
    partial = args.sdist + ".part"
    with open(partial, "wb") as f, gzip.GzipFile(fileobj=f, mode="wb", mtime=0, filename="") as packed:
        packed.write(buffer.getvalue())
    os.replace(partial, args.sdist)
    # Another version's sdist in the same folder is an older build's.
    folder = os.path.dirname(os.path.abspath(args.sdist))
    for old in os.listdir(folder):
        if old.startswith("morvane-") and old.endswith(".tar.gz") and old != os.path.basename(args.sdist):
            os.remove(os.path.join(folder, old))
    return 0


if __name__ == "__main__":
    sys.exit(main())

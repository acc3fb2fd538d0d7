#!/usr/bin/env python3
"""Every C and C++ file of the tree is laid out as .clang-format says.

Usage: check_format.py CLANG_FORMAT SOURCE_DIR

The files are those git tracks where the source is a git checkout, else every
C/C++ file below the source folder outside build trees. Prints each file that
clang-format would change, with clang-format's own words, and exits 1 then.
"""
import os
import subprocess
import sys

SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp")


def tracked_files(source):
    try:
        out = subprocess.run(["git", "-C", source, "ls-files", "-z"], check=True, capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    return [name for name in out.decode().split("\0") if name.endswith(SUFFIXES)]


def walked_files(source):
    found = []
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = [s for s in subfolders if not s.startswith(("build", ".", "node_modules"))]
        found += [os.path.relpath(os.path.join(folder, f), source) for f in files if f.endswith(SUFFIXES)]
    return found


def main():
    clang_format, source = sys.argv[1], sys.argv[2]
    files = tracked_files(source)
    if files is None:
        files = walked_files(source)
    files = sorted(f for f in files if os.path.isfile(os.path.join(source, f)))
    if not files:
        print("no C or C++ files found below %s" % source)
        return 1
    bad = []
    for start in range(0, len(files), 200):
        batch = files[start:start + 200]
        result = subprocess.run([clang_format, "--dry-run", "--Werror", *batch], cwd=source, capture_output=True,
                                text=True)
        if result.returncode != 0:
            bad += sorted({line.split(":", 1)[0] for line in result.stderr.splitlines() if ": error:" in line})
            sys.stderr.write(result.stderr)
    if bad:
        print("%d of %d files are not laid out as .clang-format says; run clang-format -i on: %s"
              % (len(bad), len(files), " ".join(bad)))
        return 1
    print("%d files laid out as .clang-format says" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())

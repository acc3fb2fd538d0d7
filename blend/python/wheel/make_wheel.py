#!/usr/bin/env python3
"""Stages the module `morvane` with its library and packs it into a wheel.

    make_wheel.py --sources DIR --version-file FILE --library FILE --license FILE
                  --version X.Y.Z --stage DIR --wheel-dir DIR --stamp FILE

The wheel is WHEEL-DIR/morvane-X.Y.Z-py3-none-PLATFORM.whl, PLATFORM the
manylinux tag that the library earns (platform_tag.py: the newest glibc symbol
version it needs); an older wheel for the same architecture there is removed,
and STAMP gets the wheel's path (the build's record that it is made).

STAGE/morvane/ becomes what the wheel holds under morvane/ (the module's files,
the generated _version.py and the library as libMorvane.so.1), so the tests can
import the staged copy as the installed one. A wheel is a zip with METADATA,
WHEEL and RECORD in its .dist-info folder; this one is written with the
standard library alone, with fixed times and order, so the same inputs give
the same bytes.
"""

import argparse
import base64
import hashlib
import os
import shutil
import sys
import zipfile

from platform_tag import manylinux_tag

MODULE_FILES = ["__init__.py", "_binding.py", "_checks.py", "_fast.py", "py.typed"]
LIBRARY_NAME = "libMorvane.so.1"
# Zip times before 1980 cannot be stored; any fixed time keeps the wheel reproducible.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)

SUMMARY = "Blends whole vertex arrays between key frames, bit-exact: the Morvane library for numpy"
DESCRIPTION = """\
Morvane blends whole arrays of vertices between key frames by linear, Hermite
and Catmull-Rom interpolation, with every output bit fixed on every CPU. This
module calls its nine C functions on numpy float32 arrays, records of shape
(n, 8) and (n, 6) and plain arrays of any shape such as (n, 3) positions,
without copies. The wheel holds the library itself (libMorvane.so.1).
"""


def metadata(version):
    return "".join([
        "Metadata-Version: 2.1\n",
        "Name: morvane\n",
        "Version: %s\n" % version,
        "Summary: %s\n" % SUMMARY,
        "License: MIT\n",
        "License-File: LICENSE\n",
        "Classifier: License :: OSI Approved :: MIT License\n",
        "Classifier: Programming Language :: Python :: 3\n",
        "Classifier: Typing :: Typed\n",
        "Requires-Python: >=3.9\n",
        "Requires-Dist: numpy\n",
        "Description-Content-Type: text/plain\n",
        "\n",
        DESCRIPTION,
    ])


def wheel_file(tag):
    # Not pure Python: the library inside is built for one platform.
    return "Wheel-Version: 1.0\nGenerator: morvane make_wheel.py\nRoot-Is-Purelib: false\nTag: %s\n" % tag


def record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return "%s,sha256=%s,%d\n" % (name, digest, len(data))


def stage(args):
    package = os.path.join(args.stage, "morvane")
    shutil.rmtree(args.stage, ignore_errors=True)
    os.makedirs(package)
    for name in MODULE_FILES:
        shutil.copyfile(os.path.join(args.sources, name), os.path.join(package, name))
    shutil.copyfile(args.version_file, os.path.join(package, "_version.py"))
    shutil.copyfile(args.library, os.path.join(package, LIBRARY_NAME))
    os.chmod(os.path.join(package, LIBRARY_NAME), 0o755)
    return package


def add(archive, name, data, mode):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.external_attr = (0o100000 | mode) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    archive.writestr(info, data)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--sources", "--version-file", "--library", "--license", "--version", "--stage", "--wheel-dir",
                   "--stamp"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    platform = manylinux_tag(args.library)
    tag = "py3-none-" + platform
    wheel = os.path.join(args.wheel_dir, "morvane-%s-%s.whl" % (args.version, tag))
    package = stage(args)

    dist_info = "morvane-%s.dist-info" % args.version
    entries = []
    for name in sorted(os.listdir(package)):
        with open(os.path.join(package, name), "rb") as f:
            entries.append(("morvane/" + name, f.read(), 0o755 if name == LIBRARY_NAME else 0o644))
    with open(args.license, "rb") as f:
        entries.append((dist_info + "/LICENSE", f.read(), 0o644))
    entries.append((dist_info + "/METADATA", metadata(args.version).encode(), 0o644))
    entries.append((dist_info + "/WHEEL", wheel_file(tag).encode(), 0o644))
    entries.append((dist_info + "/top_level.txt", b"morvane\n", 0o644))
    record = "".join(record_line(name, data) for name, data, _ in entries) + dist_info + "/RECORD,,\n"
    entries.append((dist_info + "/RECORD", record.encode(), 0o644))

    os.makedirs(args.wheel_dir, exist_ok=True)
    architecture = platform.split("_", 3)[3]  # manylinux_2_X_<architecture>
    for old in os.listdir(args.wheel_dir):
        if old.startswith("morvane-") and old.endswith("_%s.whl" % architecture) and old != os.path.basename(wheel):
            os.remove(os.path.join(args.wheel_dir, old))
    partial = wheel + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for name, data, mode in entries:
            add(archive, name, data, mode)
    os.replace(partial, wheel)
    with open(args.stamp, "w") as f:
        f.write(os.path.abspath(wheel) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The viewer's program folder as a scenario sees it: the copy it runs from,
the unpacked Windows zip, the vertex count its first key frame declares."""

import os
import re
import shutil
import zipfile

from .checks import check


def is_library(name):
    return name.startswith("libMorvane") or name == "Morvane.dll"


def copy_program(bin_dir, into, with_library=True):
    """The viewer, its library and its data files, without the build's other programs."""
    os.makedirs(into, exist_ok=True)
    for name in os.listdir(bin_dir):
        source = os.path.join(bin_dir, name)
        if not os.path.isfile(source):
            continue
        data = name.lower().endswith((".x", ".png", ".bmp", ".jpg", ".jpeg", ".tga", ".dds"))
        if name in ("Velorin", "Velorin.exe") or data or (is_library(name) and with_library):
            shutil.copy2(source, os.path.join(into, name), follow_symlinks=True)
    return into


def model_vertex_count(folder):
    """The vertex count declared by the first Mesh of a text .x file, if it is one."""
    path = os.path.join(folder, "Vostrane_lores_00.x")
    with open(path, "rb") as f:
        data = f.read()
    if data[8:12] != b"txt ":
        return None
    match = re.search(rb"Mesh\s*\w*\s*\{[^0-9]*?(\d+)\s*;", data)
    return int(match.group(1)) if match else None


def unpack_zip(path, into):
    """The zip's one top-level folder, unpacked."""
    with zipfile.ZipFile(path) as archive:
        tops = {name.split("/")[0] for name in archive.namelist()}
        check(len(tops) == 1, "the zip does not hold one folder: %r" % sorted(tops))
        archive.extractall(into)
    return os.path.join(into, tops.pop())

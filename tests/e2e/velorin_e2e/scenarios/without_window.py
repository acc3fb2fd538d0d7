"""Runs that end before any window opens: no display to open one on, and the
command lines that only print (--help, --version) or are refused."""

import os
import re
import shutil
import tempfile

from ..checks import check, log
from ..viewer import check_one_error_line, run_without_window


def scenario_no_display(folder, _display, _args):
    """No display to show the window on: the viewer ends at once with status 2
    and one line on stderr, instead of running unseen."""
    bare = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER")}
    runtime = tempfile.mkdtemp(prefix="velorin-e2e-runtime-")
    try:
        cases = [("no DISPLAY", bare),
                 ("no DISPLAY, a session folder without a compositor", dict(bare, XDG_RUNTIME_DIR=runtime)),
                 ("SDL_VIDEODRIVER=offscreen", dict(bare, SDL_VIDEODRIVER="offscreen")),
                 ("SDL_VIDEODRIVER=dummy", dict(bare, SDL_VIDEODRIVER="dummy"))]
        for what, env in cases:
            status, out, err = run_without_window(os.path.join(folder, "Velorin"), [], env)
            log("%s: status %d, stderr %r" % (what, status, err))
            check(status == 2, "%s: exit status %d, not 2" % (what, status))
            check_one_error_line(err, what)
            check(out == "", "%s: something on stdout: %r" % (what, out))
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def scenario_command_line(folder, _display, _args):
    """--help, --version and the command lines that are refused, with no
    display: none of them opens a window."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
    usage = r"^usage: Velorin "
    # Files for --keyframes, each named for what its name does not say.
    made = tempfile.mkdtemp(prefix="velorin-e2e-files-")
    contents = {"notes.gltf": b"some notes\n", "mesh.glb": b"xof 0303txt 0032\n",
                "binary": b"glTF\x02\x00\x00\x00\xff\xff\xff\x7f", "json": b'{"asset": {"version": "2.0"}}'}
    files = {name: os.path.join(made, name) for name in [*contents, "fifo"]}
    for name, content in contents.items():
        with open(files[name], "wb") as f:
            f.write(content)
    os.mkfifo(files["fifo"])
    try:
        run_command_lines(folder, env, usage, files)
    finally:
        shutil.rmtree(made, ignore_errors=True)


def run_command_lines(folder, env, usage, files):
    cases = [
        # arguments, status, standard output, standard error (regular expressions; None: empty)
        (["--help"], 0, usage + r"(.|\n)*--keyframes FOLDER(.|\n)*--windowed(.|\n)*--gpu-blend", None),
        (["-h"], 0, usage, None),
        (["--version"], 0, r"\AVelorin \d+\.\d+\.\d+\n\Z", None),
        (["--frobnicate"], 2, None, r"\AVelorin: unknown option --frobnicate\n" + usage),
        (["-x"], 2, None, r"\AVelorin: unknown option -x\n" + usage),
        (["extra"], 2, None, r"\AVelorin: unexpected operand extra\n" + usage),
        (["--keyframes"], 2, None, r"\AVelorin: option --keyframes needs a value\n" + usage),
        (["--keyframes", "no/such/folder"], 2, None, r"\AVelorin: --keyframes no/such/folder: no such file or folder\n"),
        # An option that takes no value, given one: the argument as written, and the option.
        (["--version=1"], 2, None, r"\AVelorin: --version=1: option --version takes no value\n"),
        (["--windowed=yes"], 2, None, r"\AVelorin: --windowed=yes: option --windowed takes no value\n"),
        (["--gpu-blend=on"], 2, None, r"\AVelorin: --gpu-blend=on: option --gpu-blend takes no value\n"),
        (["--help=x"], 2, None, r"\AVelorin: --help=x: option --help takes no value\n" + usage),
        (["--he=x"], 2, None, r"\AVelorin: --he=x: option --help takes no value\n"),
        # What the user typed stays on its line.
        (["two\nlines"], 2, None, r"\AVelorin: unexpected operand two\\nlines\n" + usage),
        (["--keyframes", "no/\nfolder"], 2, None, r"\AVelorin: --keyframes no/\\nfolder: no such file or folder\n"),
        # A name that is no folder is told for what it is; a file by its content, not its name.
        (["--keyframes", "no/such/bird.glb"], 2, None, r"\AVelorin: --keyframes no/such/bird.glb: no such file or folder\n"),
        (["--keyframes", os.path.join(folder, "Vostrane_lores_00.x")], 2, None,
         r"\AVelorin: --keyframes .*Vostrane_lores_00\.x: a \.x file, one key frame of a set: name the folder that "
         r"holds the set\n" + usage),
        (["--keyframes", files["notes.gltf"]], 2, None,
         r"\AVelorin: --keyframes .*notes\.gltf: not a folder, nor a glTF file \(\.glb or \.gltf\)\n" + usage),
        (["--keyframes", files["mesh.glb"]], 2, None, r"\AVelorin: --keyframes .*mesh\.glb: a \.x file"),
        (["--keyframes", files["fifo"]], 2, None, r"\AVelorin: --keyframes .*fifo: not a folder, nor a regular file\n"),
        # glTF files without their extension: imported, and refused by the import (status 1, no usage).
        (["--keyframes", files["binary"]], 1, None, r"\AVelorin: .*binary.*: a GLB file cut short[^\n]*\n\Z"),
        (["--keyframes", files["json"]], 1, None, r"\AVelorin: .*json[^\n]*\n\Z"),
    ]
    for args, status, out, err in cases:
        code, stdout, stderr = run_without_window(os.path.join(folder, "Velorin"), args, env)
        log("%s: status %d" % (" ".join(args), code))
        check(code == status, "%s: exit status %d, not %d (stderr %r)" % (" ".join(args), code, status, stderr))
        for stream, text, pattern in (("standard output", stdout, out), ("standard error", stderr, err)):
            if pattern is None:
                check(text == "", "%s: %s is not empty: %r" % (" ".join(args), stream, text))
            else:
                check(re.search(pattern, text, re.M), "%s: %s does not match %r: %r" % (" ".join(args), stream, pattern, text))

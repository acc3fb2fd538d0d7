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
    cases = [
        # arguments, status, standard output, standard error (regular expressions; None: empty)
        (["--help"], 0, usage + r"(.|\n)*--keyframes FOLDER(.|\n)*--windowed(.|\n)*--gpu-blend", None),
        (["-h"], 0, usage, None),
        (["--version"], 0, r"\AVelorin \d+\.\d+\.\d+\n\Z", None),
        (["--frobnicate"], 2, None, r"\AVelorin: unknown option --frobnicate\n" + usage),
        (["-x"], 2, None, r"\AVelorin: unknown option -x\n" + usage),
        (["extra"], 2, None, r"\AVelorin: unexpected operand extra\n" + usage),
        (["--keyframes"], 2, None, r"\AVelorin: option --keyframes needs a value\n" + usage),
        (["--keyframes", "no/such/folder"], 2, None, r"\AVelorin: --keyframes no/such/folder: no such folder\n"),
        # An option that takes no value, given one: the argument as written, and the option.
        (["--version=1"], 2, None, r"\AVelorin: --version=1: option --version takes no value\n"),
        (["--windowed=yes"], 2, None, r"\AVelorin: --windowed=yes: option --windowed takes no value\n"),
        (["--gpu-blend=on"], 2, None, r"\AVelorin: --gpu-blend=on: option --gpu-blend takes no value\n"),
        (["--help=x"], 2, None, r"\AVelorin: --help=x: option --help takes no value\n" + usage),
        (["--he=x"], 2, None, r"\AVelorin: --he=x: option --help takes no value\n"),
        # What the user typed stays on its line.
        (["two\nlines"], 2, None, r"\AVelorin: unexpected operand two\\nlines\n" + usage),
        (["--keyframes", "no/\nfolder"], 2, None, r"\AVelorin: --keyframes no/\\nfolder: no such folder\n"),
        # A name that is no folder is told for what it is.
        (["--keyframes", "no/such/bird.glb"], 2, None, r"\AVelorin: --keyframes no/such/bird.glb: no such file\n"),
        (["--keyframes", os.path.join(folder, "Vostrane_lores_00.x")], 2, None,
         r"\AVelorin: --keyframes .*Vostrane_lores_00\.x: not a folder, nor a \.glb or \.gltf file\n"),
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

#!/usr/bin/env python3
"""Runs a Windows program under Wine, in a Wine prefix of the build tree's own.

    wine_run.py --prefix DIR --make-prefix     make the prefix (32-bit, no prompts)
    wine_run.py --prefix DIR PROGRAM [ARGS]    run PROGRAM from its folder in a private copy of
                                               the prefix; its exit status
    wine_run.py --prefix DIR --desktop PROGRAM [ARGS]
                                               the same on a private Xvfb desktop (window manager,
                                               640 x 480 x 24), for programs that open windows

Each run has a copy of the prefix, and so a wineserver, of its own: runs side
by side cannot end each other's programs.

Wine's own messages are off (WINEDEBUG=-all); Mono and Gecko are never asked for.
Without --desktop there is no display (no DISPLAY), as the logic tests run.

The prefix stands in for a Windows machine with Verdana, the viewer's face:
Wine has no Verdana, so the prefix names DejaVu Sans for it, the face that
fontconfig gives the Linux viewer for Verdana.
"""

import argparse
import os
import shutil
import subprocess
import sys


def wine_environment(prefix, display=""):
    return dict(os.environ, WINEPREFIX=prefix, WINEARCH="win32", WINEDEBUG="-all",
                WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=display)


def make_prefix(prefix):
    """A new prefix in a folder of its own: wineboot sets it up, then its server is let go."""
    env = wine_environment(prefix)
    if os.path.exists(os.path.join(prefix, "system.reg")):
        print("Wine prefix %s is there already" % prefix)
        return 0
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    boot = subprocess.run(["wineboot", "--init"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if boot.returncode == 0:
        boot = subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\Fonts\Replacements", "/v", "Verdana",
                               "/t", "REG_SZ", "/d", "DejaVu Sans", "/f"],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    subprocess.run(["wineserver", "--wait"], env=env)
    if boot.returncode != 0 or not os.path.exists(os.path.join(prefix, "system.reg")):
        print("Wine could not make the prefix %s (status %d):\n%s" %
              (prefix, boot.returncode, boot.stderr.decode(errors="replace")), file=sys.stderr)
        shutil.rmtree(prefix, ignore_errors=True)
        return 1
    print("made the Wine prefix %s" % prefix)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True, help="the Wine prefix folder")
    parser.add_argument("--make-prefix", action="store_true")
    parser.add_argument("--desktop", action="store_true", help="run on a private Xvfb with a window manager")
    parser.add_argument("program", nargs="?")
    parser.add_argument("arguments", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if shutil.which("wine") is None:
        print("skipped: Wine is not installed")
        return 77
    if args.make_prefix:
        return make_prefix(os.path.abspath(args.prefix))
    if not args.program:
        parser.error("no program to run")
    program = os.path.abspath(args.program)
    # Each run in a private copy of the prefix, with a wineserver of its own; the copies and the
    # private X server are the end-to-end runs' (tests/e2e/velorin_e2e).
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
    from velorin_e2e.display import Display
    from velorin_e2e.wine import Wine
    wine = Wine(os.path.abspath(args.prefix))
    display = Display(window_manager=True) if args.desktop else None
    try:
        return subprocess.run(["wine", program, *args.arguments], cwd=os.path.dirname(program),
                              env=wine.env(display.env if display else dict(os.environ, DISPLAY=""))).returncode
    finally:
        wine.close()
        if display:
            display.close()


if __name__ == "__main__":
    sys.exit(main())

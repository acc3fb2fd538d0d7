"""The command line of the end-to-end runs (tests/e2e/run_scenario.py):

    run_scenario.py SCENARIO --bin BUILD_BIN_DIR [--screenshot FILE]
    run_scenario.py SCENARIO --bin WINDOWS_BIN_DIR --wine-prefix DIR [--zip FILE]

Scenarios: run, no-morvane, no-morvane-message, missing-keyframe, corrupt-keyframe, keyframe-message,
fifo-texture, fifo-texture-sigterm (the texture a FIFO), empty-keyframes (--keyframes of an empty folder),
gltf (--keyframes FILE.glb; --gltf FILE and --vertices N for another file than the exported gull;
under Wine --tools NATIVE_BIN_DIR for the exporting keyframe-gen), gltf-wide-count (a set of 200,704
vertices, whose count widens its overlay line), gltf-budget (the peak memory of --keyframes FILE.glb on a large file, and a refusal over budget),
corrupt-first-keyframe (the file of the drawn mesh), interrupt (SIGINT), installed
(which needs --build BUILD_TREE and runs `cmake --install` into a temporary prefix),
no-display (no X server at all), command-line (--help, --version and refused
command lines, without an X server), keyframes (--keyframes FOLDER), timed-keyframes
(--keyframes FOLDER of a set with times, keyframes.txt), windowed
(--windowed, under a window manager with title bars) and gpu-blend (--gpu-blend: velorin-capture's
scenes with and without it, the viewer with it, and its message on a GL 3.3 context).

With --wine-prefix the program is the Windows build's Velorin.exe, run under
Wine in a private copy of that prefix, on a 16-bit desktop as its full-screen
device asks; the scenario zip (which needs --zip) runs it from the unpacked
Windows zip; run, no-morvane, missing-keyframe, corrupt-keyframe, corrupt-first-keyframe, interrupt,
gltf and gltf-wide-count run there.

Each run copies the program folder into a temporary folder of its own, makes
what the scenario needs of it, and chooses the X server the scenario names.
"""

import argparse
import os
import shutil
import subprocess
import tempfile

from . import budgets, viewer_text
from .checks import Failed, check, log
from .display import Display
from .program_folder import copy_program, is_library, unpack_zip
from .scenarios import SCENARIOS, WINE_SCENARIOS
from .wine import Wine


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--bin", required=True, help="the build's program folder")
    parser.add_argument("--build", help="the build tree, for the installed scenario")
    parser.add_argument("--screenshot", help="save a screenshot of the running viewer here")
    parser.add_argument("--wine-prefix", help="run the Windows build's Velorin.exe under Wine in this prefix")
    parser.add_argument("--zip", help="the Windows zip, for the zip scenario")
    parser.add_argument("--gltf", help="the glTF file of the gltf scenario (default: the gull, exported)")
    parser.add_argument("--vertices", type=int, help="the vertex count the gltf scenario's overlay shows")
    parser.add_argument("--tools", help="the native build's program folder (keyframe-gen), for the gltf scenario under Wine")
    args = parser.parse_args()
    args.wine = None
    if args.gltf and not os.path.exists(args.gltf):
        log("SKIP %s: no %s (its maker was skipped)" % (args.scenario, args.gltf))
        return 77

    work = tempfile.mkdtemp(prefix="velorin-e2e-")
    display = None
    try:
        folder = os.path.join(work, "bin")
        if args.wine_prefix:
            check(args.scenario in WINE_SCENARIOS, "the %s scenario is the Linux viewer's" % args.scenario)
            args.wine = Wine(args.wine_prefix)
            viewer_text.merges_slash_v = True
            viewer_text.loading_separator = "\\"
            # Under Wine every message goes through the wineserver, a process of its
            # own whose CPU time the viewer's does not count: on a busy machine the
            # viewer can spin through many passes before a click reaches it. And
            # Direct3D's threads wait for each other spinning (the program for its
            # drawing thread, that one for work), so CPU time passes with no frame.
            budgets.FRAMES_CPU *= 4
            budgets.LOADING_CPU *= 2
        else:
            check(args.scenario != "zip", "the zip scenario is the Windows build's (--wine-prefix)")
        if args.scenario == "zip":
            check(args.zip, "the zip scenario needs --zip")
            folder = unpack_zip(args.zip, work)
        elif args.scenario == "installed":
            check(args.build, "the installed scenario needs --build")
            folder = os.path.join(work, "prefix")
            subprocess.run(["cmake", "--install", args.build, "--prefix", folder], check=True,
                           stdout=subprocess.DEVNULL)
        elif args.scenario == "no-morvane":
            copy_program(args.bin, folder, with_library=False)
            if not args.wine:  # the Windows binding looks in the program's folder only
                known = subprocess.run(["/sbin/ldconfig", "-p"], capture_output=True, text=True).stdout
                check("libMorvane" not in known, "libMorvane.so is installed in the system's library path")
            for name in os.listdir(folder):
                check(not is_library(name), "the copy still holds " + name)
        else:
            copy_program(args.bin, folder)
        if args.scenario == "keyframes":
            # The set moves out of the program's folder.
            sets = os.path.join(work, "sets", "gull")
            os.makedirs(sets)
            for name in os.listdir(folder):
                if name != "Velorin" and not name.startswith("libMorvane"):
                    shutil.move(os.path.join(folder, name), sets)
        if args.scenario == "missing-keyframe":
            os.remove(os.path.join(folder, "Vostrane_lores_05.x"))
        broken = {"corrupt-keyframe": "Vostrane_lores_05.x", "corrupt-first-keyframe": "Vostrane_lores_00.x"}
        if args.scenario in broken:
            with open(os.path.join(folder, broken[args.scenario]), "wb") as f:
                f.write(b"xof 0303txt 0032\nMesh { 99999999; 1.0; 2.0;;; garbage \x00\xff")
        run, window_manager = SCENARIOS[args.scenario]
        if args.wine:
            # Always a desktop, as Windows has, at 16 bits: the device's 640 x 480 x 16 mode is
            # the screen's own. On a bare X server Wine waits a second or two for a window
            # manager when the hidden window is unmapped.
            display = Display(window_manager=True, depth=16)
        elif window_manager == "title bars":
            # A larger screen than the viewer's, so that its window does not merely fill it.
            display = Display(window_manager=True, title_bars=True, screen=(1024, 768))
        elif window_manager is not None:
            display = Display(window_manager=window_manager)
        run(folder, display, args)
        log("PASS " + args.scenario)
        return 0
    except Failed as failure:
        log("FAIL %s: %s" % (args.scenario, failure))
        return 1
    finally:
        if args.wine:
            args.wine.close()
        if display:
            display.close()
        shutil.rmtree(work, ignore_errors=True)

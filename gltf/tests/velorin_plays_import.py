#!/usr/bin/env python3
"""Velorin plays a set that keyframe-gen imported from glTF: the cube that
make_cube.mjs wrote, through `--keyframes FOLDER`, in its own virtual X
display (the end-to-end runs' helpers, tests/e2e/velorin_e2e). The overlay
must count the cube's 24 vertices, the lit cube must move with the animation
clock, and a click must end the viewer with status 0.

usage: velorin_plays_import.py --bin BUILD_BIN_DIR --gltf FILE [--animation N] [--screenshot FILE]
Exit 77 (skipped) when the file or an X tool is missing.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from velorin_e2e import budgets  # noqa: E402
from velorin_e2e.checks import Failed, check, log  # noqa: E402
from velorin_e2e.display import Display  # noqa: E402
from velorin_e2e.picture import check_overlay  # noqa: E402
from velorin_e2e.program_folder import model_vertex_count  # noqa: E402
from velorin_e2e.steps import end_with_click, largest_pose_change, wait_for_lit_mesh, watch_loading  # noqa: E402
from velorin_e2e.viewer import Viewer  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--gltf", required=True)
    parser.add_argument("--animation", default="1")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    if not os.path.exists(args.gltf):
        print("SKIP: no %s (gltf.cube.make was skipped: no node packages)" % args.gltf)
        return 77
    missing = [t for t in ("Xvfb", "xdotool", "xwd", "convert", "tesseract", "matchbox-window-manager", "xprop")
               if not shutil.which(t)]
    if missing:
        print("SKIP: %s not installed" % ", ".join(missing))
        return 77

    work = tempfile.mkdtemp(prefix="velorin-gltf-")
    display = None
    try:
        # The program without any key frames of its own; the imported set elsewhere.
        program = os.path.join(work, "bin")
        os.makedirs(program)
        for name in os.listdir(args.bin):
            if name == "Velorin" or name.startswith("libMorvane"):
                shutil.copy2(os.path.join(args.bin, name), program, follow_symlinks=True)
        cube = os.path.join(work, "cube")
        subprocess.run([os.path.join(args.bin, "keyframe-gen"), "--from-gltf", args.gltf, "--animation",
                        args.animation, cube], check=True)
        subprocess.run([os.path.join(args.bin, "keyframe-check"), "--quiet", cube], check=True)
        display = Display(window_manager=True)
        viewer = Viewer(program, display, args=["--keyframes", cube])
        try:
            loading, _ = watch_loading(viewer, display)
            log("loading lines seen: %r" % loading)
            wait_for_lit_mesh(viewer, display)
            shot = display.settled_grab()
            count = model_vertex_count(cube)
            check(count == 24, "the imported cube's first file declares %r vertices" % count)
            check_overlay(shot, count)
            if args.screenshot:
                shot.save_png(args.screenshot)
            changed, lit = largest_pose_change(viewer, display, enough_share=0.1)
            log("pose change over %.1f s of animation: %d pixels of %d lit" % (budgets.POSE_PAUSE, changed, lit))
            check(changed > 0.1 * lit, "the imported cube does not move with the animation clock")
            end_with_click(viewer, display)
        finally:
            viewer.kill()
        print("PASS Velorin plays the imported cube")
        return 0
    except Failed as failure:
        print("FAIL %s" % failure)
        return 1
    finally:
        if display:
            display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

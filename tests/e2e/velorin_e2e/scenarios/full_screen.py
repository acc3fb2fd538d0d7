"""The viewer full screen, as both builds play it (the Linux build, and
Velorin.exe under Wine with --wine-prefix): the whole run with its keys, the
library left out, a key frame missing or broken, the drawn mesh's file broken,
the unpacked Windows zip, Ctrl+C."""

import os
import signal

from .. import budgets
from ..checks import check, log
from ..ocr import ocr, reads_as
from ..picture import (HELP_RECT, LOADING_RECT, MESH_AREA, MODE_CYCLE, MODE_RECT, SCREEN_CENTRE, check_overlay,
                       loading_line)
from ..program_folder import model_vertex_count
from ..steps import end_with_click, hold_space, largest_pose_change, wait_for_lit_mesh, wait_for_mode, watch_loading
from ..viewer import Viewer, wait_for


def scenario_run(folder, display, args):
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        loading, first = watch_loading(viewer, display)
        log("loading lines seen: %r" % loading)
        check(len(loading) >= 2, "fewer than two loading lines were seen")
        # What the viewer must show, written out here rather than taken from the
        # program's own table of names (keyset/include/keyset/files.h).
        expected = [loading_line(k) for k in range(13)]
        for line in loading:
            check(any(reads_as(line, text) for text in expected), "loading line reads %r" % line)
        wait_for_lit_mesh(viewer, display)
        shot = display.settled_grab()
        check_overlay(shot, model_vertex_count(folder))
        check(reads_as(ocr(shot, MODE_RECT), "Current Mode: Hermite Spline"), "the first mode is not Hermite")
        if args.screenshot:
            shot.save_png(args.screenshot)

        def moved_picture():
            changed = shot.changed_pixels(display.grab(), MESH_AREA)
            return changed if changed > 200 else None

        moved = wait_for(viewer, moved_picture, budgets.FRAMES_CPU, "change of the picture")
        log("mesh pixels changed: %d of %d lit" % (moved, shot.lit_pixels(MESH_AREA)))
        # The pose changes with the clock: over 1.2 s of the 5 s cycle the
        # wings move far more than the camera does in a few frames. A pause
        # that ends past the cycle's end restarts it at frame 00, which the
        # cycle's end resembles; then the next pause starts near the cycle's start.
        for _ in range(3):
            changed, lit = largest_pose_change(viewer, display, enough_share=0.3)
            log("pose change over %.1f s of animation: %d pixels of %d lit" % (budgets.POSE_PAUSE, changed, lit))
            if changed > 0.3 * lit:
                break
        check(changed > 0.3 * lit, "the mesh does not move with the animation clock")

        hold_space(viewer, display)
        log("after holding Space: " + MODE_CYCLE[1])
        for name in MODE_CYCLE[2:]:
            display.press_space()
            wait_for_mode(viewer, display, name)
            log("after Space: " + name)
        # Other keys change nothing. Each pair is followed by a Space, whose
        # mode shows that the keys before it have been handled; a pair's keys
        # counting as Space would give another mode.
        for keys, name in ((["a", "shift+a"], "Catmull-Rom Spline"), (["ctrl+Return", "Escape"], "Linear")):
            display.xdotool("mousemove", *map(str, SCREEN_CENTRE), "key", *keys, "space")
            wait_for_mode(viewer, display, name)
            log("after %s and Space: %s" % (" ".join(keys), name))
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_no_morvane(folder, display, args):
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        watch_loading(viewer, display)
        wait_for_lit_mesh(viewer, display)
        check_overlay(display.settled_grab(), model_vertex_count(folder))
        changed, lit = largest_pose_change(viewer, display)
        log("pose change over %.1f s of animation without the library: %d pixels of %d lit" %
            (budgets.POSE_PAUSE, changed, lit))
        # Only the camera's steps show: a thin seam along the outline.
        check(changed < 0.1 * lit, "the mesh moved without the library")
        for name in MODE_CYCLE[1:]:
            display.press_space()
            wait_for_mode(viewer, display, name)
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_broken_keyframe(folder, display, args):
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        watch_loading(viewer, display)
        viewer.run_for(0.5)
        check(viewer.running(), "the viewer ended by itself")
        check_overlay(display.settled_grab(), model_vertex_count(folder))
        display.press_space()
        wait_for_mode(viewer, display, "Catmull-Rom Spline")
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_broken_drawn_mesh(folder, display, args):
    """The file of the drawn mesh is broken: every frame fails, so the last
    loading line stays on the screen, and the loop still ends on a click."""
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        # Step through the loading until a line of file 00 follows one of
        # another file: the last loads (entry 13 and the drawn mesh) are of
        # file 00 again. Any of files 01 to 12 will do, so a line that went by
        # between two looks, or that OCR misread, cannot hold the wait up.
        first_file = loading_line(0)
        later_files = [loading_line(k) for k in range(1, 13)]
        state = {"previous": None, "seen later file": False}

        def last_loads():
            shot = display.grab()
            region = shot.region_bytes(LOADING_RECT)
            if region == state["previous"]:
                return False
            state["previous"] = region
            line = ocr(shot, LOADING_RECT)
            state["seen later file"] = state["seen later file"] or any(reads_as(line, text) for text in later_files)
            return state["seen later file"] and reads_as(line, first_file)

        wait_for(viewer, last_loads, budgets.LOADING_CPU, "loading line of file 00 after one of files 01 to 12",
                 step=0.003)
        # Many passes of the loop, each of whose frames fails.
        viewer.run_for(1.0)
        check(viewer.running(), "the viewer ended by itself")
        shot = display.settled_grab()
        check(reads_as(ocr(shot, LOADING_RECT), first_file), "the screen does not keep the last loading line")
        check(shot.text_pixels(HELP_RECT) == 0, "an overlay line was drawn without a mesh")
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_zip(folder, display, args):
    """The Windows zip, unpacked: the viewer runs from its folder, which says how to run it."""
    for name in ("README.txt", "LICENSE.txt"):
        check(os.path.isfile(os.path.join(folder, name)), "the zip has no " + name)
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        watch_loading(viewer, display)
        wait_for_lit_mesh(viewer, display)
        check_overlay(display.settled_grab(), model_vertex_count(folder))
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_interrupt(folder, display, args):
    """Ctrl+C (SIGINT; Wine hands it to the console's handler) is a close request:
    the viewer ends normally, with status 0."""
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        watch_loading(viewer, display)
        viewer.process.send_signal(signal.SIGINT)
        viewer.run_for(budgets.FRAMES_CPU)
        check(not viewer.running(),
              "the viewer did not end within %.1f s of its CPU time after SIGINT" % budgets.FRAMES_CPU)
        status = viewer.process.wait()
        log("ended after SIGINT with status %d" % status)
        check(status == 0, "exit status %d after SIGINT" % status)
    finally:
        viewer.kill()

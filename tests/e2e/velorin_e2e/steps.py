"""What a person does and waits for while the viewer plays: the loading lines
and the first frame, a mode line, the lit mesh, the pose changing with the
animation clock, Space held down, the click that ends it. Every wait goes by
the viewer's CPU time (viewer.wait_for)."""

import time

from . import budgets
from .checks import check, log
from .ocr import ocr, reads_as
from .picture import HELP_RECT, LOADING_RECT, MESH_AREA, MODE_CYCLE, MODE_RECT, SCREEN_CENTRE
from .viewer import wait_for


def watch_loading(viewer, display):
    """Lets the viewer run in slices of a few milliseconds of its CPU time, with
    a screenshot while it is stopped after each, until the first frame of the
    loop is on the screen. Returns the loading lines seen (read afterwards)
    and that frame."""
    loading_shots = []
    start = viewer.cpu()

    def first_frame():
        shot = display.grab()
        if shot.text_pixels(HELP_RECT) > 50:
            return shot
        if shot.text_pixels(LOADING_RECT) > 50 and (
                not loading_shots or loading_shots[-1].region_bytes(LOADING_RECT) != shot.region_bytes(LOADING_RECT)):
            loading_shots.append(shot)
        return None

    shot = wait_for(viewer, first_frame, budgets.LOADING_CPU, "overlay lines", step=0.003)
    log("the first frame after %.2f s of the viewer's CPU time" % (viewer.cpu() - start))
    seen = []
    for loading in loading_shots:
        line = ocr(loading, LOADING_RECT)
        if line not in seen:
            seen.append(line)
    return seen, shot


def wait_for_mode(viewer, display, name):
    expected = "Current Mode: " + name

    wait_for(viewer, lambda: reads_as(ocr(display.grab(), MODE_RECT), expected), budgets.FRAMES_CPU,
             "mode line reading '%s'" % expected)


def wait_for_lit_mesh(viewer, display):
    wait_for(viewer, lambda: display.grab().lit_pixels(MESH_AREA) > 2000, budgets.FRAMES_CPU, "lit mesh")


def next_screen(viewer, display, previous, cpu_seconds):
    """Lets the stopped viewer run in small slices of its CPU time until the
    mesh area differs from `previous` (a new frame has reached the screen);
    returns that screen."""
    def new_frame():
        shot = display.grab()
        return shot if shot.region_bytes(MESH_AREA) != previous.region_bytes(MESH_AREA) else None

    return wait_for(viewer, new_frame, cpu_seconds, "new frame", step=0.002)


def largest_pose_change(viewer, display, enough_share=None):
    """How far the mesh moves with animation time alone: the viewer stays
    stopped for POSE_PAUSE s while the clock runs on, then runs until
    SCREENS_AFTER_PAUSE new frames have reached the screen (or one has
    changed by more than `enough_share` of the lit pixels). From one of these
    screens to the next the camera turns by a few frames' steps only, while
    the first frame drawn after the pause shows a pose POSE_PAUSE s later
    than the last one before it. Returns the largest change from a screen to
    the next (the first from the screen before the pause) and the lit pixels
    before the pause."""
    previous = display.settled_grab()
    lit = previous.lit_pixels(MESH_AREA)
    time.sleep(budgets.POSE_PAUSE)
    largest = 0
    for _ in range(budgets.SCREENS_AFTER_PAUSE):
        shot = next_screen(viewer, display, previous, budgets.FRAMES_CPU)
        largest = max(largest, previous.changed_pixels(shot, MESH_AREA))
        previous = shot
        if enough_share is not None and largest > enough_share * lit:
            break
    return largest, lit


def hold_space(viewer, display):
    """Holds Space down long enough for the X server to repeat it (after 660 ms,
    25 times a second), with the viewer running: the mode stays until the
    release, then moves on once."""
    display.xdotool("mousemove", *map(str, SCREEN_CENTRE), "keydown", "space")
    try:
        held = time.monotonic()
        while time.monotonic() - held < 1.5:
            viewer.run_for(0.02)
        mode = ocr(display.settled_grab(), MODE_RECT)
        check(reads_as(mode, "Current Mode: " + MODE_CYCLE[0]), "the mode line reads %r while Space is held" % mode)
    finally:
        display.xdotool("keyup", "space")
    wait_for_mode(viewer, display, MODE_CYCLE[1])
    # Let the viewer handle whatever else the release brought, then look again.
    viewer.run_for(0.2)
    mode = ocr(display.settled_grab(), MODE_RECT)
    check(reads_as(mode, "Current Mode: " + MODE_CYCLE[1]), "after holding Space the mode line reads %r" % mode)


def end_with_click(viewer, display):
    display.click()
    clicked = viewer.cpu()
    viewer.run_for(budgets.END_CPU)
    check(not viewer.running(), "the viewer did not end within %.1f s of its CPU time after a click" % budgets.END_CPU)
    status = viewer.process.wait()
    log("ended %.3f s of its CPU time after the click with status %d" % (viewer.cpu() - clicked, status))
    check(status == 0, "exit status %d after a click" % status)

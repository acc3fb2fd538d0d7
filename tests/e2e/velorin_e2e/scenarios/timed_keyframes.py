"""--keyframes FOLDER of a set whose poses have their own times (keyframes.txt):
the pose the viewer plays at a moment is the one the manifest's times give it.

Two poses: the gull, and the gull collapsed to a point (every vertex at the
mean of its positions), which draws nothing. The first manifest holds the point
for the first 6 s and the gull from then to 2^31 - 1 ms, the cycle's end; the
screen is looked at once more than 6 s have passed (the viewer stopped while
they do, as the pose checks of the other scenarios let the clock run): a
viewer that played the 5 s cycle of the 13 files, or wrapped before the
manifest's end, would be back at the point. The second holds the point from
its first millisecond on, entry 0 (whose file gives the drawn mesh) being the
gull. Whenever the screen is looked at, the blend is that pose to within a few
millionths of the way to the next (t is below 1e-6 for the first half hour of
the long segment), in each of the three modes; the other pose is only a
neighbour's, which the splines weigh by t."""

import os
import shutil
import time

from ..checks import check, log
from ..picture import MESH_AREA, MODE_CYCLE, check_overlay
from ..program_folder import model_vertex_count
from ..steps import end_with_click, wait_for_mode, watch_loading
from ..viewer import LoggedViewer, check_stderr_lines

END = 2147483647  # the longest cycle a manifest may give, in ms
GULL_FROM_MS = 6000  # past the 13 files' 5 s cycle


def collapsed_copy(source, target):
    """The text .x file `source` with every position of its Mesh at their mean."""
    with open(source) as f:
        lines = f.read().split("\n")
    start = lines.index("Mesh {") + 1
    count = int(lines[start].strip().rstrip(";"))
    rows = range(start + 1, start + 1 + count)
    sums = [0.0, 0.0, 0.0]
    for row in rows:
        for k, value in enumerate(lines[row].strip().split(";")[:3]):
            sums[k] += float(value)
    mean = ";".join("%.6f" % (s / count) for s in sums)
    for row in rows:
        lines[row] = " %s;%s" % (mean, ";;" if row == rows[-1] else ";,")
    with open(target, "w") as f:
        f.write("\n".join(lines))


def play(folder, display, sets, manifest, gull_shown, wait=0):
    """Plays the set with `manifest` (its entry lines) and looks at each mode in
    turn, `wait` seconds of the clock after the loading at least."""
    with open(os.path.join(sets, "keyframes.txt"), "w") as f:
        f.write("velorin-keyframes 1\n# a pose from its time to the cycle's end\n" + manifest)
    viewer = LoggedViewer(folder, display, args=["--keyframes", sets])
    try:
        loading, _ = watch_loading(viewer, display)
        log("loading lines seen: %r" % loading)
        time.sleep(wait)
        for number, name in enumerate(MODE_CYCLE[:3]):
            if number > 0:
                display.press_space()
            wait_for_mode(viewer, display, name)
            # Frames enough to show the pose, and no more: a blend that grew from the
            # point towards the gull would still be small then.
            viewer.run_for(0.3)
            shot = display.settled_grab()
            lit = shot.lit_pixels(MESH_AREA)
            log("%s: %d pixels of the mesh lit" % (name, lit))
            if gull_shown:
                check(lit > 2000, "%s: the gull is not shown (%d pixels lit)" % (name, lit))
            else:
                check(lit < 20, "%s: a pose is shown (%d pixels lit) where the collapsed one holds" % (name, lit))
            if number == 0:
                check_overlay(shot, model_vertex_count(folder))
        end_with_click(viewer, display)
        check_stderr_lines(viewer, [])
    finally:
        viewer.kill()


def scenario_timed_keyframes(folder, display, _args):
    sets = os.path.join(os.path.dirname(folder), "sets", "timed")
    os.makedirs(sets)
    shutil.copy(os.path.join(folder, "Vostrane_plumage.bmp"), sets)
    shutil.copy(os.path.join(folder, "Vostrane_lores_00.x"), os.path.join(sets, "gull.x"))
    collapsed_copy(os.path.join(sets, "gull.x"), os.path.join(sets, "point.x"))
    # The gull from 6 s on: entry 0 (whose file gives the drawn mesh) is the point.
    play(folder, display, sets, "0 point.x\n%d gull.x\n%d gull.x\n" % (GULL_FROM_MS, END), gull_shown=True,
         wait=GULL_FROM_MS / 1000 + 0.5)
    # And the other way round: entry 0 is the gull, the point holds from 1 ms on.
    play(folder, display, sets, "0 gull.x\n1 point.x\n%d point.x\n" % END, gull_shown=False)

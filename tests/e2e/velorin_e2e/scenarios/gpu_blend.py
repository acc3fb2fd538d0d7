"""--gpu-blend: the key frames blended on the GPU, straight into the mesh's
vertex buffer. The same scenes give the same pixels with and without it, and
where the GPU path is missing the viewer says so and plays on the CPU."""

import os
import shutil
import subprocess
import tempfile

from .. import budgets
from ..checks import check, log
from ..picture import check_overlay
from ..program_folder import model_vertex_count
from ..steps import end_with_click, next_screen, watch_loading
from ..viewer import LoggedViewer


def capture(folder, display, out, *options):
    """velorin-capture's scenes from the program folder; their PNGs by name."""
    done = subprocess.run([os.path.join(folder, "velorin-capture"), *options, out], env=display.env,
                          capture_output=True, text=True, timeout=budgets.STALL_SECONDS)
    log("velorin-capture %s: %s%s" % (" ".join(options), done.stdout.strip(), done.stderr.strip()))
    check(done.returncode == 0, "velorin-capture %s ended with status %d" % (" ".join(options), done.returncode))
    with open(os.path.join(out, "scenes.tsv")) as listing:
        names = [line.split("\t")[0] for line in listing if line.strip()]
    pictures = {}
    for name in names:
        with open(os.path.join(out, name + ".png"), "rb") as f:
            pictures[name] = f.read()
    return pictures


def scenario_gpu_blend(folder, display, args):
    """The viewer's scenes (the gull in each blend, at several moments and
    orbits) drawn with --gpu-blend are the very pixels of the CPU's; the
    viewer itself plays with it as without; and on a GL 3.3 context it says
    on standard error why it blends on the CPU, and plays all the same."""
    shutil.copy2(os.path.join(args.bin, "velorin-capture"), folder)
    work = tempfile.mkdtemp(prefix="gpu-blend-", dir=os.path.dirname(folder))
    cpu = capture(folder, display, os.path.join(work, "cpu"))
    gpu = capture(folder, display, os.path.join(work, "gpu"), "--gpu-blend")
    check(sorted(cpu) == sorted(gpu), "the two runs drew other scenes: %s, %s" % (sorted(cpu), sorted(gpu)))
    posed = [name for name in cpu if name.startswith(("viewer-", "subsets-", "gull-"))]
    check(len(posed) >= 8, "only %d scenes of the posed gull: %s" % (len(posed), posed))
    differing = [name for name in cpu if cpu[name] != gpu[name]]
    check(not differing, "--gpu-blend drew other pixels in %s" % ", ".join(differing))
    log("%d scenes, %d of the posed gull, the same bytes with --gpu-blend" % (len(cpu), len(posed)))

    # The viewer itself: it plays, the overlay as ever, and nothing on standard error.
    viewer = LoggedViewer(folder, display, args=["--gpu-blend"])
    try:
        first = watch_loading(viewer, display)[1]
        next_screen(viewer, display, first, budgets.FRAMES_CPU)
        check_overlay(display.settled_grab(), model_vertex_count(folder))
        end_with_click(viewer, display)
        check(viewer.stderr_lines() == [], "standard error: %r" % viewer.stderr_lines())
    finally:
        viewer.kill()

    # No OpenGL 4.3 (Mesa told to offer 3.3 alone): one line on why, then the CPU's frames.
    saved = display.env
    display.env = dict(saved, MESA_GL_VERSION_OVERRIDE="3.3")
    try:
        viewer = LoggedViewer(folder, display, args=["--gpu-blend"])
    finally:
        display.env = saved
    try:
        first = watch_loading(viewer, display)[1]
        next_screen(viewer, display, first, budgets.FRAMES_CPU)
        end_with_click(viewer, display)
        lines = viewer.stderr_lines()
        log("standard error: %r" % lines)
        check(len(lines) == 1 and lines[0].startswith("Velorin: --gpu-blend: OpenGL 4.3 (compute shaders) is missing")
              and lines[0].endswith("; blending on the CPU"), "standard error: %r" % lines)
    finally:
        viewer.kill()

"""Where the key frames come from, other than the program's own folder: the
installed tree's share/velorin, --keyframes FOLDER, and --keyframes FILE.glb
(a glTF file imported in memory)."""

import math
import os
import struct
import subprocess
import sys

from .. import budgets
from ..checks import check, log
from ..ocr import reads_as
from ..picture import check_overlay, loading_line
from ..program_folder import is_library, model_vertex_count
from ..steps import end_with_click, largest_pose_change, wait_for_lit_mesh, watch_loading
from ..viewer import LoggedViewer, Viewer, check_one_error_line, check_stderr_lines, run_without_window

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "gltf",
                                "fuzz"))
from make_hostile import Builder  # noqa: E402


def scenario_keyframes(folder, display, _args):
    """--keyframes FOLDER, relative to the working folder and with a trailing
    separator: the set of that folder is played; the program's folder has none."""
    work = os.path.dirname(folder)
    check(not any(name.endswith(".x") for name in os.listdir(folder)), "the program's folder holds key frames")
    viewer = Viewer(folder, display, args=["--keyframes", "sets/gull/"], cwd=work)
    try:
        loading, _ = watch_loading(viewer, display)
        check(any(reads_as(line, loading_line(0)) for line in loading),
              "no loading line of file 00 was seen: %r" % loading)
        wait_for_lit_mesh(viewer, display)
        check_overlay(display.settled_grab(), model_vertex_count(os.path.join(work, "sets", "gull")))
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_installed(prefix, display, _args):
    """`cmake --install` output: the velorin command starts the viewer from its own folder
    on the key frames of share/velorin, unless the caller names another folder."""
    launcher = os.path.join(prefix, "bin", "velorin")
    code, _, stderr = run_without_window(launcher, ["--keyframes", "no/such/folder"], dict(os.environ))
    check(code == 2 and "--keyframes no/such/folder: no such file or folder" in stderr,
          "velorin --keyframes no/such/folder: status %d, %r" % (code, stderr))
    viewer = Viewer(os.path.join(prefix, "bin"), display, program="velorin")
    try:
        watch_loading(viewer, display)
        wait_for_lit_mesh(viewer, display)
        check_overlay(display.settled_grab(), model_vertex_count(os.path.join(prefix, "share", "velorin")))
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_gltf(folder, display, args):
    """--keyframes FILE.glb: the viewer imports the glTF file in memory, as
    keyframe-gen --from-gltf does, shows a loading line for each key frame and
    plays the set; a file that does not import ends it with status 1 and one
    line, before any window opens. Without --gltf the file is our gull as
    keyframe-gen --to-gltf exports it."""
    work = os.path.dirname(folder)
    gltf = os.path.abspath(args.gltf) if args.gltf else None  # the viewer runs in another folder
    if not gltf:
        gltf = os.path.join(work, "gull.glb")
        # Under Wine the exporter is the native build's (--tools).
        subprocess.run([os.path.join(args.tools or args.bin, "keyframe-gen"), "--to-gltf", folder, gltf], check=True,
                       stdout=subprocess.DEVNULL)
    # The program alone: no key frames of its own.
    for name in os.listdir(folder):
        if name not in ("Velorin", "Velorin.exe") and not is_library(name):
            os.remove(os.path.join(folder, name))

    broken = os.path.join(work, "broken.glb")
    with open(broken, "wb") as f:
        f.write(b"glTF\x02\x00\x00\x00\xff\xff\xff\x7f")
    no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    if args.wine:
        # Wine gives the program the Unix name as it is; the program names the file by its Windows path.
        status, out, err = run_without_window("wine", [os.path.join(folder, "Velorin.exe"), "--keyframes", broken],
                                              args.wine.env(no_display))
    else:
        status, out, err = run_without_window(os.path.join(folder, "Velorin"), ["--keyframes", broken], no_display)
    log("broken.glb: status %d, stderr %r" % (status, err))
    check(status == 1, "broken.glb: exit status %d, not 1" % status)
    check_one_error_line(err, "broken.glb")
    check((os.path.basename(broken) if args.wine else broken) in err, "broken.glb: the line does not name the file: %r" % err)

    viewer = LoggedViewer(folder, display, args=["--keyframes", gltf], wine=args.wine)
    try:
        loading, _ = watch_loading(viewer, display)
        log("loading lines seen: %r" % loading)
        expected = [loading_line(k) for k in range(13)]
        check(loading, "no loading line was seen")
        for line in loading:
            check(any(reads_as(line, text) for text in expected), "loading line reads %r" % line)
        wait_for_lit_mesh(viewer, display)
        shot = display.settled_grab()
        check_overlay(shot, args.vertices, wide_count=getattr(args, "wide_count", False))
        if not args.gltf:
            changed, lit = largest_pose_change(viewer, display, enough_share=0.3)
            log("pose change over %.1f s of animation: %d pixels of %d lit" % (budgets.POSE_PAUSE, changed, lit))
            check(changed > 0.3 * lit, "the imported gull does not move with the animation clock")
        end_with_click(viewer, display)
        check_stderr_lines(viewer, [])
    finally:
        viewer.kill()


def sphere_glb(path, side):
    """A GLB of a sphere made of a side x side grid of vertices (longitude by latitude), two
    triangles a cell, with one morph target that lifts it and an animation of its weight."""
    def point(i):
        theta, phi = 2 * math.pi * (i % side) / (side - 1), math.pi * (i // side) / (side - 1)
        return (0.5 * math.sin(phi) * math.cos(theta), 0.5 * math.sin(phi) * math.sin(theta), 0.5 * math.cos(phi))

    b = Builder()
    positions = b.view(b"".join(struct.pack("<3f", *point(i)) for i in range(side * side)))
    lifted = b.view(struct.pack("<3f", 0, 0, 0.25) * (side * side))
    cells = [(y * side + x) for y in range(side - 1) for x in range(side - 1)]
    indices = b.view(b"".join(struct.pack("<6I", c, c + 1, c + side, c + 1, c + side + 1, c + side) for c in cells))
    pos = b.raw_accessor(bufferView=positions, componentType=5126, count=side * side, type="VEC3",
                         min=[-0.5, -0.5, -0.5], max=[0.5, 0.5, 0.5])
    target = b.raw_accessor(bufferView=lifted, componentType=5126, count=side * side, type="VEC3",
                            min=[0, 0, 0.25], max=[0, 0, 0.25])
    ind = b.raw_accessor(bufferView=indices, componentType=5125, count=6 * len(cells), type="SCALAR")
    b.doc["meshes"] = [{"name": "sphere", "primitives": [
        {"attributes": {"POSITION": pos}, "indices": ind, "targets": [{"POSITION": target}]}]}]
    b.doc["nodes"] = [{"mesh": 0}]
    b.doc["scenes"] = [{"nodes": [0]}]
    b.doc["scene"] = 0
    inp = b.accessor([0, 1], "SCALAR", min=[0], max=[1])
    out = b.accessor([0, 1], "SCALAR")
    b.doc["animations"] = [{"samplers": [{"input": inp, "output": out, "interpolation": "LINEAR"}],
                            "channels": [{"sampler": 0, "target": {"node": 0, "path": "weights"}}]}]
    with open(path, "wb") as f:
        f.write(b.glb())


def scenario_gltf_wide_count(folder, display, args):
    """A user's set of 200,704 vertices (a sphere of 448 x 448): its count is wider than the
    overlay line's rectangle, which widens so that the count reads whole."""
    args.gltf = os.path.join(os.path.dirname(folder), "sphere.glb")
    args.vertices = 448 * 448
    args.wide_count = True
    sphere_glb(args.gltf, 448)
    scenario_gltf(folder, display, args)

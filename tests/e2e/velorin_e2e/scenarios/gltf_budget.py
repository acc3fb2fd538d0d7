"""--keyframes FILE.glb within the import's budget, as keyframe-gen --from-gltf
is: 64 bytes per byte of the file and 32 MiB more (gltf/include/gltf/import_budget.h).
The viewer makes its key frames one pose at a time, so that its peak memory
while it loads a large valid file stays within the file's budget; a file whose
loaded key frames would pass it is refused before any window opens, with one
line that names the viewer."""

import os
import sys

from ..checks import check, log
from ..program_folder import is_library
from ..steps import end_with_click, watch_loading
from ..viewer import LoggedViewer, check_one_error_line, check_stderr_lines, run_without_window

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "gltf",
                                "fuzz"))
from make_hostile import Builder, million_vertices  # noqa: E402

BUDGET_PER_INPUT_BYTE = 64
BUDGET_BASE = 32 << 20


def budget(path):
    return BUDGET_PER_INPUT_BYTE * os.path.getsize(path) + BUDGET_BASE


def peak_memory(pid):
    """The process's peak resident memory so far, in bytes (VmHWM)."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmHWM in /proc/%d/status" % pid)


def crowded_triangles(path, triangles):
    """The tetrahedron's four faces again and again, as unsigned byte indices (3
    bytes of the file a triangle): cheap to read, but every triangle is held in
    each of the viewer's key frames. The weight goes there and back."""
    b = Builder().tetrahedron()
    faces = bytes([0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3]) * (triangles // 4)
    b.doc["accessors"].append({"bufferView": b.view(faces), "componentType": 5121, "count": len(faces),
                               "type": "SCALAR"})
    b.doc["meshes"][0]["primitives"][0]["indices"] = len(b.doc["accessors"]) - 1
    sampler = b.doc["animations"][0]["samplers"][0]
    sampler["input"] = b.accessor([0, 0.5, 1], "SCALAR", min=[0], max=[1])
    sampler["output"] = b.accessor([0, 1, 0], "SCALAR")
    with open(path, "wb") as f:
        f.write(b.glb())


def scenario_gltf_budget(folder, display, _args):
    work = os.path.dirname(folder)
    for name in os.listdir(folder):
        if name != "Velorin" and not is_library(name):
            os.remove(os.path.join(folder, name))

    # A valid GLB of a million vertices (24 MB): positions and one target.
    _, relative, _ = million_vertices(work)
    large = os.path.join(work, relative)
    viewer = LoggedViewer(folder, display, args=["--keyframes", large])
    try:
        watch_loading(viewer, display)
        peak = peak_memory(viewer.process.pid)
        log("%s: %d bytes, peak memory %d bytes once loaded, budget %d" % (large, os.path.getsize(large), peak,
                                                                          budget(large)))
        check(peak <= budget(large), "loading %s took %d bytes at its peak, more than its budget of %d" %
              (large, peak, budget(large)))
        end_with_click(viewer, display)
        check_stderr_lines(viewer, [])
    finally:
        viewer.kill()

    crowded = os.path.join(work, "crowded.glb")
    crowded_triangles(crowded, 1000000)
    no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    status, _, err = run_without_window(os.path.join(folder, "Velorin"), ["--keyframes", crowded], no_display)
    log("crowded.glb: status %d, stderr %r" % (status, err))
    check(status == 1, "crowded.glb: exit status %d, not 1" % status)
    check_one_error_line(err, "crowded.glb")
    check(err.startswith("Velorin: %s: over budget: " % crowded) and "more than Velorin allows" in err,
          "crowded.glb: the line is not the viewer's refusal over budget: %r" % err)

"""What the viewer says on standard error about what it could not load, line
by line: a texture that is a FIFO (and SIGTERM while it is one), an empty
key-frame folder, a broken key frame, the library missing."""

import os
import re
import signal

from .. import budgets
from ..checks import check, log
from ..picture import check_overlay
from ..program_folder import is_library, model_vertex_count
from ..steps import end_with_click, wait_for_lit_mesh, watch_loading
from ..viewer import LoggedViewer, check_stderr_lines


def scenario_fifo_texture(folder, display, _args):
    """The key frames' texture is a FIFO that nobody writes: the viewer does not
    wait on it, says so on standard error, plays its frames and ends on a click."""
    texture = os.path.join(folder, "Vostrane_plumage.bmp")
    os.remove(texture)
    os.mkfifo(texture)
    viewer = LoggedViewer(folder, display)
    try:
        watch_loading(viewer, display)
        viewer.run_for(0.5)
        check_overlay(display.settled_grab(), model_vertex_count(folder))
        end_with_click(viewer, display)
        not_read = r'Velorin: key frame "%s/Vostrane_lores_%%02d\.x" not loaded: CreateTextureFromFileEx: cannot read ' \
                   r'"%s": not a regular file' % (re.escape(folder), re.escape(texture))
        check_stderr_lines(viewer, [not_read % k for k in range(13)])
    finally:
        viewer.kill()


def scenario_fifo_texture_sigterm(folder, display, _args):
    """SIGTERM while the texture is a FIFO ends the viewer normally, with status 0."""
    texture = os.path.join(folder, "Vostrane_plumage.bmp")
    os.remove(texture)
    os.mkfifo(texture)
    viewer = LoggedViewer(folder, display)
    try:
        watch_loading(viewer, display)
        viewer.process.send_signal(signal.SIGTERM)
        viewer.run_for(budgets.END_CPU)
        check(not viewer.running(),
              "the viewer did not end within %.1f s of its CPU time after SIGTERM" % budgets.END_CPU)
        status = viewer.process.wait()
        log("ended after SIGTERM with status %d" % status)
        check(status == 0, "exit status %d after SIGTERM" % status)
    finally:
        viewer.kill()


def scenario_empty_keyframes(folder, display, _args):
    """--keyframes naming a folder without key frames: a line for each file that
    could not be loaded, one saying that none could, and exit status 1, in place
    of a viewer that waits on its last loading line."""
    empty = os.path.join(os.path.dirname(folder), "no frames")
    os.makedirs(empty)
    viewer = LoggedViewer(folder, display, args=["--keyframes", empty])
    try:
        viewer.run_for(budgets.LOADING_CPU)
        check(not viewer.running(), "the viewer still runs after %.1f s of its CPU time" % budgets.LOADING_CPU)
        status = viewer.process.wait()
        log("ended with status %d" % status)
        check(status == 1, "exit status %d, not 1" % status)
        missing = r'Velorin: key frame "%s/Vostrane_lores_%%02d\.x" not loaded: LoadMeshFromX: cannot read ' \
                  r'"%s/Vostrane_lores_%%02d\.x": cannot open: No such file or directory' % ((re.escape(empty),) * 2)
        check_stderr_lines(viewer, [missing % (k, k) for k in range(13)] +
                           [r'Velorin: no key frame of "%s" could be loaded' % re.escape(empty)])
    finally:
        viewer.kill()


def scenario_keyframe_message(folder, display, _args):
    """A broken key frame: the viewer plays the others, and one line on
    standard error names the file and what is wrong with it."""
    broken = os.path.join(folder, "Vostrane_lores_05.x")
    with open(broken, "wb") as f:
        f.write(b"xof 0303txt 0032\nMesh { 99999999; 1.0; 2.0;;; garbage \x00\xff")
    viewer = LoggedViewer(folder, display)
    try:
        watch_loading(viewer, display)
        wait_for_lit_mesh(viewer, display)
        check_overlay(display.settled_grab(), model_vertex_count(folder))
        end_with_click(viewer, display)
        name = re.escape('"%s"' % broken)
        check_stderr_lines(viewer, [r"Velorin: key frame %s not loaded: LoadMeshFromX: %s: line 2: .+" % (name, name)])
    finally:
        viewer.kill()


def scenario_no_morvane_message(folder, display, _args):
    """Without libMorvane.so the viewer says once which library it could not
    load and why, and plays on with the mesh standing still."""
    for name in os.listdir(folder):
        if is_library(name):
            os.remove(os.path.join(folder, name))
    viewer = LoggedViewer(folder, display)
    try:
        watch_loading(viewer, display)
        wait_for_lit_mesh(viewer, display)
        viewer.run_for(0.5)  # some hundred frames, each of whose driver passes fails
        end_with_click(viewer, display)
        check_stderr_lines(viewer, [r'Velorin: cannot load "libMorvane\.so": libMorvane\.so: cannot open shared '
                                    r'object file: No such file or directory; the mesh stands still in its first pose'])
    finally:
        viewer.kill()

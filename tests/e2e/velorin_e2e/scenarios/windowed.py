"""--windowed: the viewer in an ordinary desktop window, framed and listed by
the window manager."""

import re

from .. import budgets
from ..checks import check, log
from ..picture import HELP_RECT, MESH_AREA, check_overlay
from ..program_folder import model_vertex_count
from ..steps import end_with_click
from ..viewer import Viewer, wait_for


def scenario_windowed(folder, display, _args):
    """--windowed: an ordinary desktop window with a fixed 640 x 480 client
    area, which the window manager frames with its title bar and lists; the
    viewer plays in it and ends on a click."""
    caption = "DirectX-Graphics: Lesson 01"
    viewer = Viewer(folder, display, args=["--windowed"])
    try:
        window = wait_for(viewer, lambda: display.listed_window(caption), budgets.LOADING_CPU, "listed window")
        # The window as the device left it: drawn in, with the mesh.
        wait_for(viewer, lambda: display.grab_viewer_window(window).text_pixels(HELP_RECT) > 50, budgets.LOADING_CPU,
                 "overlay lines in the window")
        wait_for(viewer, lambda: display.grab_viewer_window(window).lit_pixels(MESH_AREA) > 2000, budgets.FRAMES_CPU,
                 "lit mesh in the window")
        viewer.run_for(0.05)
        check(display.listed_window(caption) == window, "the window is no longer listed")
        kind = display.xprop("-id", window, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "WM_NORMAL_HINTS")
        log("window %s: %s" % (window, " ".join(kind.split())))
        check("_NET_WM_WINDOW_TYPE_NORMAL" in kind, "the window is not a normal one")
        for state in ("_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_FULLSCREEN"):
            check(state not in kind, "the window's state holds " + state)
        for size in ("minimum", "maximum"):
            check("program specified %s size: 640 by 480" % size in kind, "the window does not keep to 640 x 480")
        info = display.window_info(window)
        root = re.search(r"Root window id: (0x[0-9a-f]+)", info).group(1)
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)", info).group(1)
        title_bar = int(re.search(r"Relative upper-left Y:\s+(-?\d+)", info).group(1))
        log("parent %s (root %s), %d pixels below the frame's top" % (parent, root, title_bar))
        check(parent != root and title_bar > 0, "the window manager did not frame the window with a title bar")
        check_overlay(display.grab_viewer_window(window), model_vertex_count(folder))
        end_with_click(viewer, display)
    finally:
        viewer.kill()

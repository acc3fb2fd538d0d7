"""Every scenario by its name, with the X server it runs on."""

from .full_screen import (scenario_broken_drawn_mesh, scenario_broken_keyframe, scenario_interrupt,
                          scenario_no_morvane, scenario_run, scenario_zip)
from .gltf_budget import scenario_gltf_budget
from .gpu_blend import scenario_gpu_blend
from .keyframe_sources import scenario_gltf, scenario_gltf_wide_count, scenario_installed, scenario_keyframes
from .timed_keyframes import scenario_timed_keyframes
from .messages import (scenario_empty_keyframes, scenario_fifo_texture, scenario_fifo_texture_sigterm,
                       scenario_keyframe_message, scenario_no_morvane_message)
from .windowed import scenario_windowed
from .without_window import scenario_command_line, scenario_no_display

SCENARIOS = {
    # name: (function, its X server: True a desktop with a window manager, "title bars" one that
    # draws them on a larger screen, False a bare X server, None none)
    "run": (scenario_run, True),
    "no-morvane": (scenario_no_morvane, False),
    "missing-keyframe": (scenario_broken_keyframe, False),
    "corrupt-keyframe": (scenario_broken_keyframe, False),
    "corrupt-first-keyframe": (scenario_broken_drawn_mesh, False),
    "installed": (scenario_installed, True),
    "no-display": (scenario_no_display, None),
    "command-line": (scenario_command_line, None),
    "keyframes": (scenario_keyframes, True),
    "timed-keyframes": (scenario_timed_keyframes, True),
    "zip": (scenario_zip, True),
    "interrupt": (scenario_interrupt, False),
    "windowed": (scenario_windowed, "title bars"),
    "gpu-blend": (scenario_gpu_blend, False),
    "fifo-texture": (scenario_fifo_texture, False),
    "fifo-texture-sigterm": (scenario_fifo_texture_sigterm, False),
    "empty-keyframes": (scenario_empty_keyframes, False),
    "keyframe-message": (scenario_keyframe_message, False),
    "no-morvane-message": (scenario_no_morvane_message, False),
    "gltf": (scenario_gltf, True),
    "gltf-wide-count": (scenario_gltf_wide_count, True),
    "gltf-budget": (scenario_gltf_budget, True),
}

# The scenarios of the Windows build under Wine (--wine-prefix).
WINE_SCENARIOS = {"run", "no-morvane", "missing-keyframe", "corrupt-keyframe", "corrupt-first-keyframe", "zip",
                  "interrupt", "gltf", "gltf-wide-count"}

"""How long a scenario's waits may take.

A run under Wine stretches LOADING_CPU and FRAMES_CPU (velorin_e2e.main): read
them as budgets.NAME where they are needed, never copied at import.
"""

# How long a wait may take, in seconds of the viewer's own CPU time (all its
# threads, Mesa's software rasteriser included): a busy machine stretches the
# wall-clock time of each step, not the CPU time the step needs. The viewer
# loads its 15 key frames in about 0.9 s of CPU time and draws a frame in
# about 8 ms (measured on a 15-core machine with Mesa's llvmpipe).
LOADING_CPU = 20.0
# Enough for a few hundred frames: a mode change, the first lit frame.
FRAMES_CPU = 3.0
# From a click to the end: the viewer takes about 0.03 s; under Wine 0.07 s, and
# up to 3.5 s while every frame fails (the drawn mesh broken).
END_CPU = 12.0
# Animation time that passes while the viewer is stopped, between two looks
# at its pose: about a quarter of the 5 s cycle. The frames that reach the
# screen first after such a pause may have been drawn before it: Direct3D
# under Wine lets the program run up to three presents ahead of its drawing
# thread, and those are still on their way; a few screens later the new pose
# is there.
POSE_PAUSE = 1.2
SCREENS_AFTER_PAUSE = 6
# The one wall-clock limit: a viewer or helper that gets no CPU time at all for
# this long is stuck, whatever the machine's load.
STALL_SECONDS = 120

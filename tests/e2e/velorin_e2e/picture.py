"""The viewer's 640 x 480 picture: where its overlay lines and its mesh are,
and what the lines say."""

import re

from . import viewer_text
from .checks import check, log
from .ocr import OCR_NUMBER, ocr, reads_as

WIDTH, HEIGHT = 640, 480
SCREEN_CENTRE = (WIDTH // 2, HEIGHT // 2)

# The overlay lines as (left, top, right, bottom); the loading line.
FPS_RECT = (10, 0, 75, 20)
VERTICES_RECT = (10, 20, 200, 40)
# The vertex line's band across the screen, where a count too wide for its rectangle is drawn whole.
VERTICES_BAND = (10, 20, WIDTH, 40)
HELP_RECT = (10, 40, 400, 60)
MODE_RECT = (10, 60, 300, 80)
LOADING_RECT = (10, 10, 500, 30)

HELP_TEXT = "Press Space to toggle Animation Mode"
MODE_CYCLE = ["Hermite Spline", "Catmull-Rom Spline", "Linear", "Hermite Spline"]

# The mesh area: the whole screen below the overlay lines.
MESH_AREA = (0, 80, WIDTH, HEIGHT)


def loading_line(file):
    """The loading line of key-frame file `file` (0 .. 12), as the viewer that runs writes it."""
    return "Please Wait - Loading... %sVostrane_lores_%02d.x" % (viewer_text.loading_separator, file)


def read_overlay(shot, vertices_rect=VERTICES_RECT):
    return [ocr(shot, rect) for rect in (FPS_RECT, vertices_rect, HELP_RECT, MODE_RECT)]


def check_overlay(shot, vertex_count, wide_count=False):
    """The four lines, each read in its rectangle; with wide_count the vertex count does not fit
    its rectangle, which must then be cut short there and read whole across the screen."""
    fps, vertices, help_line, mode = read_overlay(shot, VERTICES_BAND if wide_count else VERTICES_RECT)
    log("overlay: %r %r %r %r" % (fps, vertices, help_line, mode))
    if wide_count:
        in_rect = ocr(shot, VERTICES_RECT)
        log("the vertex line within its own rectangle: %r" % in_rect)
        check(not reads_as(in_rect, "Vertices In Model: %d" % vertex_count),
              "the count %d fits the vertex line's rectangle: %r" % (vertex_count, in_rect))
    # The count is of the last second, in which the viewer was mostly stopped:
    # often a single digit, whose 1 OCR may read as l or I.
    check(re.fullmatch(OCR_NUMBER + "fps", fps), "first line %r is not '<number>fps'" % fps)
    if vertex_count is None:
        check(re.fullmatch("Vertices In Model: " + OCR_NUMBER, vertices), "second line reads %r" % vertices)
    else:
        check(reads_as(vertices, "Vertices In Model: %d" % vertex_count), "second line reads %r" % vertices)
    check(reads_as(help_line, HELP_TEXT), "third line reads %r" % help_line)
    check(any(reads_as(mode, "Current Mode: " + name) for name in MODE_CYCLE), "fourth line reads %r" % mode)

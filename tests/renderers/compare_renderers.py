#!/usr/bin/env python3
"""The two renderers side by side: velorin-capture draws the same scenes on
OpenGL (the Linux build) and on Direct3D 8 (the Windows build, under Wine),
each on its own 640 x 480 x 16 Xvfb; the pictures are compared scene by scene.

    compare_renderers.py --gl CAPTURE --d3d8 CAPTURE.EXE --wine-prefix DIR --out DIR
    compare_renderers.py --gl CAPTURE --reuse-d3d8 DIR --gl-fault FAULT --expect-failures SCENE,... --out DIR

A scene is judged on what it draws, not on the whole frame: the drawn pixels
are those that either renderer draws in another colour than the clear colour
(black). At least 99.5 % of them must agree within 4/255 on all three channels,
and the two renderers' counts of drawn pixels must lie within 0.5 % of each
other. (A pixel drawn in the clear colour itself, as the darkest parts of the
gull's eyes are at 16 bits, counts as not drawn.) The scenes subsets-* draw
the model's subsets each in a flat colour of its own, and each subset's pixels
are held to the other renderer's, so that a notch of a few triangles fails
however small it is against the whole picture. Text is compared by OCR and
by the bounding box of its pixels; in the viewer's frames the rest of the
picture is judged as above. The lit spheres are also held to the documented
lighting, worked out per pixel, over the pixels the GL renderer draws.

--reuse-d3d8 takes the Direct3D 8 pictures of an earlier run in place of a
new one under Wine; --gl-fault passes --fault to the GL capture. With
--expect-failures the run passes when every named scene fails on its pictures
(drawn pixels, their count, or the documented values): a test that the
comparison catches the fault.

Where Wine departs from the documented lighting equations, the scene is held
to the documented values instead: the test works out the documented picture
itself and holds the GL picture to it, and names the departure.
  - Wine clamps each light's N.L to 1 before it multiplies the diffuse colour;
    the documented sum is Cd * Ld * (N.L) with the colour clamped after summing,
    so a camera-space normal longer than 1 (world scale 0.3: 3.33 long) lights
    brighter than the diffuse colour. Scene sphere-scale0.3-unit.
A run under Wine also prints both renderers' frames per second with the viewer's scene.
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The screen, Wine and OCR helpers of the end-to-end runs: the velorin_e2e package in tests/e2e.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from velorin_e2e import viewer_text  # noqa: E402
from velorin_e2e.display import Display  # noqa: E402
from velorin_e2e.image import Image, parse_ppm  # noqa: E402
from velorin_e2e.ocr import reads_as  # noqa: E402
from velorin_e2e.tools_env import TOOLS_ENV  # noqa: E402
from velorin_e2e.wine import Wine  # noqa: E402

WIDTH, HEIGHT = 640, 480
WITHIN = 4
CLEAR = (0, 0, 0)
# Of the drawn pixels, the share that must agree; the drawn-pixel counts' largest relative difference.
PASS_SHARE = 0.995
COUNT_DIFFERENCE = 0.005
# The viewer's overlay lines; what lies outside is compared pixel by pixel.
OVERLAY_AREA = (0, 0, 400, 80)
# The text scene's lines: rectangle, text (None: only checked to be cut by its rectangle).
TEXT_LINES = [
    ((10, 0, 75, 20), "60fps"),
    ((10, 20, 200, 40), "Vertices In Model: 1656"),
    ((10, 40, 400, 60), "Press Space to toggle Animation Mode"),
    ((10, 60, 300, 80), "Current Mode: Catmull-Rom Spline"),
    ((10, 120, 120, 140), None),
    ((200, 200, 500, 220), "Another colour: 40C0FF"),
]
VIEWER_LINES = [(rect, None) for rect, _ in TEXT_LINES[:4]]
# Bounding boxes of the same text from FreeType and from GDI: the same face at
# the same size, placed at the rectangle's top left; GDI and FreeType round
# glyph advances differently, so the right edge may drift a little.
BOX_EDGE = 2
BOX_RIGHT_SHARE = 0.06


class Failed(Exception):
    pass


def read_png(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True,
                         env=TOOLS_ENV).stdout
    image = parse_ppm(ppm)
    if (image.width, image.height) != (WIDTH, HEIGHT):
        raise Failed("%s is %d x %d, not %d x %d" % (path, image.width, image.height, WIDTH, HEIGHT))
    return image


def inside(x, y, rect):
    return rect[0] <= x < rect[2] and rect[1] <= y < rect[3]


class Figures:
    """Drawn pixels of two pictures and how far they agree."""

    def __init__(self, drawn_a, drawn_b, drawn, near, difference):
        self.drawn_a, self.drawn_b, self.drawn = drawn_a, drawn_b, drawn
        self.share = near / drawn if drawn else 0.0
        self.mean = difference / (3 * drawn) if drawn else 0.0

    def count_difference(self):
        return abs(self.drawn_a - self.drawn_b) / max(self.drawn_a, self.drawn_b, 1)


def pixel_figures(a, b, leave_out=None, within=WITHIN, drawn_by=(True, True)):
    """The pixels that a or b (as drawn_by chooses) draws in another colour than
    the clear colour, and of those the share within `within` on every channel
    and the mean difference per channel."""
    drawn_a = drawn_b = drawn = near = difference = 0
    pa, pb = a.pixels, b.pixels
    clear = bytes(CLEAR)
    for y in range(HEIGHT):
        row = y * WIDTH * 3
        for x in range(WIDTH):
            if leave_out and inside(x, y, leave_out):
                continue
            i = row + x * 3
            in_a, in_b = pa[i:i + 3] != clear, pb[i:i + 3] != clear
            drawn_a += in_a
            drawn_b += in_b
            if not ((in_a and drawn_by[0]) or (in_b and drawn_by[1])):
                continue
            d0, d1, d2 = abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]), abs(pa[i + 2] - pb[i + 2])
            drawn += 1
            difference += d0 + d1 + d2
            if d0 <= within and d1 <= within and d2 <= within:
                near += 1
    return Figures(drawn_a, drawn_b, drawn, near, difference)


# The model's subsets in flat colours (velorin-capture's scenes subsets-*): each
# subset in its own colour, in the order of its number; a pixel is a subset's
# where every channel lies within SUBSET_WITHIN of that colour. Per subset, the
# pixels that one renderer gives it and the other does not must be at most
# SUBSET_MISMATCH_SHARE of its pixels plus SUBSET_MISMATCH_PIXELS: GL and Wine
# fill the pixels on a triangle's edge alike but for a few, while a few missing
# triangles take away a notch that is small against the model but not against
# its subset (the last 4 triangles of each subset: 40 to 130 pixels in
# subsets-head-800ms).
SUBSET_COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 0, 255), (0, 255, 255),
                  (255, 255, 255)]
SUBSET_WITHIN = 40
SUBSET_MISMATCH_SHARE = 0.002
SUBSET_MISMATCH_PIXELS = 12


def subset_of(pixels, i):
    """The subset whose colour pixels[i:i + 3] is, or None."""
    r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
    for number, (cr, cg, cb) in enumerate(SUBSET_COLOURS):
        if abs(r - cr) <= SUBSET_WITHIN and abs(g - cg) <= SUBSET_WITHIN and abs(b - cb) <= SUBSET_WITHIN:
            return number
    return None


def subset_figures(a, b):
    """Per subset number seen in either picture: (pixels in a, pixels in b, pixels in exactly one)."""
    figures = {}
    pa, pb = a.pixels, b.pixels
    for i in range(0, WIDTH * HEIGHT * 3, 3):
        sa, sb = subset_of(pa, i), subset_of(pb, i)
        if sa is not None:
            fa = figures.setdefault(sa, [0, 0, 0])
            fa[0] += 1
            if sb != sa:
                fa[2] += 1
        if sb is not None:
            fb = figures.setdefault(sb, [0, 0, 0])
            fb[1] += 1
            if sa != sb:
                fb[2] += 1
    return figures


def subset_problems(a, b):
    """Problems (empty: none) and a note: the subsets' silhouettes of two pictures."""
    problems, parts = [], []
    for number, (in_a, in_b, apart) in sorted(subset_figures(a, b).items()):
        allowed = SUBSET_MISMATCH_SHARE * max(in_a, in_b) + SUBSET_MISMATCH_PIXELS
        parts.append("%d: %d / %d, %d apart" % (number, in_a, in_b, apart))
        if apart > allowed:
            problems.append("subset %d: %d of its pixels (GL %d, Direct3D 8 %d) are its in one picture only, more "
                            "than %d" % (number, apart, in_a, in_b, allowed))
    return problems, "subsets (GL / Direct3D 8 pixels, in one only): " + "; ".join(parts)


def text_box(image, rect):
    """The bounding box of the lit pixels in rect (text on black), or None."""
    left, top, right, bottom = rect
    xs, ys = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            if max(image.rgb(x, y)) > 60:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def ocr_any_colour(image, rect):
    """OCR of rect whatever the text's colour: brightness, dark on white."""
    left, top, right, bottom = rect
    rows = bytearray()
    for y in range(top, bottom):
        for x in range(left, right):
            rows.append(255 - max(image.rgb(x, y)))
    pgm = b"P5\n%d %d\n255\n" % (right - left, bottom - top) + bytes(rows)
    upscaled = subprocess.run(["convert", "pgm:-", "-resize", "300%", "-bordercolor", "white", "-border", "20",
                               "pgm:-"], input=pgm, capture_output=True, check=True, env=TOOLS_ENV).stdout
    result = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "7"], input=upscaled, capture_output=True,
                            check=True, env=TOOLS_ENV)
    return " ".join(result.stdout.decode(errors="replace").split())


def compare_text(gl, d3d8, lines):
    """Problems with the text lines (empty: none), and what was read."""
    problems, notes = [], []
    for rect, expected in lines:
        boxes = text_box(gl, rect), text_box(d3d8, rect)
        if None in boxes:
            problems.append("no text in %r (GL %r, Direct3D 8 %r)" % (rect, boxes[0], boxes[1]))
            continue
        (gl_left, gl_top, gl_right, gl_bottom), (d_left, d_top, d_right, d_bottom) = boxes
        width = gl_right - gl_left
        if (abs(gl_left - d_left) > BOX_EDGE or abs(gl_top - d_top) > BOX_EDGE or abs(gl_bottom - d_bottom) > BOX_EDGE
                or abs(gl_right - d_right) > max(BOX_EDGE, BOX_RIGHT_SHARE * width)):
            problems.append("text boxes in %r differ: GL %r, Direct3D 8 %r" % (rect, boxes[0], boxes[1]))
        readings = ocr_any_colour(gl, rect), ocr_any_colour(d3d8, rect)
        notes.append("%r / %r" % readings)
        if expected is None:
            if not all(box[2] <= rect[2] for box in boxes):
                problems.append("text passes the right edge of %r" % (rect,))
        else:
            for name, reading in zip(("GL", "Direct3D 8"), readings):
                if not reads_as(reading, expected):
                    problems.append("%s text in %r reads %r, not %r" % (name, rect, reading, expected))
    return problems, notes


# The lit sphere as the documentation's equations give it, worked out per pixel.
SPHERE_COLOUR = (0.8, 0.6, 0.3)
GLOBAL_AMBIENT = 0x20 / 255
WHITE_LIGHT = [((0.4, -0.5, 1.0), (1.0, 1.0, 1.0))]
# Scenes two-lights and bright-and-dark-lights: (direction, colour) of each light, and the material's colour.
TWO_LIGHTS = [((0.6, -0.4, 1.0), (1.3, 0.4, 0.1)), ((-0.7, 0.2, 1.0), (0.8, 0.3, 0.6))]
TWO_LIGHTS_COLOUR = (0.6, 0.7, 0.7)
BRIGHT_AND_DARK_LIGHTS = [((0.5, -0.3, 1.0), (1.8, 0.6, 0.3)), ((-0.6, 0.1, 1.0), (-0.7, -0.3, -0.1))]
BRIGHT_AND_DARK_COLOUR = (0.7, 0.7, 0.7)


def to_565(value, bits):
    levels = (1 << bits) - 1
    level = int(min(max(value, 0.0), 1.0) * levels + 0.5)
    return (level * 255 + levels // 2) // levels


def documented_sphere(scale, normal_length, clamp_dot=False, lights=WHITE_LIGHT, colour=SPHERE_COLOUR):
    """Sphere of radius 10 at world scale `scale`, normals `normal_length` long,
    seen from (0, 0, -50 scale) with a 45-degree, 4:3 projection; lit by
    directional lights of the given colours, the material's diffuse and ambient
    colour `colour`. Camera-space normals by the inverse transpose of world x
    view (here: divided by the scale), not renormalised; colour = Ca * ambient +
    Cd * sum(Ld (N.L)), clamped after the sum. clamp_dot clamps each N.L to 1
    first, as Wine does."""
    tan_half = math.tan(math.pi / 8)
    to_lights = []
    for direction, light_colour in lights:
        length = math.sqrt(sum(c * c for c in direction))
        to_lights.append(([-c / length for c in direction], light_colour))
    radius, eye_z = 10 * scale, -50 * scale
    pixels = bytearray(WIDTH * HEIGHT * 3)
    # Direct3D samples pixel (x, y) at screen coordinates x, y.
    for py in range(HEIGHT):
        ny = 1 - py / (HEIGHT / 2)
        for px in range(WIDTH):
            nx = px / (WIDTH / 2) - 1
            d = (nx * tan_half * WIDTH / HEIGHT, ny * tan_half, 1.0)
            dl = math.sqrt(d[0] ** 2 + d[1] ** 2 + 1)
            d = (d[0] / dl, d[1] / dl, d[2] / dl)
            # |o + t d| = radius with o = (0, 0, eye_z)
            b = d[2] * eye_z
            disc = b * b - (eye_z * eye_z - radius * radius)
            if disc < 0:
                continue
            t = -b - math.sqrt(disc)
            point = (t * d[0], t * d[1], eye_z + t * d[2])
            n = [c / radius * normal_length / scale for c in point]
            lit = [0.0, 0.0, 0.0]
            for to_light, light_colour in to_lights:
                dot = max(0.0, sum(n[k] * to_light[k] for k in range(3)))
                if clamp_dot:
                    dot = min(dot, 1.0)
                for k in range(3):
                    lit[k] += light_colour[k] * dot
            i = (py * WIDTH + px) * 3
            for k, bits in enumerate((5, 6, 5)):
                pixels[i + k] = to_565(colour[k] * GLOBAL_AMBIENT + colour[k] * lit[k], bits)
    return Image(WIDTH, HEIGHT, bytes(pixels))


# The documented picture is worked out per pixel; the renderers light per
# vertex, interpolate, and round to 5-6-5 bits, so a pixel of theirs is held to
# it within one step of the 16-bit colour (8/255 in red and blue), over the
# pixels the renderer draws (the mesh's silhouette is a polygon inside the
# documented circle).
DOCUMENTED_WITHIN = 9
DOCUMENTED_SHARE = 0.995
# Where the colour saturates, the clamped colours at the vertices interpolate
# across a facet to values that a per-pixel clamp does not give: sphere-scale0.3-unit
# (normals 3.33 long in camera space) keeps 98.9 % of its pixels within a step.
SATURATED_DOCUMENTED_SHARE = 0.98

# Scenes where Wine departs from the documented equations: name, the departure,
# and the documented picture (and Wine's) as functions.
DEPARTURES = {
    "sphere-scale0.3-unit": ("Wine clamps N.L to 1 per light (documented: Cd * Ld * N.L, clamped after the sum)",
                             lambda: documented_sphere(0.3, 1.0), lambda: documented_sphere(0.3, 1.0, True)),
}
# The other lit spheres: both renderers agree, and GL is held to the documented values too.
DOCUMENTED = {
    "sphere-scale0.3-short": lambda: documented_sphere(0.3, 0.25),
    "sphere-scale1-unit": lambda: documented_sphere(1.0, 1.0),
    "sphere-scale1-short": lambda: documented_sphere(1.0, 0.5),
    "sphere-scale2-unit": lambda: documented_sphere(2.0, 1.0),
    "sphere-scale2-long": lambda: documented_sphere(2.0, 1.5),
    "two-lights": lambda: documented_sphere(1.0, 1.0, lights=TWO_LIGHTS, colour=TWO_LIGHTS_COLOUR),
    "bright-and-dark-lights": lambda: documented_sphere(1.0, 1.0, lights=BRIGHT_AND_DARK_LIGHTS,
                                                        colour=BRIGHT_AND_DARK_COLOUR),
}


def run_gl(capture, out, faults, measure):
    display = Display(window_manager=False, depth=16)
    command = [capture] + (["--fps", "3"] if measure else [])
    for fault in faults:
        command += ["--fault", fault]
    try:
        done = subprocess.run(command + [out], env=display.env, capture_output=True, text=True, timeout=300)
    finally:
        display.close()
    if done.returncode != 0:
        raise Failed("GL capture failed (%d): %s" % (done.returncode, done.stderr))
    return done.stdout


def run_d3d8(capture, out, wine):
    display = Display(window_manager=True, depth=16)
    try:
        done = subprocess.run(["wine", capture, "--fps", "3", out], cwd=os.path.dirname(capture),
                              env=wine.env(display.env), capture_output=True, text=True, timeout=300)
    finally:
        wine.close()  # ends its wineserver and removes its copy of the prefix
        display.close()
    if done.returncode != 0:
        raise Failed("Direct3D 8 capture failed (%d): %s" % (done.returncode, done.stderr))
    return done.stdout


def frame_rate(output):
    match = re.search(r"([0-9.]+) frames per second", output)
    return float(match.group(1)) if match else float("nan")


def read_scenes(folder):
    scenes = []
    with open(os.path.join(folder, "scenes.tsv")) as listing:
        for line in listing:
            name, kind, what = line.rstrip("\n").split("\t")
            scenes.append((name, kind == "text", what))
    return scenes


def held_to_documented(picture, expected, share_needed, who):
    """Problems (empty: none) and a note: picture against the documented values over the pixels it draws."""
    figures = pixel_figures(picture, expected, within=DOCUMENTED_WITHIN, drawn_by=(True, False))
    note = "%s %.2f %% of %d (mean %.2f)" % (who, 100 * figures.share, figures.drawn, figures.mean)
    problems = []
    if figures.share < share_needed:
        problems.append("%s is %.2f %% within one step of the documented values" % (who, 100 * figures.share))
    return problems, note


def judge(name, has_text, gl, d3d8):
    """The figures of a scene, what judged it, and its problems as (kind, text):
    kind "pixels" for the pictures, "text" for the text checks."""
    problems, notes = [], []
    figures = pixel_figures(gl, d3d8, OVERLAY_AREA if has_text and name != "overlay-text" else None)
    if name == "overlay-text":
        text_problems, notes = compare_text(gl, d3d8, TEXT_LINES)
        problems += [("text", p) for p in text_problems]
        return figures, ("text: OCR and boxes agree" if not problems else "text differs"), problems, notes

    if figures.drawn == 0:
        problems.append(("pixels", "neither renderer draws anything"))
    if figures.count_difference() > COUNT_DIFFERENCE:
        problems.append(("pixels", "drawn pixels: GL %d, Direct3D 8 %d (%.2f %% apart)"
                         % (figures.drawn_a, figures.drawn_b, 100 * figures.count_difference())))
    if has_text:
        text_problems, notes = compare_text(gl, d3d8, VIEWER_LINES)
        problems += [("text", p) for p in text_problems]
    if name in DEPARTURES:
        departure, documented, wine_model = DEPARTURES[name]
        expected = documented()
        gl_problems, gl_note = held_to_documented(gl, expected, SATURATED_DOCUMENTED_SHARE, "GL")
        _, d3d8_note = held_to_documented(d3d8, expected, SATURATED_DOCUMENTED_SHARE, "Direct3D 8 under Wine")
        wine_problems, wine_note = held_to_documented(d3d8, wine_model(), SATURATED_DOCUMENTED_SHARE,
                                                      "Direct3D 8 under Wine against the departure:")
        notes.append("Wine departs: %s. Within one 16-bit step of the documented values: %s, %s; %s"
                     % (departure, gl_note, d3d8_note, wine_note))
        problems += [("pixels", p) for p in gl_problems]
        problems += [("pixels", "Direct3D 8 under Wine is not the named departure: " + p) for p in wine_problems]
        return figures, "documented values (Wine departs)", problems, notes

    if figures.share < PASS_SHARE:
        problems.append(("pixels", "%.2f %% of the %d drawn pixels within 4/255" % (100 * figures.share, figures.drawn)))
    verdict = "drawn pixels" + (" + text" if has_text else "")
    if name.startswith("subsets-"):
        silhouette_problems, silhouette_note = subset_problems(gl, d3d8)
        notes.append(silhouette_note)
        problems += [("pixels", p) for p in silhouette_problems]
        verdict += " + each subset's silhouette"
    if name in DOCUMENTED:
        gl_problems, gl_note = held_to_documented(gl, DOCUMENTED[name](), DOCUMENTED_SHARE, "GL")
        notes.append("within one 16-bit step of the documented values: " + gl_note)
        problems += [("pixels", p) for p in gl_problems]
        verdict += " + documented values"
    return figures, verdict, problems, notes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gl", required=True, help="velorin-capture of the Linux build")
    parser.add_argument("--d3d8", help="velorin-capture.exe of the Windows build")
    parser.add_argument("--wine-prefix")
    parser.add_argument("--reuse-d3d8", metavar="DIR", help="the Direct3D 8 pictures of an earlier run")
    parser.add_argument("--gl-fault", action="append", default=[], metavar="FAULT",
                        help="--fault for the GL capture (skip-subset=N, drop-last-triangles=N, "
                        "shift-projection=PIXELS)")
    parser.add_argument("--expect-failures", metavar="SCENE,...",
                        help="pass when every one of these scenes fails on its pictures")
    parser.add_argument("--out", required=True, help="folder for both renderers' pictures and the table")
    args = parser.parse_args()
    if not args.reuse_d3d8 and not (args.d3d8 and args.wine_prefix):
        parser.error("--d3d8 and --wine-prefix, or --reuse-d3d8")
    expected_failures = [n for n in args.expect_failures.split(",") if n] if args.expect_failures else None

    shutil.rmtree(args.out, ignore_errors=True)
    gl_dir = os.path.join(args.out, "gl")
    d3d8_dir = os.path.abspath(args.reuse_d3d8) if args.reuse_d3d8 else os.path.join(args.out, "d3d8")
    viewer_text.merges_slash_v = False
    try:
        measure = not args.reuse_d3d8
        gl_out = run_gl(args.gl, gl_dir, args.gl_fault, measure)
        d3d8_out = "" if args.reuse_d3d8 else run_d3d8(os.path.abspath(args.d3d8), d3d8_dir, Wine(args.wine_prefix))
        scenes = read_scenes(gl_dir)
        if scenes != read_scenes(d3d8_dir):
            raise Failed("the two captures list different scenes")
    except (Failed, OSError) as failure:
        print("FAIL: %s" % failure)
        return 1

    rows, failures, failed_on_pictures = [], [], set()
    for name, has_text, what in scenes:
        gl = read_png(os.path.join(gl_dir, name + ".png"))
        d3d8 = read_png(os.path.join(d3d8_dir, name + ".png"))
        figures, verdict, problems, notes = judge(name, has_text, gl, d3d8)
        rows.append((name, what, figures, verdict, "FAIL" if problems else "ok"))
        for note in notes:
            print("  %s: %s" % (name, note))
        failures += ["%s: %s" % (name, text) for _, text in problems]
        if any(kind == "pixels" for kind, _ in problems):
            failed_on_pictures.add(name)

    table = ["| scene | what | drawn pixels GL / Direct3D 8 | within 4/255 | mean difference | judged by | result |",
             "|---|---|---|---|---|---|---|"]
    for name, what, f, verdict, status in rows:
        table.append("| %s | %s | %d / %d | %.2f %% | %.2f | %s | %s |"
                     % (name, what, f.drawn_a, f.drawn_b, 100 * f.share, f.mean, verdict, status))
    table.append("")
    table.append("Within 4/255 and the mean difference are of the pixels that either renderer draws "
                 "(other than the clear colour; the viewer's frames without their text area).")
    if args.gl_fault:
        table.append("GL drawn with the faults %s; the Direct3D 8 pictures from %s."
                     % (", ".join(args.gl_fault), d3d8_dir))
    elif not args.reuse_d3d8:
        table.append("Frames per second of the viewer's scene on a 640 x 480 x 16 Xvfb (Mesa llvmpipe): "
                     "OpenGL %.1f, Direct3D 8 under Wine %.1f" % (frame_rate(gl_out), frame_rate(d3d8_out)))
    text = "\n".join(table)
    print(text)
    with open(os.path.join(args.out, "table.md"), "w") as f:
        f.write(text + "\n")
    for failure in failures:
        print("FAIL " + failure)
    print("%d passed, %d failed" % (sum(1 for row in rows if row[4] == "ok"), sum(1 for row in rows if row[4] != "ok")))

    if expected_failures is None:
        return 1 if failures else 0
    unknown = [n for n in expected_failures if n not in {scene[0] for scene in scenes}]
    missed = [n for n in expected_failures if n not in failed_on_pictures and n not in unknown]
    if unknown:
        print("FAIL: no such scenes: %s" % ", ".join(unknown))
    if missed:
        print("FAIL: the fault went unseen in %s" % ", ".join(missed))
    if unknown or missed:
        return 1
    print("as expected, the fault fails %s" % ", ".join(expected_failures))
    return 0


if __name__ == "__main__":
    sys.exit(main())

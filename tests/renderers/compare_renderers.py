#!/usr/bin/env python3
"""The two renderers side by side: velorin-capture draws the same scenes on
OpenGL (the Linux build) and on Direct3D 8 (the Windows build, under Wine),
each on its own 640 x 480 x 16 Xvfb; the pictures are compared scene by scene.

    compare_renderers.py --gl CAPTURE --d3d8 CAPTURE.EXE --wine-prefix DIR --out DIR

For each scene: the share of pixels whose three channels all lie within 4/255
of the other renderer's, and the mean difference per channel. A scene without
text passes at 99 % within 4/255. Text is compared by OCR and by the bounding
box of its pixels; in the viewer's frames the rest of the picture is compared
pixel by pixel.

Where Wine departs from the documented lighting equations, the scene is held
to the documented values instead: the test works out the documented picture
itself and holds the GL picture to it, and names the departure.
  - Wine clamps each light's N.L to 1 before it multiplies the diffuse colour;
    the documented sum is Cd * Ld * (N.L) with the colour clamped after summing,
    so a camera-space normal longer than 1 (world scale 0.3: 3.33 long) lights
    brighter than the diffuse colour. Scene sphere-scale0.3-unit.
Also prints both renderers' frames per second with the viewer's scene.
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import velorin_e2e as e2e  # noqa: E402  (the screen, Wine and OCR helpers of the end-to-end runs)

WIDTH, HEIGHT = 640, 480
WITHIN = 4
PASS_SHARE = 0.99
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
                         env=e2e.TOOLS_ENV).stdout
    image = e2e.parse_ppm(ppm)
    if (image.width, image.height) != (WIDTH, HEIGHT):
        raise Failed("%s is %d x %d, not %d x %d" % (path, image.width, image.height, WIDTH, HEIGHT))
    return image


def inside(x, y, rect):
    return rect[0] <= x < rect[2] and rect[1] <= y < rect[3]


def pixel_figures(a, b, leave_out=None, within=WITHIN):
    """Share of pixels within `within` on every channel, and the mean difference per channel."""
    near = total = 0
    difference = 0
    pa, pb = a.pixels, b.pixels
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if leave_out and inside(x, y, leave_out):
                continue
            i = (y * WIDTH + x) * 3
            d0, d1, d2 = abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]), abs(pa[i + 2] - pb[i + 2])
            total += 1
            difference += d0 + d1 + d2
            if d0 <= within and d1 <= within and d2 <= within:
                near += 1
    return near / total, difference / (3 * total)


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
                               "pgm:-"], input=pgm, capture_output=True, check=True, env=e2e.TOOLS_ENV).stdout
    result = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "7"], input=upscaled, capture_output=True,
                            check=True, env=e2e.TOOLS_ENV)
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
                if not e2e.reads_as(reading, expected):
                    problems.append("%s text in %r reads %r, not %r" % (name, rect, reading, expected))
    return problems, notes


# The lit sphere as the documentation's equations give it, worked out per pixel.
SPHERE_COLOUR = (0.8, 0.6, 0.3)
GLOBAL_AMBIENT = 0x20 / 255
LIGHT_DIRECTION = (0.4, -0.5, 1.0)


def to_565(value, bits):
    levels = (1 << bits) - 1
    level = int(min(max(value, 0.0), 1.0) * levels + 0.5)
    return (level * 255 + levels // 2) // levels


def documented_sphere(scale, normal_length, clamp_dot=False):
    """Sphere of radius 10 at world scale `scale`, normals `normal_length` long,
    seen from (0, 0, -50 scale) with a 45-degree, 4:3 projection; lit by a white
    directional light. Camera-space normals by the inverse transpose of world x
    view (here: divided by the scale), not renormalised; colour = ambient + Cd (N.L),
    clamped after the sum. clamp_dot clamps N.L to 1 first, as Wine does."""
    tan_half = math.tan(math.pi / 8)
    length = math.sqrt(sum(c * c for c in LIGHT_DIRECTION))
    to_light = [-c / length for c in LIGHT_DIRECTION]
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
            dot = max(0.0, sum(n[k] * to_light[k] for k in range(3)))
            if clamp_dot:
                dot = min(dot, 1.0)
            i = (py * WIDTH + px) * 3
            for k, bits in enumerate((5, 6, 5)):
                colour = SPHERE_COLOUR[k] * GLOBAL_AMBIENT + SPHERE_COLOUR[k] * dot
                pixels[i + k] = to_565(colour, bits)
    return e2e.Image(WIDTH, HEIGHT, bytes(pixels))


# The documented picture is worked out per pixel; the renderers light per
# vertex, interpolate, and round to 5-6-5 bits, so a pixel of theirs is held to
# it within one step of the 16-bit colour (8/255 in red and blue).
DOCUMENTED_WITHIN = 9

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
}


def run_gl(capture, out):
    display = e2e.Display(window_manager=False, depth=16)
    try:
        done = subprocess.run([capture, "--fps", "3", out], env=display.env, capture_output=True, text=True,
                              timeout=300)
    finally:
        display.close()
    if done.returncode != 0:
        raise Failed("GL capture failed (%d): %s" % (done.returncode, done.stderr))
    return done.stdout


def run_d3d8(capture, out, wine):
    display = e2e.Display(window_manager=True, depth=16)
    try:
        done = subprocess.run(["wine", capture, "--fps", "3", out], cwd=os.path.dirname(capture),
                              env=wine.env(display.env), capture_output=True, text=True, timeout=300)
    finally:
        wine.stop_all()
        display.close()
    if done.returncode != 0:
        raise Failed("Direct3D 8 capture failed (%d): %s" % (done.returncode, done.stderr))
    return done.stdout


def frame_rate(output):
    match = re.search(r"([0-9.]+) frames per second", output)
    return float(match.group(1)) if match else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gl", required=True, help="velorin-capture of the Linux build")
    parser.add_argument("--d3d8", required=True, help="velorin-capture.exe of the Windows build")
    parser.add_argument("--wine-prefix", required=True)
    parser.add_argument("--out", required=True, help="folder for both renderers' pictures and the table")
    args = parser.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    gl_dir, d3d8_dir = os.path.join(args.out, "gl"), os.path.join(args.out, "d3d8")
    wine = e2e.Wine(args.wine_prefix)
    e2e.ocr_merges_slash_v = False
    try:
        gl_out = run_gl(args.gl, gl_dir)
        d3d8_out = run_d3d8(os.path.abspath(args.d3d8), d3d8_dir, wine)
    except Failed as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        wine.close()

    scenes = []
    with open(os.path.join(gl_dir, "scenes.tsv")) as listing:
        for line in listing:
            name, kind, what = line.rstrip("\n").split("\t")
            scenes.append((name, kind == "text", what))
    rows, failures = [], []
    for name, has_text, what in scenes:
        gl = read_png(os.path.join(gl_dir, name + ".png"))
        d3d8 = read_png(os.path.join(d3d8_dir, name + ".png"))
        problems, notes = [], []
        if name == "overlay-text":
            share, mean = pixel_figures(gl, d3d8)
            problems, notes = compare_text(gl, d3d8, TEXT_LINES)
            verdict = "text: OCR and boxes agree" if not problems else "text differs"
        else:
            share, mean = pixel_figures(gl, d3d8, OVERLAY_AREA if has_text else None)
            if has_text:
                problems, notes = compare_text(gl, d3d8, VIEWER_LINES)
            if name in DEPARTURES:
                departure, documented, wine_model = DEPARTURES[name]
                expected = documented()
                gl_share, gl_mean = pixel_figures(gl, expected, within=DOCUMENTED_WITHIN)
                d3d8_share, d3d8_mean = pixel_figures(d3d8, expected, within=DOCUMENTED_WITHIN)
                wine_share, _ = pixel_figures(d3d8, wine_model(), within=DOCUMENTED_WITHIN)
                notes.append("Wine departs: %s. Against the documented values (within one 16-bit step): "
                             "GL %.2f %% (mean %.2f), Direct3D 8 under Wine %.2f %% (mean %.2f); "
                             "Direct3D 8 against the departure %.2f %%"
                             % (departure, 100 * gl_share, gl_mean, 100 * d3d8_share, d3d8_mean, 100 * wine_share))
                if gl_share < PASS_SHARE:
                    problems.append("GL is %.2f %% within one step of the documented values" % (100 * gl_share))
                if wine_share < PASS_SHARE:
                    problems.append("Direct3D 8 under Wine is not the named departure (%.2f %%)" % (100 * wine_share))
                verdict = "documented values (Wine departs)"
            else:
                if share < PASS_SHARE:
                    problems.append("%.2f %% of the pixels within 4/255" % (100 * share))
                verdict = "pixels" + (" + text" if has_text else "")
                if name in DOCUMENTED:
                    gl_share, gl_mean = pixel_figures(gl, DOCUMENTED[name](), within=DOCUMENTED_WITHIN)
                    notes.append("GL against the documented values (within one 16-bit step): %.2f %% (mean %.2f)"
                                 % (100 * gl_share, gl_mean))
                    if gl_share < PASS_SHARE:
                        problems.append("GL is %.2f %% within one step of the documented values" % (100 * gl_share))
                    verdict += " + documented values"
        status = "FAIL" if problems else "ok"
        rows.append((name, what, share, mean, verdict, status))
        for note in notes:
            print("  %s: %s" % (name, note))
        failures += ["%s: %s" % (name, problem) for problem in problems]

    table = ["| scene | what | within 4/255 | mean difference | judged by | result |",
             "|---|---|---|---|---|---|"]
    for name, what, share, mean, verdict, status in rows:
        table.append("| %s | %s | %.2f %% | %.2f | %s | %s |" % (name, what, 100 * share, mean, verdict, status))
    table.append("")
    table.append("Frames per second of the viewer's scene on a 640 x 480 x 16 Xvfb (Mesa llvmpipe): "
                 "OpenGL %.1f, Direct3D 8 under Wine %.1f" % (frame_rate(gl_out), frame_rate(d3d8_out)))
    text = "\n".join(table)
    print(text)
    with open(os.path.join(args.out, "table.md"), "w") as f:
        f.write(text + "\n")
    for failure in failures:
        print("FAIL " + failure)
    print("%d passed, %d failed" % (sum(1 for row in rows if row[5] == "ok"), sum(1 for row in rows if row[5] != "ok")))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

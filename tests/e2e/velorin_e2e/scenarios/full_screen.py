#!/usr/bin/env python3
"""End-to-end runs of the real Velorin in its own virtual X display.

Each scenario starts Xvfb on a free display with a window manager, starts the
viewer from a program folder, and looks at the screen as a person would:
screenshots (xwd), the text lines read back with OCR (tesseract), the keyboard
and mouse through xdotool.

    velorin_e2e.py SCENARIO --bin BUILD_BIN_DIR [--screenshot FILE]
    velorin_e2e.py SCENARIO --bin WINDOWS_BIN_DIR --wine-prefix DIR [--zip FILE]

Scenarios: run, no-morvane, no-morvane-message, missing-keyframe, corrupt-keyframe, keyframe-message,
fifo-texture, fifo-texture-sigterm (the texture a FIFO), empty-keyframes (--keyframes of an empty folder),
gltf (--keyframes FILE.glb; --gltf FILE and --vertices N for another file than the exported gull),
corrupt-first-keyframe (the file of the drawn mesh), interrupt (SIGINT), installed
(which needs --build BUILD_TREE and runs `cmake --install` into a temporary prefix),
no-display (no X server at all), command-line (--help, --version and refused
command lines, without an X server), keyframes (--keyframes FOLDER) and windowed
(--windowed, under a window manager with title bars).

With --wine-prefix the program is the Windows build's Velorin.exe, run under
Wine in a private copy of that prefix, on a 16-bit desktop as its full-screen
device asks; the scenario zip (which needs --zip) runs it from the unpacked
Windows zip.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

WIDTH, HEIGHT = 640, 480
SCREEN_CENTRE = (WIDTH // 2, HEIGHT // 2)

# The overlay lines as (left, top, right, bottom); the loading line.
FPS_RECT = (10, 0, 75, 20)
VERTICES_RECT = (10, 20, 200, 40)
HELP_RECT = (10, 40, 400, 60)
MODE_RECT = (10, 60, 300, 80)
LOADING_RECT = (10, 10, 500, 30)

HELP_TEXT = "Press Space to toggle Animation Mode"
MODE_CYCLE = ["Hermite Spline", "Catmull-Rom Spline", "Linear", "Hermite Spline"]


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

# The OCR and image tools each start a thread per core, which on a busy
# machine wait for one another far longer than one thread takes for a line.
TOOLS_ENV = dict(os.environ, OMP_THREAD_LIMIT="1", MAGICK_THREAD_LIMIT="1")


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def log(message):
    print(message, flush=True)


class Image:
    """An RGB screenshot."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]

    def is_text(self, x, y):
        # The overlay colour is (255, 204, 0): strong red, no blue.
        r, g, b = self.rgb(x, y)
        return r >= 110 and g >= 70 and r - b >= 90

    def text_pixels(self, rect):
        left, top, right, bottom = rect
        return sum(1 for y in range(top, bottom) for x in range(left, right) if self.is_text(x, y))

    def lit_pixels(self, rect):
        """Pixels that are neither black nor text: the drawn mesh."""
        left, top, right, bottom = rect
        count = 0
        for y in range(top, bottom):
            for x in range(left, right):
                if max(self.rgb(x, y)) > 24 and not self.is_text(x, y):
                    count += 1
        return count

    def changed_pixels(self, other, rect):
        left, top, right, bottom = rect
        count = 0
        for y in range(top, bottom):
            for x in range(left, right):
                a, b = self.rgb(x, y), other.rgb(x, y)
                if max(abs(a[k] - b[k]) for k in range(3)) > 24:
                    count += 1
        return count

    def region_bytes(self, rect):
        left, top, right, bottom = rect
        return b"".join(self.pixels[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom))

    def text_pgm(self, rect):
        """The text of rect, dark on white, for OCR. The text's red-without-blue
        keeps its anti-aliasing; the grey and blue of the mesh drop out."""
        left, top, right, bottom = rect
        rows = bytearray()
        for y in range(top, bottom):
            for x in range(left, right):
                r, _, b = self.rgb(x, y)
                rows.append(255 - max(0, r - b))
        return b"P5\n%d %d\n255\n" % (right - left, bottom - top) + bytes(rows)

    def save_png(self, path):
        ppm = b"P6\n%d %d\n255\n" % (self.width, self.height) + self.pixels
        subprocess.run(["convert", "ppm:-", path], input=ppm, check=True)


# The mesh area: the whole screen below the overlay lines.
MESH_AREA = (0, 80, WIDTH, HEIGHT)


def parse_xwd(xwd):
    """A 24-bit TrueColor ZPixmap dump of xwd (what Xvfb at depth 24 gives), or
    None for any other kind, which convert then reads."""
    if len(xwd) < 100:
        return None
    (header_size, version, pixmap_format, depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual, red, green, blue, _bits_per_rgb, _entries, colors) = struct.unpack(
        ">20I", xwd[:80])
    if (version, pixmap_format, depth, bits_per_pixel, byte_order) != (7, 2, 24, 32, 0) or \
            (red, green, blue) != (0xFF0000, 0xFF00, 0xFF) or bytes_per_line != width * 4:
        return None
    start = header_size + colors * 12
    data = xwd[start:start + bytes_per_line * height]
    if len(data) != bytes_per_line * height:
        return None
    # Least significant byte first: blue, green, red, unused.
    pixels = bytearray(width * height * 3)
    pixels[0::3], pixels[1::3], pixels[2::3] = data[2::4], data[1::4], data[0::4]
    return Image(width, height, bytes(pixels))


def parse_ppm(ppm):
    """A binary PPM (P6, 8 bits): magic, width, height, maximum, with # comments, then the pixels."""
    fields, position = [], 0
    while len(fields) < 4:
        while ppm[position:position + 1].isspace():
            position += 1
        if ppm[position:position + 1] == b"#":
            position = ppm.index(b"\n", position) + 1
            continue
        end = position
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[position:end])
        position = end
    check(fields[0] == b"P6" and fields[3] == b"255", "the screenshot is not an 8-bit PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = ppm[position + 1: position + 1 + width * height * 3]
    check(len(pixels) == width * height * 3, "the screenshot is cut short")
    return Image(width, height, pixels)


class Display:
    """A private Xvfb with a free display number, with or without a window
    manager, which draws title bars when asked to."""

    def __init__(self, window_manager, depth=24, title_bars=False, screen=(WIDTH, HEIGHT)):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx%d" % (*screen, depth),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        check(number.isdigit(), "Xvfb did not report a display number")
        self.name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.name)
        # A desktop's window manager gives the full-screen window the screen;
        # on a bare X server the viewer has to cover it by itself.
        self.manager = None
        if window_manager:
            self.manager = subprocess.Popen(["matchbox-window-manager", "-use_titlebar", "yes" if title_bars else "no"],
                                            env=self.env,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.wait_for_manager()

    def wait_for_manager(self):
        """Until the window manager has announced itself on the root window."""
        started = time.monotonic()
        while True:
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True)
            if b"window id" in probe.stdout:
                return
            check(self.manager.poll() is None, "the window manager ended (status %s)" % self.manager.returncode)
            check(time.monotonic() - started < STALL_SECONDS, "the window manager did not start")
            time.sleep(0.05)

    def close(self):
        for process in (self.manager, self.process):
            if process:
                process.terminate()
                process.wait(timeout=STALL_SECONDS)

    def grab(self):
        xwd = subprocess.run(["xwd", "-root", "-silent", "-display", self.name],
                             capture_output=True, check=True).stdout
        image = parse_xwd(xwd)
        if image is None:
            ppm = subprocess.run(["convert", "xwd:-", "-depth", "8", "ppm:-"], input=xwd, capture_output=True,
                                 check=True, env=TOOLS_ENV).stdout
            image = parse_ppm(ppm)
        return image

    def settled_grab(self):
        """A screenshot once the server has shown what a stopped viewer sent:
        two grabs in a row that are the same."""
        shot = self.grab()
        for _ in range(50):
            again = self.grab()
            if again.pixels == shot.pixels:
                return again
            shot = again
        raise Failed("the screen does not settle while the viewer is stopped")

    def xprop(self, *args):
        return subprocess.run(["xprop", *args], env=self.env, capture_output=True, text=True, check=True).stdout

    def listed_window(self, name):
        """The id of the window of that name in the window manager's client list, or None."""
        for window in re.findall(r"0x[0-9a-f]+", self.xprop("-root", "_NET_CLIENT_LIST")):
            if '"%s"' % name in self.xprop("-id", window, "WM_NAME"):
                return window
        return None

    def window_info(self, window):
        """xwininfo's geometry of the window, then its place in the tree."""
        return "".join(subprocess.run(["xwininfo", "-id", window, *extra], env=self.env, capture_output=True,
                                      text=True, check=True).stdout for extra in ([], ["-tree"]))

    def grab_viewer_window(self, window):
        """The viewer's picture in its window, as 640 x 480: the largest copy of
        the back buffer that fits the window, centred, scaled back."""
        xwd = subprocess.run(["xwd", "-id", window, "-silent", "-display", self.name],
                             capture_output=True, check=True).stdout
        shot = parse_xwd(xwd)
        if shot is None:
            shot = parse_ppm(subprocess.run(["convert", "xwd:-", "-depth", "8", "ppm:-"], input=xwd,
                                            capture_output=True, check=True, env=TOOLS_ENV).stdout)
        scale = min(shot.width / WIDTH, shot.height / HEIGHT)
        width, height = round(WIDTH * scale), round(HEIGHT * scale)
        left, top = (shot.width - width) // 2, shot.height - height - (shot.height - height) // 2
        if (shot.width, shot.height) == (WIDTH, HEIGHT):
            return shot
        ppm = b"P6\n%d %d\n255\n" % (shot.width, shot.height) + shot.pixels
        return parse_ppm(subprocess.run(
            ["convert", "ppm:-", "-crop", "%dx%d+%d+%d" % (width, height, left, top), "+repage",
             "-resize", "%dx%d!" % (WIDTH, HEIGHT), "ppm:-"], input=ppm, capture_output=True, check=True,
            env=TOOLS_ENV).stdout)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def press_space(self):
        self.xdotool("mousemove", str(SCREEN_CENTRE[0]), str(SCREEN_CENTRE[1]), "key", "space")

    def click(self):
        self.xdotool("mousemove", str(SCREEN_CENTRE[0]), str(SCREEN_CENTRE[1]), "click", "1")


def ocr(image, rect):
    """The one line of text in rect, read from the screen."""
    upscaled = subprocess.run(["convert", "pgm:-", "-resize", "300%", "-bordercolor", "white", "-border", "20",
                               "pgm:-"], input=image.text_pgm(rect), capture_output=True, check=True,
                              env=TOOLS_ENV).stdout
    result = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "7"], input=upscaled,
                            capture_output=True, check=True, env=TOOLS_ENV)
    return " ".join(result.stdout.decode(errors="replace").split())


# GDI sets the slash of "/Vostrane" so close to the V (Wine's DejaVu Sans) that
# OCR reads the pair as one or two letters: V, VV, MV, M, W, (V. Under Wine that
# reading stands for the separator and the V; a separator read as the other one is
# not taken for it.
ocr_merges_slash_v = False

# The separator between the program's folder and a key frame's name in the loading
# lines: Velorin.exe writes the Windows one.
loading_separator = "/"


def separator_v_readings():
    sep = re.escape(loading_separator)
    return re.compile(r"(?:%sV|V%s|VV|MV|WV|\(V|M|W|V)(?=ostrane)" % (sep, sep))


def loading_line(file):
    """The loading line of key-frame file `file` (0 .. 12), as the viewer that runs writes it."""
    return "Please Wait - Loading... %sVostrane_lores_%02d.x" % (loading_separator, file)


# A number as OCR reads it in this font: O for a zero; l, I or | for a one, and
# a one set close to the next digit as "1/" (GDI's text under Wine).
OCR_NUMBER = r"[0-9OlI|/]+"


def reads_as(read, expected):
    """Whether OCR's reading is the expected text. Spaces and underscores are
    left out of the comparison (OCR drops an underscore before digits), a
    capital O counts as a zero, and a small l or a capital I as a one: OCR
    cannot tell them apart in this font."""
    def canonical(text):
        if ocr_merges_slash_v:
            text = separator_v_readings().sub(lambda _: loading_separator + "V", text)
        return re.sub(r"[\s_]", "", text).translate(str.maketrans("OlI", "011"))
    return canonical(read) == canonical(expected)


class Wine:
    """Runs Windows programs under Wine, with Wine's own messages off, in a
    private copy of a prepared prefix. A prefix of its own has a wineserver of
    its own, so runs side by side can end every Wine process of theirs (as each
    run does at its start and end) without touching another's. close() ends
    them and removes the copy."""

    def __init__(self, prepared):
        prepared = os.path.abspath(prepared)
        check(os.path.exists(os.path.join(prepared, "system.reg")), "no Wine prefix in " + prepared)
        self.prefix = copy_prefix(prepared)

    def env(self, display_env):
        return dict(display_env, WINEPREFIX=self.prefix, WINEARCH="win32", WINEDEBUG="-all",
                    WINEDLLOVERRIDES="mscoree,mshtml=")

    def stop_all(self):
        for option in ("-k", "-w"):
            subprocess.run(["wineserver", option], env=self.env(os.environ), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

    def close(self):
        self.stop_all()
        shutil.rmtree(self.prefix, ignore_errors=True)


# A prefix's programs and libraries, which Wine only reads: the copies share
# them with the prepared prefix by hard links. The rest (the registry, which
# the wineserver rewrites, and a few small files) is copied.
SHARED_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".nls", ".msstyles", ".ocx", ".acm", ".cpl", ".tlb", ".ds",
                   ".vxd", ".com", ".ax")


def copy_prefix(prepared):
    """A new copy of the prepared prefix beside it, in wine-runs/, named after
    this process; copies of processes that have ended (a run that was killed)
    are removed first."""
    runs = os.path.join(os.path.dirname(prepared), "wine-runs")
    os.makedirs(runs, exist_ok=True)
    for name in os.listdir(runs):
        owner = name.split("-")[1] if name.count("-") >= 2 else ""
        if owner.isdigit() and not os.path.exists("/proc/" + owner):
            shutil.rmtree(os.path.join(runs, name), ignore_errors=True)
    copy = tempfile.mkdtemp(prefix="prefix-%d-" % os.getpid(), dir=runs)

    def share_or_copy(source, target):
        if source.lower().endswith(SHARED_SUFFIXES):
            try:
                os.link(source, target)
                return
            except OSError:  # a file system without hard links: a copy of its own then
                pass
        shutil.copy2(source, target)

    shutil.copytree(prepared, copy, symlinks=True, copy_function=share_or_copy, dirs_exist_ok=True)
    return copy


def end_with_parent():
    """In the child before it runs the program: SIGKILL when the test that
    started it ends, however it ends (Linux's PR_SET_PDEATHSIG)."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


PR_SET_PDEATHSIG = 1


class Viewer:
    """Velorin started from a program folder on a display. It is kept stopped
    (SIGSTOP) while the test looks at the screen, and runs in slices of its own
    CPU time, so a busy machine makes a step take longer, not fail."""

    def __init__(self, folder, display, program="Velorin", args=(), cwd=None, wine=None, stderr=None):
        self.display = display
        # Under Wine the Windows program runs in the process that `wine` starts as.
        if wine:
            command, env = ["wine", os.path.join(folder, "Velorin.exe")], wine.env(display.env)
        else:
            command, env = [os.path.join(folder, program)], display.env
        # In a session of its own: a stopped process in its caller's process group
        # would get SIGHUP when that group is orphaned (a shell that started the
        # suite in the background ends). It ends with the test all the same.
        self.process = subprocess.Popen([*command, *args], cwd=cwd or tempfile.gettempdir(), env=env,
                                        stderr=stderr, start_new_session=True, preexec_fn=end_with_parent)
        self.cpu_seen = 0.0
        self.pause()

    def running(self):
        return self.process.poll() is None

    def pause(self):
        self.process.send_signal(signal.SIGSTOP)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def cpu(self):
        """Seconds of CPU time that the viewer's threads have had so far (the
        last reading once it has ended)."""
        total = 0
        try:
            tasks = os.listdir("/proc/%d/task" % self.process.pid)
        except OSError:
            return self.cpu_seen
        for task in tasks:
            try:
                with open("/proc/%d/task/%s/schedstat" % (self.process.pid, task)) as stat:
                    total += int(stat.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
        self.cpu_seen = max(self.cpu_seen, total / 1e9)
        return self.cpu_seen

    def run_for(self, seconds):
        """Lets the stopped viewer run for `seconds` of its CPU time, or until it ends; then stops it."""
        start = self.cpu()
        progress, progressed = start, time.monotonic()
        self.resume()
        try:
            while self.running():
                now = self.cpu()
                if now - start >= seconds:
                    break
                if now > progress:
                    progress, progressed = now, time.monotonic()
                check(time.monotonic() - progressed < STALL_SECONDS,
                      "the viewer got no CPU time for %d s" % STALL_SECONDS)
                time.sleep(0.001)
        finally:
            self.pause()

    def kill(self):
        if self.running():
            self.resume()
            self.process.kill()
            self.process.wait()


def wait_for(viewer, look, cpu_seconds, what, step=0.01):
    """Looks (with look()) while the viewer is stopped, and lets it run for
    `step` s of its CPU time between looks, until look() gives a true value
    (returned) or the viewer has had `cpu_seconds` in all."""
    start = viewer.cpu()
    while True:
        value = look()
        if value:
            return value
        check(viewer.running(), "the viewer ended (status %s) before %s" % (viewer.process.returncode, what))
        check(viewer.cpu() - start < cpu_seconds,
              "no %s after %.1f s of the viewer's CPU time" % (what, viewer.cpu() - start))
        viewer.run_for(step)


def watch_loading(viewer, display):
    """Lets the viewer run in slices of a few milliseconds of its CPU time, with
    a screenshot while it is stopped after each, until the first frame of the
    loop is on the screen. Returns the loading lines seen (read afterwards)
    and that frame."""
    loading_shots = []
    start = viewer.cpu()

    def first_frame():
        shot = display.grab()
        if shot.text_pixels(HELP_RECT) > 50:
            return shot
        if shot.text_pixels(LOADING_RECT) > 50 and (
                not loading_shots or loading_shots[-1].region_bytes(LOADING_RECT) != shot.region_bytes(LOADING_RECT)):
            loading_shots.append(shot)
        return None

    shot = wait_for(viewer, first_frame, LOADING_CPU, "overlay lines", step=0.003)
    log("the first frame after %.2f s of the viewer's CPU time" % (viewer.cpu() - start))
    seen = []
    for loading in loading_shots:
        line = ocr(loading, LOADING_RECT)
        if line not in seen:
            seen.append(line)
    return seen, shot


def read_overlay(shot):
    return [ocr(shot, rect) for rect in (FPS_RECT, VERTICES_RECT, HELP_RECT, MODE_RECT)]


def wait_for_mode(viewer, display, name):
    expected = "Current Mode: " + name

    wait_for(viewer, lambda: reads_as(ocr(display.grab(), MODE_RECT), expected), FRAMES_CPU,
             "mode line reading '%s'" % expected)


def check_overlay(shot, vertex_count):
    fps, vertices, help_line, mode = read_overlay(shot)
    log("overlay: %r %r %r %r" % (fps, vertices, help_line, mode))
    # The count is of the last second, in which the viewer was mostly stopped:
    # often a single digit, whose 1 OCR may read as l or I.
    check(re.fullmatch(OCR_NUMBER + "fps", fps), "first line %r is not '<number>fps'" % fps)
    if vertex_count is None:
        check(re.fullmatch("Vertices In Model: " + OCR_NUMBER, vertices), "second line reads %r" % vertices)
    else:
        check(reads_as(vertices, "Vertices In Model: %d" % vertex_count), "second line reads %r" % vertices)
    check(reads_as(help_line, HELP_TEXT), "third line reads %r" % help_line)
    check(any(reads_as(mode, "Current Mode: " + name) for name in MODE_CYCLE), "fourth line reads %r" % mode)


def next_screen(viewer, display, previous, cpu_seconds):
    """Lets the stopped viewer run in small slices of its CPU time until the
    mesh area differs from `previous` (a new frame has reached the screen);
    returns that screen."""
    def new_frame():
        shot = display.grab()
        return shot if shot.region_bytes(MESH_AREA) != previous.region_bytes(MESH_AREA) else None

    return wait_for(viewer, new_frame, cpu_seconds, "new frame", step=0.002)


def largest_pose_change(viewer, display, enough_share=None):
    """How far the mesh moves with animation time alone: the viewer stays
    stopped for POSE_PAUSE s while the clock runs on, then runs until
    SCREENS_AFTER_PAUSE new frames have reached the screen (or one has
    changed by more than `enough_share` of the lit pixels). From one of these
    screens to the next the camera turns by a few frames' steps only, while
    the first frame drawn after the pause shows a pose POSE_PAUSE s later
    than the last one before it. Returns the largest change from a screen to
    the next (the first from the screen before the pause) and the lit pixels
    before the pause."""
    previous = display.settled_grab()
    lit = previous.lit_pixels(MESH_AREA)
    time.sleep(POSE_PAUSE)
    largest = 0
    for _ in range(SCREENS_AFTER_PAUSE):
        shot = next_screen(viewer, display, previous, FRAMES_CPU)
        largest = max(largest, previous.changed_pixels(shot, MESH_AREA))
        previous = shot
        if enough_share is not None and largest > enough_share * lit:
            break
    return largest, lit


def hold_space(viewer, display):
    """Holds Space down long enough for the X server to repeat it (after 660 ms,
    25 times a second), with the viewer running: the mode stays until the
    release, then moves on once."""
    display.xdotool("mousemove", *map(str, SCREEN_CENTRE), "keydown", "space")
    try:
        held = time.monotonic()
        while time.monotonic() - held < 1.5:
            viewer.run_for(0.02)
        mode = ocr(display.settled_grab(), MODE_RECT)
        check(reads_as(mode, "Current Mode: " + MODE_CYCLE[0]), "the mode line reads %r while Space is held" % mode)
    finally:
        display.xdotool("keyup", "space")
    wait_for_mode(viewer, display, MODE_CYCLE[1])
    # Let the viewer handle whatever else the release brought, then look again.
    viewer.run_for(0.2)
    mode = ocr(display.settled_grab(), MODE_RECT)
    check(reads_as(mode, "Current Mode: " + MODE_CYCLE[1]), "after holding Space the mode line reads %r" % mode)


def wait_for_lit_mesh(viewer, display):
    wait_for(viewer, lambda: display.grab().lit_pixels(MESH_AREA) > 2000, FRAMES_CPU, "lit mesh")


def end_with_click(viewer, display):
    display.click()
    clicked = viewer.cpu()
    viewer.run_for(END_CPU)
    check(not viewer.running(), "the viewer did not end within %.1f s of its CPU time after a click" % END_CPU)
    status = viewer.process.wait()
    log("ended %.3f s of its CPU time after the click with status %d" % (viewer.cpu() - clicked, status))
    check(status == 0, "exit status %d after a click" % status)


def model_vertex_count(folder):
    """The vertex count declared by the first Mesh of a text .x file, if it is one."""
    path = os.path.join(folder, "Vostrane_lores_00.x")
    with open(path, "rb") as f:
        data = f.read()
    if data[8:12] != b"txt ":
        return None
    match = re.search(rb"Mesh\s*\w*\s*\{[^0-9]*?(\d+)\s*;", data)
    return int(match.group(1)) if match else None


def is_library(name):
    return name.startswith("libMorvane") or name == "Morvane.dll"


def copy_program(bin_dir, into, with_library=True):
    """The viewer, its library and its data files, without the build's other programs."""
    os.makedirs(into, exist_ok=True)
    for name in os.listdir(bin_dir):
        source = os.path.join(bin_dir, name)
        if not os.path.isfile(source):
            continue
        data = name.lower().endswith((".x", ".png", ".bmp", ".jpg", ".jpeg", ".tga", ".dds"))
        if name in ("Velorin", "Velorin.exe") or data or (is_library(name) and with_library):
            shutil.copy2(source, os.path.join(into, name), follow_symlinks=True)
    return into


def scenario_run(folder, display, args):
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        loading, first = watch_loading(viewer, display)
        log("loading lines seen: %r" % loading)
        check(len(loading) >= 2, "fewer than two loading lines were seen")
        # What the viewer must show, written out here rather than taken from the
        # program's own table of names (keyset/include/keyset/files.h).
        expected = [loading_line(k) for k in range(13)]
        for line in loading:
            check(any(reads_as(line, text) for text in expected), "loading line reads %r" % line)
        wait_for_lit_mesh(viewer, display)
        shot = display.settled_grab()
        check_overlay(shot, model_vertex_count(folder))
        check(reads_as(ocr(shot, MODE_RECT), "Current Mode: Hermite Spline"), "the first mode is not Hermite")
        if args.screenshot:
            shot.save_png(args.screenshot)

        def moved_picture():
            changed = shot.changed_pixels(display.grab(), MESH_AREA)
            return changed if changed > 200 else None

        moved = wait_for(viewer, moved_picture, FRAMES_CPU, "change of the picture")
        log("mesh pixels changed: %d of %d lit" % (moved, shot.lit_pixels(MESH_AREA)))
        # The pose changes with the clock: over 1.2 s of the 5 s cycle the
        # wings move far more than the camera does in a few frames. A pause
        # that ends past the cycle's end restarts it at frame 00, which the
        # cycle's end resembles; then the next pause starts near the cycle's start.
        for _ in range(3):
            changed, lit = largest_pose_change(viewer, display, enough_share=0.3)
            log("pose change over %.1f s of animation: %d pixels of %d lit" % (POSE_PAUSE, changed, lit))
            if changed > 0.3 * lit:
                break
        check(changed > 0.3 * lit, "the mesh does not move with the animation clock")

        hold_space(viewer, display)
        log("after holding Space: " + MODE_CYCLE[1])
        for name in MODE_CYCLE[2:]:
            display.press_space()
            wait_for_mode(viewer, display, name)
            log("after Space: " + name)
        # Other keys change nothing. Each pair is followed by a Space, whose
        # mode shows that the keys before it have been handled; a pair's keys
        # counting as Space would give another mode.
        for keys, name in ((["a", "shift+a"], "Catmull-Rom Spline"), (["ctrl+Return", "Escape"], "Linear")):
            display.xdotool("mousemove", *map(str, SCREEN_CENTRE), "key", *keys, "space")
            wait_for_mode(viewer, display, name)
            log("after %s and Space: %s" % (" ".join(keys), name))
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_no_morvane(folder, display, args):
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        watch_loading(viewer, display)
        wait_for_lit_mesh(viewer, display)
        check_overlay(display.settled_grab(), model_vertex_count(folder))
        changed, lit = largest_pose_change(viewer, display)
        log("pose change over %.1f s of animation without the library: %d pixels of %d lit" %
            (POSE_PAUSE, changed, lit))
        # Only the camera's steps show: a thin seam along the outline.
        check(changed < 0.1 * lit, "the mesh moved without the library")
        for name in MODE_CYCLE[1:]:
            display.press_space()
            wait_for_mode(viewer, display, name)
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_broken_keyframe(folder, display, args):
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        watch_loading(viewer, display)
        viewer.run_for(0.5)
        check(viewer.running(), "the viewer ended by itself")
        check_overlay(display.settled_grab(), model_vertex_count(folder))
        display.press_space()
        wait_for_mode(viewer, display, "Catmull-Rom Spline")
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_installed(prefix, display, _args):
    """`cmake --install` output: the velorin command starts the viewer from its own folder
    on the key frames of share/velorin, unless the caller names another folder."""
    launcher = os.path.join(prefix, "bin", "velorin")
    code, _, stderr = run_without_window(launcher, ["--keyframes", "no/such/folder"], dict(os.environ))
    check(code == 2 and "--keyframes no/such/folder: no such folder" in stderr,
          "velorin --keyframes no/such/folder: status %d, %r" % (code, stderr))
    viewer = Viewer(os.path.join(prefix, "bin"), display, program="velorin")
    try:
        watch_loading(viewer, display)
        wait_for_lit_mesh(viewer, display)
        check_overlay(display.settled_grab(), model_vertex_count(os.path.join(prefix, "share", "velorin")))
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_broken_drawn_mesh(folder, display, args):
    """The file of the drawn mesh is broken: every frame fails, so the last
    loading line stays on the screen, and the loop still ends on a click."""
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        # Step through the loading until a line of file 00 follows one of
        # another file: the last loads (entry 13 and the drawn mesh) are of
        # file 00 again. Any of files 01 to 12 will do, so a line that went by
        # between two looks, or that OCR misread, cannot hold the wait up.
        first_file = loading_line(0)
        later_files = [loading_line(k) for k in range(1, 13)]
        state = {"previous": None, "seen later file": False}

        def last_loads():
            shot = display.grab()
            region = shot.region_bytes(LOADING_RECT)
            if region == state["previous"]:
                return False
            state["previous"] = region
            line = ocr(shot, LOADING_RECT)
            state["seen later file"] = state["seen later file"] or any(reads_as(line, text) for text in later_files)
            return state["seen later file"] and reads_as(line, first_file)

        wait_for(viewer, last_loads, LOADING_CPU, "loading line of file 00 after one of files 01 to 12", step=0.003)
        # Many passes of the loop, each of whose frames fails.
        viewer.run_for(1.0)
        check(viewer.running(), "the viewer ended by itself")
        shot = display.settled_grab()
        check(reads_as(ocr(shot, LOADING_RECT), first_file), "the screen does not keep the last loading line")
        check(shot.text_pixels(HELP_RECT) == 0, "an overlay line was drawn without a mesh")
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def run_without_window(program, args, env, seconds=STALL_SECONDS):
    """Runs the viewer where it is expected to end by itself; returns (status, stdout, stderr)."""
    try:
        done = subprocess.run([program, *args], cwd=tempfile.gettempdir(), env=env, capture_output=True,
                              timeout=seconds)
    except subprocess.TimeoutExpired:
        raise Failed("%s %s was still running after %d s" % (os.path.basename(program), " ".join(args), seconds))
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def check_one_error_line(stderr, what):
    lines = stderr.splitlines()
    check(len(lines) == 1 and lines[0].startswith("Velorin: "),
          "%s: stderr is not one 'Velorin: ' line: %r" % (what, stderr))


def scenario_no_display(folder, _display, _args):
    """No display to show the window on: the viewer ends at once with status 2
    and one line on stderr, instead of running unseen."""
    bare = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER")}
    runtime = tempfile.mkdtemp(prefix="velorin-e2e-runtime-")
    try:
        cases = [("no DISPLAY", bare),
                 ("no DISPLAY, a session folder without a compositor", dict(bare, XDG_RUNTIME_DIR=runtime)),
                 ("SDL_VIDEODRIVER=offscreen", dict(bare, SDL_VIDEODRIVER="offscreen")),
                 ("SDL_VIDEODRIVER=dummy", dict(bare, SDL_VIDEODRIVER="dummy"))]
        for what, env in cases:
            status, out, err = run_without_window(os.path.join(folder, "Velorin"), [], env)
            log("%s: status %d, stderr %r" % (what, status, err))
            check(status == 2, "%s: exit status %d, not 2" % (what, status))
            check_one_error_line(err, what)
            check(out == "", "%s: something on stdout: %r" % (what, out))
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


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


def scenario_zip(folder, display, args):
    """The Windows zip, unpacked: the viewer runs from its folder, which says how to run it."""
    for name in ("README.txt", "LICENSE.txt"):
        check(os.path.isfile(os.path.join(folder, name)), "the zip has no " + name)
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        watch_loading(viewer, display)
        wait_for_lit_mesh(viewer, display)
        check_overlay(display.settled_grab(), model_vertex_count(folder))
        end_with_click(viewer, display)
    finally:
        viewer.kill()


def scenario_windowed(folder, display, _args):
    """--windowed: an ordinary desktop window with a fixed 640 x 480 client
    area, which the window manager frames with its title bar and lists; the
    viewer plays in it and ends on a click."""
    caption = "DirectX-Graphics: Lesson 01"
    viewer = Viewer(folder, display, args=["--windowed"])
    try:
        window = wait_for(viewer, lambda: display.listed_window(caption), LOADING_CPU, "listed window")
        # The window as the device left it: drawn in, with the mesh.
        wait_for(viewer, lambda: display.grab_viewer_window(window).text_pixels(HELP_RECT) > 50, LOADING_CPU,
                 "overlay lines in the window")
        wait_for(viewer, lambda: display.grab_viewer_window(window).lit_pixels(MESH_AREA) > 2000, FRAMES_CPU,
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


def scenario_command_line(folder, _display, _args):
    """--help, --version and the command lines that are refused, with no
    display: none of them opens a window."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
    usage = r"^usage: Velorin "
    cases = [
        # arguments, status, standard output, standard error (regular expressions; None: empty)
        (["--help"], 0, usage + r"(.|\n)*--keyframes FOLDER(.|\n)*--windowed", None),
        (["-h"], 0, usage, None),
        (["--version"], 0, r"\AVelorin \d+\.\d+\.\d+\n\Z", None),
        (["--frobnicate"], 2, None, r"\AVelorin: unknown option --frobnicate\n" + usage),
        (["-x"], 2, None, r"\AVelorin: unknown option -x\n" + usage),
        (["extra"], 2, None, r"\AVelorin: unexpected operand extra\n" + usage),
        (["--keyframes"], 2, None, r"\AVelorin: option --keyframes needs a value\n" + usage),
        (["--keyframes", "no/such/folder"], 2, None, r"\AVelorin: --keyframes no/such/folder: no such folder\n"),
        # An option that takes no value, given one: the argument as written, and the option.
        (["--version=1"], 2, None, r"\AVelorin: --version=1: option --version takes no value\n"),
        (["--windowed=yes"], 2, None, r"\AVelorin: --windowed=yes: option --windowed takes no value\n"),
        (["--help=x"], 2, None, r"\AVelorin: --help=x: option --help takes no value\n" + usage),
        (["--he=x"], 2, None, r"\AVelorin: --he=x: option --help takes no value\n"),
        # What the user typed stays on its line.
        (["two\nlines"], 2, None, r"\AVelorin: unexpected operand two\\nlines\n" + usage),
        (["--keyframes", "no/\nfolder"], 2, None, r"\AVelorin: --keyframes no/\\nfolder: no such folder\n"),
    ]
    for args, status, out, err in cases:
        code, stdout, stderr = run_without_window(os.path.join(folder, "Velorin"), args, env)
        log("%s: status %d" % (" ".join(args), code))
        check(code == status, "%s: exit status %d, not %d (stderr %r)" % (" ".join(args), code, status, stderr))
        for stream, text, pattern in (("standard output", stdout, out), ("standard error", stderr, err)):
            if pattern is None:
                check(text == "", "%s: %s is not empty: %r" % (" ".join(args), stream, text))
            else:
                check(re.search(pattern, text, re.M), "%s: %s does not match %r: %r" % (" ".join(args), stream, pattern, text))


def scenario_interrupt(folder, display, args):
    """Ctrl+C (SIGINT; Wine hands it to the console's handler) is a close request:
    the viewer ends normally, with status 0."""
    viewer = Viewer(folder, display, wine=args.wine)
    try:
        watch_loading(viewer, display)
        viewer.process.send_signal(signal.SIGINT)
        viewer.run_for(FRAMES_CPU)
        check(not viewer.running(), "the viewer did not end within %.1f s of its CPU time after SIGINT" % FRAMES_CPU)
        status = viewer.process.wait()
        log("ended after SIGINT with status %d" % status)
        check(status == 0, "exit status %d after SIGINT" % status)
    finally:
        viewer.kill()


class LoggedViewer(Viewer):
    """A Viewer (of the Linux build) whose standard error goes to a file, for
    the lines it says about what it could not load."""

    def __init__(self, folder, display, args=()):
        self.log_file = tempfile.TemporaryFile()
        super().__init__(folder, display, args=args, stderr=self.log_file)

    def stderr_lines(self):
        self.log_file.seek(0)
        return self.log_file.read().decode(errors="replace").splitlines()


def check_stderr_lines(viewer, expected):
    """Each line of the viewer's standard error matches the next pattern of `expected`, and no line is left over."""
    lines = viewer.stderr_lines()
    log("standard error: %r" % lines)
    check(len(lines) == len(expected), "%d lines on standard error, not %d: %r" % (len(lines), len(expected), lines))
    for line, pattern in zip(lines, expected):
        check(re.fullmatch(pattern, line), "standard error line %r does not match %r" % (line, pattern))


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
        viewer.run_for(END_CPU)
        check(not viewer.running(), "the viewer did not end within %.1f s of its CPU time after SIGTERM" % END_CPU)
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
        viewer.run_for(LOADING_CPU)
        check(not viewer.running(), "the viewer still runs after %.1f s of its CPU time" % LOADING_CPU)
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
        subprocess.run([os.path.join(args.bin, "keyframe-gen"), "--to-gltf", folder, gltf], check=True,
                       stdout=subprocess.DEVNULL)
    # The program alone: no key frames of its own.
    for name in os.listdir(folder):
        if name != "Velorin" and not is_library(name):
            os.remove(os.path.join(folder, name))

    broken = os.path.join(work, "broken.glb")
    with open(broken, "wb") as f:
        f.write(b"glTF\x02\x00\x00\x00\xff\xff\xff\x7f")
    no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    status, out, err = run_without_window(os.path.join(folder, "Velorin"), ["--keyframes", broken], no_display)
    log("broken.glb: status %d, stderr %r" % (status, err))
    check(status == 1, "broken.glb: exit status %d, not 1" % status)
    check_one_error_line(err, "broken.glb")
    check(broken in err, "broken.glb: the line does not name the file: %r" % err)

    viewer = LoggedViewer(folder, display, args=["--keyframes", gltf])
    try:
        loading, _ = watch_loading(viewer, display)
        log("loading lines seen: %r" % loading)
        expected = [loading_line(k) for k in range(13)]
        check(loading, "no loading line was seen")
        for line in loading:
            check(any(reads_as(line, text) for text in expected), "loading line reads %r" % line)
        wait_for_lit_mesh(viewer, display)
        shot = display.settled_grab()
        check_overlay(shot, args.vertices)
        if not args.gltf:
            changed, lit = largest_pose_change(viewer, display, enough_share=0.3)
            log("pose change over %.1f s of animation: %d pixels of %d lit" % (POSE_PAUSE, changed, lit))
            check(changed > 0.3 * lit, "the imported gull does not move with the animation clock")
        end_with_click(viewer, display)
        check_stderr_lines(viewer, [])
    finally:
        viewer.kill()


def unpack_zip(path, into):
    """The zip's one top-level folder, unpacked."""
    with zipfile.ZipFile(path) as archive:
        tops = {name.split("/")[0] for name in archive.namelist()}
        check(len(tops) == 1, "the zip does not hold one folder: %r" % sorted(tops))
        archive.extractall(into)
    return os.path.join(into, tops.pop())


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
    "zip": (scenario_zip, True),
    "interrupt": (scenario_interrupt, False),
    "windowed": (scenario_windowed, "title bars"),
    "fifo-texture": (scenario_fifo_texture, False),
    "fifo-texture-sigterm": (scenario_fifo_texture_sigterm, False),
    "empty-keyframes": (scenario_empty_keyframes, False),
    "keyframe-message": (scenario_keyframe_message, False),
    "no-morvane-message": (scenario_no_morvane_message, False),
    "gltf": (scenario_gltf, True),
}
# The scenarios of the Windows build under Wine (--wine-prefix).
WINE_SCENARIOS = {"run", "no-morvane", "missing-keyframe", "corrupt-keyframe", "corrupt-first-keyframe", "zip",
                  "interrupt"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--bin", required=True, help="the build's program folder")
    parser.add_argument("--build", help="the build tree, for the installed scenario")
    parser.add_argument("--screenshot", help="save a screenshot of the running viewer here")
    parser.add_argument("--wine-prefix", help="run the Windows build's Velorin.exe under Wine in this prefix")
    parser.add_argument("--zip", help="the Windows zip, for the zip scenario")
    parser.add_argument("--gltf", help="the glTF file of the gltf scenario (default: the gull, exported)")
    parser.add_argument("--vertices", type=int, help="the vertex count the gltf scenario's overlay shows")
    args = parser.parse_args()
    args.wine = None
    if args.gltf and not os.path.exists(args.gltf):
        log("SKIP %s: no %s (its maker was skipped)" % (args.scenario, args.gltf))
        return 77

    work = tempfile.mkdtemp(prefix="velorin-e2e-")
    display = None
    try:
        folder = os.path.join(work, "bin")
        if args.wine_prefix:
            check(args.scenario in WINE_SCENARIOS, "the %s scenario is the Linux viewer's" % args.scenario)
            args.wine = Wine(args.wine_prefix)
            global ocr_merges_slash_v, loading_separator, FRAMES_CPU, LOADING_CPU
            ocr_merges_slash_v = True
            loading_separator = "\\"
            # Under Wine every message goes through the wineserver, a process of its
            # own whose CPU time the viewer's does not count: on a busy machine the
            # viewer can spin through many passes before a click reaches it. And
            # Direct3D's threads wait for each other spinning (the program for its
            # drawing thread, that one for work), so CPU time passes with no frame.
            FRAMES_CPU *= 4
            LOADING_CPU *= 2
        else:
            check(args.scenario != "zip", "the zip scenario is the Windows build's (--wine-prefix)")
        if args.scenario == "zip":
            check(args.zip, "the zip scenario needs --zip")
            folder = unpack_zip(args.zip, work)
        elif args.scenario == "installed":
            check(args.build, "the installed scenario needs --build")
            folder = os.path.join(work, "prefix")
            subprocess.run(["cmake", "--install", args.build, "--prefix", folder], check=True,
                           stdout=subprocess.DEVNULL)
        elif args.scenario == "no-morvane":
            copy_program(args.bin, folder, with_library=False)
            if not args.wine:  # the Windows binding looks in the program's folder only
                known = subprocess.run(["/sbin/ldconfig", "-p"], capture_output=True, text=True).stdout
                check("libMorvane" not in known, "libMorvane.so is installed in the system's library path")
            for name in os.listdir(folder):
                check(not is_library(name), "the copy still holds " + name)
        else:
            copy_program(args.bin, folder)
        if args.scenario == "keyframes":
            # The set moves out of the program's folder.
            sets = os.path.join(work, "sets", "gull")
            os.makedirs(sets)
            for name in os.listdir(folder):
                if name != "Velorin" and not name.startswith("libMorvane"):
                    shutil.move(os.path.join(folder, name), sets)
        if args.scenario == "missing-keyframe":
            os.remove(os.path.join(folder, "Vostrane_lores_05.x"))
        broken = {"corrupt-keyframe": "Vostrane_lores_05.x", "corrupt-first-keyframe": "Vostrane_lores_00.x"}
        if args.scenario in broken:
            with open(os.path.join(folder, broken[args.scenario]), "wb") as f:
                f.write(b"xof 0303txt 0032\nMesh { 99999999; 1.0; 2.0;;; garbage \x00\xff")
        run, window_manager = SCENARIOS[args.scenario]
        if args.wine:
            # Always a desktop, as Windows has, at 16 bits: the device's 640 x 480 x 16 mode is
            # the screen's own. On a bare X server Wine waits a second or two for a window
            # manager when the hidden window is unmapped.
            display = Display(window_manager=True, depth=16)
        elif window_manager == "title bars":
            # A larger screen than the viewer's, so that its window does not merely fill it.
            display = Display(window_manager=True, title_bars=True, screen=(1024, 768))
        elif window_manager is not None:
            display = Display(window_manager=window_manager)
        run(folder, display, args)
        log("PASS " + args.scenario)
        return 0
    except Failed as failure:
        log("FAIL %s: %s" % (args.scenario, failure))
        return 1
    finally:
        if args.wine:
            args.wine.close()
        if display:
            display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

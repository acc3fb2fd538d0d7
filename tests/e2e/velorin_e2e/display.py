"""A private X server (Xvfb) with or without a window manager: screenshots of
the screen or of a window, its windows' properties, keys and clicks."""

import os
import re
import subprocess
import time

from . import budgets
from .checks import Failed, check
from .image import parse_ppm, parse_xwd
from .picture import HEIGHT, SCREEN_CENTRE, WIDTH
from .tools_env import TOOLS_ENV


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
            check(time.monotonic() - started < budgets.STALL_SECONDS, "the window manager did not start")
            time.sleep(0.05)

    def close(self):
        for process in (self.manager, self.process):
            if process:
                process.terminate()
                process.wait(timeout=budgets.STALL_SECONDS)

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

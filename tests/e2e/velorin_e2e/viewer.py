"""The viewer as a process: started kept stopped, run in slices of its own CPU
time (the clock every wait of a scenario goes by), its standard error read
back; and runs of it that are expected to end by themselves."""

import ctypes
import os
import re
import signal
import subprocess
import tempfile
import time

from . import budgets
from .checks import Failed, check, log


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
                check(time.monotonic() - progressed < budgets.STALL_SECONDS,
                      "the viewer got no CPU time for %d s" % budgets.STALL_SECONDS)
                time.sleep(0.001)
        finally:
            self.pause()

    def kill(self):
        if self.running():
            self.resume()
            self.process.kill()
            self.process.wait()


class LoggedViewer(Viewer):
    """A Viewer whose standard error goes to a file, for
    the lines it says about what it could not load."""

    def __init__(self, folder, display, args=(), wine=None):
        self.log_file = tempfile.TemporaryFile()
        super().__init__(folder, display, args=args, wine=wine, stderr=self.log_file)

    def stderr_lines(self):
        self.log_file.seek(0)
        return self.log_file.read().decode(errors="replace").splitlines()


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


def run_without_window(program, args, env, seconds=budgets.STALL_SECONDS):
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


def check_stderr_lines(viewer, expected):
    """Each line of the viewer's standard error matches the next pattern of `expected`, and no line is left over."""
    lines = viewer.stderr_lines()
    log("standard error: %r" % lines)
    check(len(lines) == len(expected), "%d lines on standard error, not %d: %r" % (len(lines), len(expected), lines))
    for line, pattern in zip(lines, expected):
        check(re.fullmatch(pattern, line), "standard error line %r does not match %r" % (line, pattern))

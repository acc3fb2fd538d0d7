#!/usr/bin/env python3
"""A measurement, not a test (ctest does not run it): what SIGKILLs at random
moments of keyframe-gen runs leave beside the folder, and what one clean run
after them leaves. The folder starts with the gull's set, a file of the user's
and two subfolders of the user's; each round starts keyframe-gen FOLDER,
kills it after a random part of a clean run's time, and waits for it.

Prints, after the kills and after the clean run: the staging folders (and
other keyframe-gen entries) beside the folder, their bytes, and which of the
user's entries are missing from the folder.

usage: kill_loop.py KEYFRAME-GEN KILLS [SEED]
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

GEN = os.path.abspath(sys.argv[1])
KILLS = int(sys.argv[2])
random.seed(int(sys.argv[3]) if len(sys.argv) > 3 else 1)

USER = {"notes.txt": b"mine\n", os.path.join("sub", "deeper", "file"): b"deep\n" * 1000,
        os.path.join("sub2", "file"): b"two\n"}


def left_beside(work):
    names = [n for n in os.listdir(work) if ".keyframe-gen-" in n]
    size = 0
    for n in names:
        path = os.path.join(work, n)
        if os.path.isdir(path) and not os.path.islink(path):
            for root, _, files in os.walk(path):
                size += sum(os.lstat(os.path.join(root, f)).st_size for f in files)
        else:
            size += os.lstat(path).st_size
    return names, size


def missing(out):
    gone = []
    for name, data in USER.items():
        path = os.path.join(out, name)
        try:
            with open(path, "rb") as f:
                if f.read() != data:
                    gone.append(name + " (changed)")
        except OSError:
            gone.append(name)
    return gone


def show(when, work, out):
    names, size = left_beside(work)
    folders = sum(1 for n in names if os.path.isdir(os.path.join(work, n)))
    print("%-22s %4d entries beside (%d folders), %10d bytes; user entries missing from the folder: %s"
          % (when, len(names), folders, size, ", ".join(missing(out)) or "none"))


def main():
    work = tempfile.mkdtemp(prefix="keyframe-kill-loop-")
    out = os.path.join(work, "out")
    try:
        subprocess.run([GEN, out], check=True)
        for name, data in USER.items():
            os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)
        runs = []
        for _ in range(3):
            start = time.monotonic()
            subprocess.run([GEN, out], check=True)
            runs.append(time.monotonic() - start)
        span = sum(runs) / len(runs)
        print("keyframe-gen %s: a clean run takes %.1f ms; %d kills at random moments of up to %.1f ms"
              % (GEN, span * 1000, KILLS, span * 1200))
        for _ in range(KILLS):
            p = subprocess.Popen([GEN, out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(random.uniform(0, span * 1.2))
            p.send_signal(signal.SIGKILL)
            p.wait()
        show("after %d kills:" % KILLS, work, out)
        p = subprocess.run([GEN, out], capture_output=True, text=True)
        print("the clean run: exit status %d%s" % (p.returncode, (", stderr: " + p.stderr.strip()[:300]) if p.stderr else ""))
        show("after the clean run:", work, out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

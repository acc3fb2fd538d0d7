#!/usr/bin/env python3
"""What keyframe-gen leaves on disk, as a user meets it: a set goes into its
folder whole or not at all, also with two writers at once; a second writer
waits for the first; a run puts back what killed runs left beside the folder;
--to-gltf writes only over a regular file that is not one of its own inputs.

usage: output_files.py KEYFRAME-GEN
"""
import fcntl
import os
import selectors
import shutil
import stat
import subprocess
import sys
import tempfile

GEN = os.path.abspath(sys.argv[1])
FRAMES = ["Vostrane_lores_%02d.x" % k for k in range(13)]
TIMEOUT = 120

failures = []


def report(name, problems, detail=""):
    print("%s %s" % ("FAIL" if problems else "ok  ", name))
    for p in problems:
        print("      " + p)
    if problems and detail:
        print("      " + detail)
    if problems:
        failures.append(name)


def run(args, cwd):
    p = subprocess.run([GEN] + args, cwd=cwd, capture_output=True, text=True, timeout=TIMEOUT)
    return p.returncode, p.stdout, p.stderr


def files_in(folder):
    """{name: bytes} of the regular files in a folder."""
    out = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


def hidden_beside(folder):
    parent = os.path.dirname(os.path.abspath(folder))
    stem = "." + os.path.basename(os.path.abspath(folder)) + ".keyframe-gen-"
    return [n for n in os.listdir(parent) if n.startswith(stem)]


def entry_state(path):
    s = os.lstat(path)
    return (s.st_ino, stat.S_IFMT(s.st_mode), s.st_size, s.st_rdev)


def one_whole_set(folder, sets):
    """None when the key frames and textures of one of `sets` are all in `folder`, byte for byte."""
    now = files_in(folder)
    for expected in sets:
        if all(now.get(name) == data for name, data in expected.items()):
            return None
    names = sorted(set().union(*sets))
    mixed = ["%s:%s" % (name, "".join(str(i) for i, s in enumerate(sets) if now.get(name) == s.get(name)) or "-")
             for name in names]
    return "not one whole set (file:the sets it matches) %s" % " ".join(mixed)


def export_refusals(work):
    """--to-gltf over what is not a regular file, or over one of its inputs: refused, left as it was.
    Each case in a folder of its own, with a fresh copy of the set."""
    cases = [
        ("a FIFO", "fifo", "FIFO"),
        ("a folder", "folder", "folder"),
        ("the set's folder", "set", "folder"),
        ("a key frame of the set", os.path.join("set", FRAMES[0]), "one of the files it would be made from"),
        ("the set's texture", os.path.join("set", "Vostrane_plumage.bmp"), "one of the files it would be made from"),
        ("a key frame under another name (a hard link)", "alias.x", "one of the files it would be made from"),
        ("a key frame through a linked folder", os.path.join("setlink", FRAMES[7]),
         "one of the files it would be made from"),
        ("a symbolic link (not written through)", "link.glb", "symbolic link"),
        ("a symbolic link to a key frame", "framelink", "one of the files it would be made from"),
        # As root the fault replaced /dev/null itself; its twin here shows the same without touching it.
        ("a character device (/dev/null's twin)", "null", "character device"),
    ]
    for i, (name, out, says) in enumerate(cases):
        case = os.path.join(work, "export-%d" % i)
        os.mkdir(case)
        s = os.path.join(case, "set")
        shutil.copytree(os.path.join(work, "set"), s)
        at = lambda entry: os.path.join(case, entry)
        os.mkfifo(at("fifo"))
        os.mkdir(at("folder"))
        os.link(os.path.join(s, FRAMES[3]), at("alias.x"))
        os.symlink("set", at("setlink"))
        with open(at("target.glb"), "w") as f:
            f.write("target")
        os.symlink("target.glb", at("link.glb"))
        os.symlink(os.path.join("set", FRAMES[0]), at("framelink"))
        if out == "null":
            try:
                os.mknod(at("null"), 0o666 | stat.S_IFCHR, os.makedev(1, 3))
            except PermissionError:
                out = "/dev/null"  # not root: the real one, which this user cannot replace anyway
        before = files_in(s)
        was = entry_state(os.path.join(case, out))
        code, stdout, stderr = run(["--to-gltf", "set", out], case)
        problems = []
        if code != 1:
            problems.append("exit status %d, expected 1" % code)
        if says not in stderr:
            problems.append("standard error does not say %r" % says)
        if stdout:
            problems.append("standard output is not empty")
        if entry_state(os.path.join(case, out)) != was:
            problems.append("%s was replaced" % out)
        if files_in(s) != before:
            problems.append("the set changed")
        with open(at("target.glb")) as f:
            if f.read() != "target":
                problems.append("a link's target changed")
        left = [n for n in os.listdir(case) if n.startswith(".")]
        if left:
            problems.append("left %r" % left)
        report("--to-gltf refuses " + name, problems, "stderr: %r" % stderr[:300])


def folder_in_place(work, gull):
    """A folder where frame 05 goes: refused before anything changes (the old writer renamed 00-04 first)."""
    out = os.path.join(work, "blocked-set")
    shutil.copytree(os.path.join(work, "imported"), out)
    old = files_in(out)
    os.remove(os.path.join(out, FRAMES[5]))
    del old[FRAMES[5]]
    os.makedirs(os.path.join(out, FRAMES[5], "inside"))
    code, stdout, stderr = run([out], work)
    problems = []
    if code != 1:
        problems.append("exit status %d, expected 1" % code)
    if FRAMES[5] not in stderr or "a folder" not in stderr:
        problems.append("standard error does not name the folder in the way")
    if files_in(out) != old:
        changed = sorted(n for n in old if files_in(out).get(n) != old[n])
        problems.append("the old set changed: %r" % changed)
    if hidden_beside(out):
        problems.append("left %r" % hidden_beside(out))
    report("a folder in the place of frame 05: nothing written", problems, "stderr: %r" % stderr[:300])


def keeps_others(work, gull):
    out = os.path.join(work, "kept")
    shutil.copytree(os.path.join(work, "imported"), out)
    with open(os.path.join(out, "notes.txt"), "w") as f:
        f.write("mine")
    os.mkdir(os.path.join(out, "sub"))
    os.chmod(out, 0o750)
    code, stdout, stderr = run([out], work)
    problems = []
    if code != 0:
        problems.append("exit status %d" % code)
    now = files_in(out)
    if any(now.get(n) != d for n, d in gull.items()):
        problems.append("not the gull's set")
    if now.get("notes.txt") != b"mine" or not os.path.isdir(os.path.join(out, "sub")):
        problems.append("the folder's own files are gone")
    if stat.S_IMODE(os.stat(out).st_mode) != 0o750:
        problems.append("permissions %o, expected 750" % stat.S_IMODE(os.stat(out).st_mode))
    report("a set over another keeps the folder's own files and permissions", problems, "stderr: %r" % stderr[:300])


def puts_back_what_killed_runs_left(work, gull):
    """Staging folders that killed runs left beside the folder, as an earlier keyframe-gen left them
    (the folder's subfolder moved into one before its swap, no journal) and part way through the
    set's files: the next run puts the subfolder back, removes both and says so."""
    out = os.path.join(work, "left-behind")
    shutil.copytree(os.path.join(work, "imported"), out)
    moved = os.path.join(work, ".left-behind.keyframe-gen-Ab12Cd")
    os.makedirs(os.path.join(moved, "sub", "deeper"))
    with open(os.path.join(moved, "sub", "deeper", "file"), "w") as f:
        f.write("deep")
    for name, data in gull.items():
        with open(os.path.join(moved, name), "wb") as f:
            f.write(data)
    partial = os.path.join(work, ".left-behind.keyframe-gen-Xy34Zw")
    os.mkdir(partial)
    for name in FRAMES[:3]:
        with open(os.path.join(partial, name), "wb") as f:
            f.write(gull[name][:100])
    code, stdout, stderr = run([out], work)
    problems = []
    if code != 0:
        problems.append("exit status %d" % code)
    if stderr.count("left by a keyframe-gen that was killed") != 2:
        problems.append("standard error does not tell of both staging folders")
    if "put back into %s: sub" % out not in stderr:
        problems.append("standard error does not tell of the subfolder put back")
    now = files_in(out)
    if any(now.get(n) != d for n, d in gull.items()):
        problems.append("not the gull's set")
    try:
        with open(os.path.join(out, "sub", "deeper", "file")) as f:
            if f.read() != "deep":
                problems.append("the subfolder's file changed")
    except OSError as e:
        problems.append("the subfolder is not back: %s" % e)
    if hidden_beside(out):
        problems.append("left %r" % hidden_beside(out))
    report("a run puts back what killed runs left beside the folder", problems, "stderr: %r" % stderr[:600])


def waits_for_the_lock(work, gull):
    """A second writer waits while the lock is held, says so, changes nothing meanwhile, then writes."""
    out = os.path.join(work, "locked")
    shutil.copytree(os.path.join(work, "imported"), out)
    old = files_in(out)
    problems = []
    fd = os.open(work, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(fd, fcntl.LOCK_EX)
    p = subprocess.Popen([GEN, out], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        # The handshake: its line on standard error (a bound, not a wait for time to pass).
        sel = selectors.DefaultSelector()
        sel.register(p.stderr, selectors.EVENT_READ)
        line = p.stderr.readline().decode() if sel.select(timeout=60) else ""
        if "waiting for another keyframe-gen" not in line:
            problems.append("no word of waiting on standard error: %r" % line)
        if p.poll() is not None:
            problems.append("it did not wait: exit status %d" % p.returncode)
        if files_in(out) != old:
            problems.append("the set changed while the lock was held")
    finally:
        os.close(fd)
        try:
            stdout, stderr = p.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            p.kill()
            stdout, stderr = p.communicate()
    if p.returncode != 0:
        problems.append("exit status %d after the lock was released" % p.returncode)
    now = files_in(out)
    if any(now.get(n) != d for n, d in gull.items()):
        problems.append("not the gull's set after the lock was released")
    report("a second writer waits for the lock", problems, "stderr: %r" % stderr[:300])


def two_writers(work, gull, imported):
    """Two writers into one folder at once, fresh and over a set: both succeed, one whole set results."""
    out = os.path.join(work, "both")
    problems = []
    seen = [0, 0]
    rounds = 16
    for r in range(rounds):
        if r % 2 == 0 and os.path.exists(out):
            shutil.rmtree(out)
        a = subprocess.Popen([GEN, out], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        b = subprocess.Popen([GEN, "--from-gltf", "gull.glb", out], cwd=work, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        for name, p in (("keyframe-gen FOLDER", a), ("--from-gltf", b)):
            stdout, stderr = p.communicate(timeout=TIMEOUT)
            if p.returncode != 0:
                problems.append("round %d: %s exit status %d: %s" % (r, name, p.returncode, stderr.strip()[:200]))
            if "Success" in stderr:
                problems.append("round %d: %s says %r" % (r, name, stderr.strip()[:200]))
        problem = one_whole_set(out, [gull, imported]) if os.path.isdir(out) else "no folder"
        if problem:
            problems.append("round %d: %s" % (r, problem))
        else:
            now = files_in(out)
            seen[0 if all(now.get(n) == d for n, d in gull.items()) else 1] += 1
        if hidden_beside(out):
            problems.append("round %d: left %r" % (r, hidden_beside(out)))
    report("two writers at once, %d rounds: one whole set each time (gull %d, import %d)"
           % (rounds, seen[0], seen[1]), problems)


def main():
    work = tempfile.mkdtemp(prefix="keyframe-output-")
    try:
        for args in (["set"], ["--to-gltf", "set", "gull.glb"], ["--from-gltf", "gull.glb", "imported"]):
            code, stdout, stderr = run(args, work)
            if code != 0:
                print("FAIL setting up: keyframe-gen %s: %d %s" % (" ".join(args), code, stderr))
                return 1
        gull, imported = files_in(os.path.join(work, "set")), files_in(os.path.join(work, "imported"))
        export_refusals(work)
        folder_in_place(work, gull)
        keeps_others(work, gull)
        puts_back_what_killed_runs_left(work, gull)
        waits_for_the_lock(work, gull)
        two_writers(work, gull, imported)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d case(s) failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

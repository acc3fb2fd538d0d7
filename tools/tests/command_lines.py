#!/usr/bin/env python3
"""The command lines of keyframe-gen and keyframe-check as a user meets them:
exit statuses, what goes to standard output and what to standard error, and
that no option is ever taken for a folder or a file.

usage: command_lines.py KEYFRAME-GEN KEYFRAME-CHECK
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

GEN, CHECK = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
USAGE_GEN = r"(?m)^usage: keyframe-gen "
USAGE_CHECK = r"(?m)^usage: keyframe-check "
VERSION = r"\A%s \(Velorin\) \d+\.\d+\.\d+\n\Z"
VERDICT_FIT = r"\Akey-frame set: fit to play: 13 files, \d+ vertices each\n\Z"

failures = []

# Blender's exports of one animation (data/make_point_caches.py).
CACHE_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "cache")
MDD = os.path.join(CACHE_DATA, "ico.mdd")
OBJ = os.path.join(CACHE_DATA, "ico.obj")


def run(args, cwd):
    p = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def case(name, args, cwd, status, out=None, err=None, out_empty=False, err_empty=False, after=None):
    code, stdout, stderr = run(args, cwd)
    problems = []
    if code != status:
        problems.append("exit status %d, expected %d" % (code, status))
    if out is not None and not re.search(out, stdout):
        problems.append("standard output does not match %r" % out)
    if err is not None and not re.search(err, stderr):
        problems.append("standard error does not match %r" % err)
    if out_empty and stdout:
        problems.append("standard output is not empty")
    if err_empty and stderr:
        problems.append("standard error is not empty")
    if after is not None:
        problem = after()
        if problem:
            problems.append(problem)
    print("%s %s: %s" % ("FAIL" if problems else "ok  ", name, " ".join(args[1:])))
    for p in problems:
        print("      " + p)
    if problems:
        print("      stdout: %r\n      stderr: %r" % (stdout[:600], stderr[:600]))
        failures.append(name)


def no_entry(folder, *names):
    def check():
        made = [n for n in names if os.path.lexists(os.path.join(folder, n))]
        return "made %s" % made if made else None
    return check


def has_set(folder):
    def check():
        names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        expected = ["Vostrane_lores_%02d.x" % k for k in range(13)] + ["Vostrane_plumage.bmp"]
        return None if names == expected else "wrote %r" % names
    return check


def main():
    work = tempfile.mkdtemp(prefix="keyframe-command-lines-")
    try:
        gen = [
            ("help", ["--help"], 0, dict(out=USAGE_GEN, err_empty=True, after=no_entry(work, "--help"))),
            ("short help", ["-h"], 0, dict(out=USAGE_GEN, err_empty=True, after=no_entry(work, "-h"))),
            ("help beside a folder", ["made", "--help"], 0, dict(out=USAGE_GEN, after=no_entry(work, "made"))),
            ("version", ["--version"], 0, dict(out=VERSION % "keyframe-gen", err_empty=True)),
            ("unknown option", ["--bogus"], 2,
             dict(err=r"\Akeyframe-gen: unknown option --bogus\nusage: keyframe-gen ", out_empty=True,
                  after=no_entry(work, "--bogus"))),
            ("unknown short option", ["-x", "made"], 2,
             dict(err="unknown option -x\n", out_empty=True, after=no_entry(work, "-x", "made"))),
            ("option with a value", ["--help=me"], 2, dict(err=USAGE_GEN, out_empty=True)),
            ("no folder", [], 2, dict(err=USAGE_GEN, out_empty=True)),
            ("two folders", ["a", "b"], 2, dict(err=USAGE_GEN, out_empty=True, after=no_entry(work, "a", "b"))),
            ("a folder", ["set"], 0, dict(out_empty=True, err_empty=True, after=has_set(os.path.join(work, "set")))),
            ("a folder named like an option, after --", ["--", "--odd"], 0,
             dict(err_empty=True, after=has_set(os.path.join(work, "--odd")))),
            ("a folder that cannot be made", ["blocked/sub"], 1,
             dict(err=r"\Akeyframe-gen: .*blocked/sub.*cannot create", out_empty=True)),
            ("glTF export", ["--to-gltf", "set", "set.glb"], 0, dict(out=r"\Awrote set.glb \(\d+ bytes\)\n\Z", err_empty=True)),
            ("glTF export of a set that cannot play", ["--to-gltf", "nowhere", "x.glb"], 1,
             dict(err=r"\Akeyframe-gen: nowhere: not a key-frame set that the viewer can play", out_empty=True,
                  after=no_entry(work, "x.glb"))),
            ("glTF import of a file that is not there", ["--from-gltf", "nowhere.glb", "out"], 1,
             dict(err=r"\Akeyframe-gen: nowhere.glb: cannot open: No such file or directory\n\Z", out_empty=True,
                  after=no_entry(work, "out"))),
            ("glTF import with a mesh that is not a number", ["--from-gltf", "--mesh", "x", "set.glb", "out"], 2,
             dict(err=r"\Akeyframe-gen: --mesh takes a number from 0, not \"x\"\nusage: ", out_empty=True,
                  after=no_entry(work, "out"))),
            ("glTF import without its file", ["--from-gltf", "out"], 2, dict(err=USAGE_GEN, out_empty=True)),
            ("--animation without --from-gltf", ["--animation", "1", "out"], 2,
             dict(err=r"--mesh and --animation go with --from-gltf only", out_empty=True, after=no_entry(work, "out"))),
            ("glTF import of our export", ["--from-gltf", "set.glb", "--animation", "0", "again"], 0,
             dict(out=r"wrote 14 files into again\n\Z", err_empty=True)),
            ("--poses that is no count of poses", ["--from-gltf", "--poses", "1", "set.glb", "out"], 2,
             dict(err=r"\Akeyframe-gen: --poses takes \"all\" or a number of poses from 2 to 10000, not \"1\"\n"
                      r"usage: ", out_empty=True, after=no_entry(work, "out"))),
            ("--poses without --from-gltf", ["--poses", "all", "out"], 2,
             dict(err=r"--poses goes with --from-gltf or --from-cache only", out_empty=True, after=no_entry(work, "out"))),
            # The export keys every frame at its time of the 5 s cycle: 14 keys, then the texture and the manifest.
            ("glTF import of every key of our export", ["--from-gltf", "--poses", "all", "set.glb", "timed"], 0,
             dict(out=r"14 poses at their own times, from 0 to 5000 ms\nwrote 16 files into timed\n\Z",
                  err_empty=True)),
            ("point cache import", ["--from-cache", MDD, OBJ, "cached"], 0,
             dict(out=r"\A.*ico.mdd: MDD, 25 frames of 12 points, Z up turned to Y up; .*\nwrote 13 poses into cached\n\Z",
                  err_empty=True)),
            ("point cache import of every frame", ["--from-cache", "--poses", "all", MDD, OBJ, "every"], 0,
             dict(out=r"\nwrote 25 poses over 960 ms and keyframes.txt into every\n\Z", err_empty=True)),
            ("point cache of another mesh", ["--from-cache", MDD, "tri.obj", "other"], 1,
             dict(err=r"ico.mdd: has 12 points, but tri.obj has 3", out_empty=True, after=no_entry(work, "other"))),
            ("--fps without --from-cache", ["--fps", "30", "--from-gltf", "set.glb", "out"], 2,
             dict(err=r"--fps goes with --from-cache only", out_empty=True, after=no_entry(work, "out"))),
            ("--poses of one", ["--from-cache", "--poses", "1", MDD, OBJ, "out"], 2,
             dict(err=r"--poses takes \"all\" or a number of poses from 2 to 10000, not \"1\"", out_empty=True,
                  after=no_entry(work, "out"))),
        ]
        open(os.path.join(work, "blocked"), "w").close()
        with open(os.path.join(work, "tri.obj"), "w") as tri:
            tri.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
        for name, args, status, expect in gen:
            case("keyframe-gen " + name, [GEN] + args, work, status, **expect)

        broken = os.path.join(work, "broken")
        shutil.copytree(os.path.join(work, "set"), broken)
        os.remove(os.path.join(broken, "Vostrane_plumage.bmp"))
        one = os.path.join("set", "Vostrane_lores_00.x")
        check = [
            ("help", ["--help"], 0, dict(out=USAGE_CHECK, err_empty=True)),
            ("version", ["--version"], 0, dict(out=VERSION % "keyframe-check", err_empty=True)),
            ("unknown option", ["--bogus", "set"], 2,
             dict(err=r"\Akeyframe-check: unknown option --bogus\nusage: keyframe-check ", out_empty=True)),
            ("no files", [], 2, dict(err=USAGE_CHECK, out_empty=True)),
            ("a good set", ["set"], 0, dict(out=r"(?m)^key-frame set: fit to play: 13 files", err_empty=True)),
            ("a good set, quietly", ["--quiet", "set"], 0, dict(out=VERDICT_FIT, err_empty=True)),
            ("a set with times", ["timed"], 0,
             dict(out=r"(?m)^key-frame set: fit to play: 14 entries, 14 files, \d+ vertices each, a 5000 ms cycle\n\Z",
                  err_empty=True)),
            ("a set with times beside another operand", ["timed", "set"], 2,
             dict(err=r"\Akeyframe-check: timed holds keyframes.txt: a set with times is checked alone", out_empty=True)),
            ("a set without its texture", ["broken"], 1,
             dict(out=r"(?m)^key-frame set: not fit to play: 13 problem\(s\)\n\Z",
                  err=r"\Abroken/Vostrane_lores_00.x: error: material 0: texture \"Vostrane_plumage.bmp\" missing")),
            ("a set without its texture, quietly", ["-q", "broken"], 1,
             dict(out=r"\Akey-frame set: not fit to play: 13 problem\(s\)\n\Z", err_empty=True)),
            ("info on a good file", ["--info", one], 0, dict(out=r"\Aset/Vostrane_lores_00.x: \d+ vertices", err_empty=True)),
            ("info on a file without its texture", ["--info", os.path.join("broken", "Vostrane_lores_00.x")], 1,
             dict(out=r"texture \"Vostrane_plumage.bmp\" missing\n", err=r"\Abroken/Vostrane_lores_00.x: error: ")),
            ("info on a missing file", ["--info", "nowhere.x"], 1,
             dict(out_empty=True, err=r"\Anowhere.x: error: does not load: nowhere.x: cannot open")),
            ("info, quietly", ["--info", "--quiet", one], 2, dict(err=USAGE_CHECK, out_empty=True)),
            ("a set against its cache", ["--against", MDD, OBJ, "cached"], 0,
             dict(out=r"(?m)^cached: 13 poses against 25 frames of 22 vertices;.*\n  linear .*\n  Hermite .*\n"
                      r"  Catmull-Rom +largest \d\.\d+e-\d+  RMS \d\.\d+e-\d+\n\Z", err_empty=True)),
            ("a set of every frame against its cache", ["--against", MDD, OBJ, "every"], 0,
             dict(out=r"(?m)^every: 25 poses against 25 frames", err_empty=True)),
            ("another set against a cache", ["--against", MDD, OBJ, "set"], 1,
             dict(err=r"has \d+ vertices, the cache's mesh 22: not a set made from this cache", out_empty=True)),
            ("against without its set", ["--against", MDD, OBJ], 2,
             dict(err=r"\Akeyframe-check: --against takes CACHE BASE.obj DIR, got 2 operand\(s\)", out_empty=True)),
        ]
        for name, args, status, expect in check:
            case("keyframe-check " + name, [CHECK] + args, work, status, **expect)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d case(s) failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

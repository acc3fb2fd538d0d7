#!/usr/bin/env python3
"""scripts/viewer-packages.txt holds what scripts/run-viewer.sh needs: every file that the
`viewer` preset's configure requires (each REQUIRED find_package, pkg_check_modules and
find_* call of the tree, and the compilers and ninja) and every program of the script's run
without a display belongs to a package of that list, to one that a listed package depends on
(on this machine, through Depends and Pre-Depends), or to an Essential one. Also: run-viewer.sh
installs that list, and debian-packages.txt, which scripts/test.sh installs, holds all of it.

    check_viewer_packages.py --source DIR --work DIR --cmake CMAKE

Exits with 77 (skipped) without dpkg."""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

FINDS = {"find_package", "pkg_check_modules", "find_program", "find_library", "find_path", "find_file"}
# What the Find modules that the viewer's configure uses require: (cache variable, file in it),
# a header in the include folder that the module found, or "" for the file the variable names.
# (A config-mode package is found by its <Name>_DIR instead.)
MODULE_FILES = {
    "ZLIB": [("ZLIB_INCLUDE_DIR", "zlib.h"), ("ZLIB_LIBRARY_RELEASE", "")],
    "OpenGL": [("OPENGL_INCLUDE_DIR", "GL/gl.h"), ("OPENGL_opengl_LIBRARY", "")],
    "PkgConfig": [("PKG_CONFIG_EXECUTABLE", "")],
    "Threads": [],
}
# Where Debian's packages put the programs (not /usr/local).
SYSTEM_PATH = "/usr/bin:/bin:/usr/sbin:/sbin"
# The programs that run-viewer.sh runs where there is no display.
SCRIPT_PROGRAMS = ["Xvfb", "matchbox-window-manager", "xprop", "xwd", "convert", "xdotool"]


def package_list(path):
    lines = (line.strip() for line in open(path, encoding="utf-8"))
    return [line for line in lines if line and not line.startswith("#")]


def installed_packages():
    """name -> (essential, provides, depends) of every installed package."""
    listing = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Abbrev}\t${Package}\t${Essential}\t${Provides}\t"
                              "${Depends}, ${Pre-Depends}\n"], capture_output=True, text=True, check=True).stdout
    packages = {}
    for line in listing.splitlines():
        status, name, essential, provides, depends = line.split("\t")
        if not status.startswith("ii"):
            continue
        names = lambda field: {re.sub(r"[:\s(].*", "", item.strip()) for item in re.split(r"[,|]", field)} - {""}
        old = packages.get(name, (False, set(), set()))
        packages[name] = (old[0] or essential == "yes", old[1] | names(provides), old[2] | names(depends))
    return packages


def closure(roots, packages):
    """The packages of roots and all that they depend on (every alternative, every provider)."""
    providers = {}
    for name, (_, provides, _) in packages.items():
        for virtual in provides:
            providers.setdefault(virtual, set()).add(name)
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        for real in {name} | providers.get(name, set()):
            if real not in seen:
                seen.add(real)
                todo.extend(packages.get(real, (False, set(), set()))[2])
    return seen


def owners(path):
    """The packages that own path (or, for a link, the file it ends at)."""
    candidates = [path, os.path.realpath(path)]
    # Since the merge of /usr, a package's /bin/gzip is found as /usr/bin/gzip.
    candidates += [re.sub(r"^/usr/", "/", c) for c in candidates if re.match(r"/usr/(s?bin|lib)/", c)]
    for candidate in candidates:
        found = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if found.returncode == 0:
            line = found.stdout.splitlines()[0]
            return {name.strip().split(":")[0] for name in line.rsplit(": ", 1)[0].split(",")}
    return set()


def required_files(options, problems):
    """(what, file) for every file that the viewer preset's configure requires."""
    build = os.path.join(options.work, "build-viewer")
    trace = os.path.join(options.work, "trace.json")
    shutil.rmtree(build, ignore_errors=True)
    os.makedirs(options.work, exist_ok=True)
    configure = subprocess.run([options.cmake, "-S", options.source, "--preset", "viewer", "-B", build,
                                "--trace-expand", "--trace-format=json-v1", "--trace-redirect=" + trace],
                               capture_output=True, text=True)
    if configure.returncode != 0:
        problems.append("the viewer preset does not configure:\n" + configure.stdout + configure.stderr)
        return []
    cache = {}
    for line in open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8"):
        match = re.match(r"([^#/:][^:]*):([A-Z]+)=(.*)", line.rstrip("\n"))
        if match:
            cache[match.group(1)] = match.group(3)
    files = [(name, cache[name]) for name in ("CMAKE_C_COMPILER", "CMAKE_CXX_COMPILER", "CMAKE_MAKE_PROGRAM")]
    source = os.path.realpath(options.source) + os.sep
    for line in open(trace, encoding="utf-8"):
        call = json.loads(line)
        if call.get("cmd", "").lower() not in FINDS or not call["file"].startswith(source):
            continue
        args = call["args"]
        if "REQUIRED" not in args:
            continue
        where = "%s(%s) in %s" % (call["cmd"], " ".join(args), call["file"][len(source):])
        command = call["cmd"].lower()
        if command == "pkg_check_modules":
            for module in args[1:]:
                if module not in ("REQUIRED", "QUIET", "IMPORTED_TARGET", "GLOBAL", "NO_CMAKE_PATH",
                                  "NO_CMAKE_ENVIRONMENT_PATH"):
                    pc = subprocess.run(["pkg-config", "--path", module], capture_output=True, text=True)
                    files.append((where, pc.stdout.strip()))
        elif command == "find_package":
            name = args[0]
            if cache.get(name + "_DIR", "").endswith("NOTFOUND") or name + "_DIR" not in cache:
                if name not in MODULE_FILES:
                    problems.append("%s: this test does not know what Find%s.cmake requires (MODULE_FILES)"
                                    % (where, name))
                files += [(where, os.path.join(cache.get(variable, ""), inside) if inside else cache.get(variable, ""))
                          for variable, inside in MODULE_FILES.get(name, [])]
            else:
                folder = cache[name + "_DIR"]
                configs = [f for f in (name + "Config.cmake", name.lower() + "-config.cmake")
                           if os.path.exists(os.path.join(folder, f))]
                files.append((where, os.path.join(folder, configs[0]) if configs else folder))
        else:
            files.append((where, cache.get(args[0], "")))
    return files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cmake", required=True)
    options = parser.parse_args()
    if not shutil.which("dpkg-query"):
        print("SKIP: no dpkg-query (not a Debian system)")
        return 77
    scripts = os.path.join(options.source, "scripts")
    viewer_list = package_list(os.path.join(scripts, "viewer-packages.txt"))
    problems = []

    script = open(os.path.join(scripts, "run-viewer.sh"), encoding="utf-8").read()
    if not re.search(r"^scripts/setup-debian\.sh scripts/viewer-packages\.txt$", script, re.M):
        problems.append("run-viewer.sh does not install scripts/viewer-packages.txt")
    everything = set(package_list(os.path.join(scripts, "debian-packages.txt")))
    for name in viewer_list:
        if name not in everything:
            problems.append("%s is in viewer-packages.txt but not in debian-packages.txt" % name)

    packages = installed_packages()
    allowed = closure(viewer_list, packages) | {name for name, (essential, _, _) in packages.items() if essential}
    needed = required_files(options, problems)
    for program in SCRIPT_PROGRAMS:
        if not re.search(r"(^|[\s|(])%s\s" % re.escape(program), script, re.M):
            problems.append("run-viewer.sh no longer runs %s: update SCRIPT_PROGRAMS" % program)
        needed.append(("run-viewer.sh runs " + program, shutil.which(program, path=SYSTEM_PATH) or ""))
    for what, path in needed:
        if not path or path.endswith("NOTFOUND") or not os.path.exists(path):
            problems.append("%s: nothing found on this machine (%r)" % (what, path))
            continue
        owner = owners(path)
        if not owner:
            problems.append("%s: %s belongs to no package" % (what, path))
        elif not owner & allowed:
            problems.append("%s: %s comes from %s, which viewer-packages.txt does not bring"
                            % (what, path, " ".join(sorted(owner))))
        else:
            print("%s: %s (%s)" % (what, path, " ".join(sorted(owner & allowed))))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

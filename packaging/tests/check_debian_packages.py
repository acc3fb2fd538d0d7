#!/usr/bin/env python3
"""Builds the Debian packages as a user would and checks them.

    check_debian_packages.py --source DIR --work DIR --readme-example DIR [--werror ON|OFF]

Configures the package preset into WORK, builds it and runs cpack. Then, for
libmorvane1, libmorvane-dev, velorin and python3-morvane: the control fields and
the exact file lists (dpkg-deb -I / -c), the run paths, that the dependencies
name the package of every library the programs need, lintian without errors or
warnings, and an install with dpkg into a throwaway root that starts from this
system's package database: there the files and links resolve, the installed
tools run, the README example builds against the installed development package,
the Python module blends through the installed libMorvane.so.1, and purging
leaves nothing behind.
"""

import argparse
import ctypes
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The header's version; the library file is named after it.
VERSION = "1.1.0"
ARCH = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
MULTIARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True, text=True,
                           check=True).stdout.strip()
LIB = "usr/lib/" + MULTIARCH
# Each export and the version that brought it (the symbols file's minimal version).
EXPORTS_SINCE = {"AnimateKeyFramesLinear": "1.0.0", "AnimateKeyFramesHermite": "1.0.0",
                 "AnimateKeyFramesCatmullRom": "1.0.0", "AnimateKeyFramesLinearEx": "1.0.0",
                 "AnimateKeyFramesHermiteEx": "1.0.0", "AnimateKeyFramesCatmullRomEx": "1.0.0",
                 "AnimateFloatsLinear": "1.1.0", "AnimateFloatsHermite": "1.1.0", "AnimateFloatsCatmullRom": "1.1.0"}
EXPORTS = sorted(EXPORTS_SINCE)
DATA = ["Vostrane_lores_%02d.x" % k for k in range(13)] + ["Vostrane_plumage.bmp"]
PYTHON_MODULE = "usr/lib/python3/dist-packages/morvane/"
# Debian's python3, which has numpy where python3-numpy is installed (not the first python3 on PATH).
SYSTEM_PYTHON = "/usr/bin/python3"


def docs(package):
    return {"usr/share/doc/%s/copyright" % package: None, "usr/share/doc/%s/changelog.gz" % package: None}


# Every file of each package: path -> link target (None for a regular file).
EXPECTED = {
    "libmorvane1": {
        LIB + "/libMorvane.so." + VERSION: None,
        LIB + "/libMorvane.so.1": "libMorvane.so." + VERSION,
        **docs("libmorvane1"),
    },
    "libmorvane-dev": {
        "usr/include/morvane.h": None,
        "usr/include/morvane_split.hpp": None,
        LIB + "/libMorvane.so": "libMorvane.so.1",
        LIB + "/pkgconfig/morvane.pc": None,
        LIB + "/cmake/Morvane/MorvaneConfig.cmake": None,
        LIB + "/cmake/Morvane/MorvaneConfigVersion.cmake": None,
        LIB + "/cmake/Morvane/MorvaneTargets.cmake": None,
        LIB + "/cmake/Morvane/MorvaneTargets-relwithdebinfo.cmake": None,
        **docs("libmorvane-dev"),
    },
    "velorin": {
        "usr/bin/velorin": None,
        "usr/bin/keyframe-gen": None,
        "usr/bin/keyframe-check": None,
        "usr/lib/velorin/Velorin": None,
        "usr/lib/velorin/libMorvane.so": "../%s/libMorvane.so.1" % MULTIARCH,
        **{"usr/share/velorin/" + name: None for name in DATA},
        **{"usr/share/man/man1/%s.1.gz" % p: None for p in ("velorin", "keyframe-gen", "keyframe-check")},
        **docs("velorin"),
    },
    # The module alone: it loads the system's libMorvane.so.1 by name.
    "python3-morvane": {
        **{PYTHON_MODULE + name: None for name in ("__init__.py", "_binding.py", "_checks.py", "_version.py",
                                                   "py.typed")},
        **docs("python3-morvane"),
    },
}
SECTIONS = {"libmorvane1": "libs", "libmorvane-dev": "libdevel", "velorin": "graphics", "python3-morvane": "python"}
# The Python module is the same on every architecture.
ARCHITECTURES = {"python3-morvane": "all"}
EXECUTABLES = {"usr/bin/velorin", "usr/bin/keyframe-gen", "usr/bin/keyframe-check", "usr/lib/velorin/Velorin"}
# Run paths: only the viewer has one, its own folder, where it loads libMorvane.so from.
RUNPATHS = {"usr/lib/velorin/Velorin": "$ORIGIN"}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return condition


def run(*command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise SystemExit("%s failed (%d):\n%s%s" % (" ".join(command), result.returncode, result.stdout,
                                                     result.stderr))
    return result.stdout


def build_packages(args):
    build, out = os.path.join(args.work, "build"), os.path.join(args.work, "packages")
    configure = ["cmake", "-S", args.source, "--preset", "package", "-B", build]
    if args.werror:
        configure.append("-DVELORIN_WERROR=" + args.werror)
    run(*configure)
    run("cmake", "--build", build)
    run("cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out)
    return {name: os.path.join(out, "%s_%s_%s.deb" % (name, VERSION, ARCHITECTURES.get(name, ARCH)))
            for name in EXPECTED}


def fields(deb):
    text = run("dpkg-deb", "-f", deb)
    return dict(re.findall(r"^([A-Za-z-]+): (.*)$", text, re.M))


def depends_names(value):
    return {re.match(r"\s*([a-z0-9.+-]+)", part).group(1) for part in value.split(",") if part.strip()}


def check_control(name, deb):
    f = fields(deb)
    check(f.get("Package") == name and f.get("Version") == VERSION
          and f.get("Architecture") == ARCHITECTURES.get(name, ARCH),
          "%s: name, version or architecture: %r" % (name, f))
    check(f.get("Section") == SECTIONS[name], "%s: section %r" % (name, f.get("Section")))
    check(re.fullmatch(r".+ <[^@ ]+@[^@ ]+>", f.get("Maintainer", "")), "%s: maintainer %r" % (name, f))
    depends = f.get("Depends", "")
    wanted = {"libmorvane-dev": ["libmorvane1 (= %s)" % VERSION], "velorin": ["libmorvane1 (>= %s)" % VERSION],
              "libmorvane1": ["libc6 (>= "],
              # The library of the same upstream version, kept across binNMUs (an arch:all package).
              "python3-morvane": ["libmorvane1 (>= %s), libmorvane1 (<< %s.1~)" % (VERSION, VERSION),
                                  "python3", "python3-numpy"]}[name]
    for part in wanted:
        check(part in depends, "%s: Depends %r lacks %r" % (name, depends, part))
    check(not any(n.endswith("-dev") for n in depends_names(depends) if name != "libmorvane-dev"),
          "%s depends on a development package: %r" % (name, depends))
    return depends


def check_contents(name, deb):
    listing = run("dpkg-deb", "-c", deb)
    found = {}
    for line in listing.splitlines():
        mode, owner = line.split()[0], line.split()[1]
        path = line.split(" ./", 1)[1]
        target = None
        if " -> " in path:
            path, target = path.split(" -> ")
        if not path or path.endswith("/"):
            check(mode == "drwxr-xr-x", "%s: folder %s has mode %s" % (name, path, mode))
            continue
        found[path] = target
        check(owner == "root/root", "%s: %s belongs to %s" % (name, path, owner))
        if target is None:
            wanted = "-rwxr-xr-x" if path in EXECUTABLES else "-rw-r--r--"
            check(mode == wanted, "%s: %s has mode %s, not %s" % (name, path, mode, wanted))
    for path in sorted(set(found) | set(EXPECTED[name])):
        check(path in found, "%s lacks %s" % (name, path))
        check(path in EXPECTED[name], "%s holds an unexpected %s" % (name, path))
        if path in found and path in EXPECTED[name]:
            check(found[path] == EXPECTED[name][path],
                  "%s: %s points to %r, not %r" % (name, path, found[path], EXPECTED[name][path]))


def control_file(deb, member):
    with tempfile.TemporaryDirectory() as folder:
        run("dpkg-deb", "-e", deb, folder)
        path = os.path.join(folder, member)
        return open(path).read() if os.path.exists(path) else None


def check_library_control(deb, unpacked):
    library = os.path.join(unpacked, LIB, "libMorvane.so." + VERSION)
    dynamic = run("readelf", "-dW", library)
    check("Library soname: [libMorvane.so.1]" in dynamic, "libMorvane.so.%s has another SONAME" % VERSION)
    symbols = run("readelf", "--dyn-syms", "-W", library)
    exported = sorted(set(re.findall(r"FUNC\s+GLOBAL\s+DEFAULT\s+\d+\s+(\w+)", symbols)))
    check(exported == sorted(EXPORTS), "libMorvane exports %r" % exported)
    listed = control_file(deb, "symbols") or ""
    check(listed.startswith("libMorvane.so.1 libmorvane1 #MINVER#\n"), "symbols file header: %r" % listed)
    check(dict(re.findall(r"^ (\w+)@Base (\S+)$", listed, re.M)) == EXPORTS_SINCE,
          "the symbols file does not list exactly the exports, each with the version that brought it:\n" + listed)
    check((control_file(deb, "shlibs") or "").strip() == "libMorvane 1 libmorvane1 (>= %s)" % VERSION,
          "shlibs file: %r" % control_file(deb, "shlibs"))
    check((control_file(deb, "triggers") or "").strip() == "activate-noawait ldconfig",
          "libmorvane1 does not activate the ldconfig trigger")
    for script in ("preinst", "postinst", "prerm", "postrm"):
        check(control_file(deb, script) is None, "libmorvane1 has a %s script" % script)


def check_python_control(deb):
    """Byte code as Debian's Python packages have it: compiled after install, removed before removal."""
    postinst, prerm = control_file(deb, "postinst") or "", control_file(deb, "prerm") or ""
    check("\tpy3compile -p python3-morvane\n" in postinst, "python3-morvane's postinst:\n" + postinst)
    check("\tpy3clean -p python3-morvane\n" in prerm, "python3-morvane's prerm:\n" + prerm)
    for script in ("preinst", "postrm"):
        check(control_file(deb, script) is None, "python3-morvane has a %s script" % script)


def host_package_of(soname):
    """The package of this system that provides a library of this architecture, as the loader finds it."""
    cache = run("/sbin/ldconfig", "-p")
    paths = [p for p in re.findall(r"^\s*%s \([^)]*\) => (\S+)$" % re.escape(soname), cache, re.M)
             if "/%s/" % MULTIARCH in p]
    for path in paths[:1] + [os.path.realpath(p) for p in paths[:1]]:
        owner = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True)
        if owner.returncode == 0:
            return owner.stdout.split(":")[0]
    return None


def check_binaries(name, unpacked, depends):
    """Run paths, and a dependency on the package of every library the ELF files need."""
    declared = depends_names(depends)
    for path in EXPECTED[name]:
        full = os.path.join(unpacked, path)
        if os.path.islink(full) or not open(full, "rb").read(4) == b"\x7fELF":
            continue
        dynamic = run("readelf", "-dW", full)
        runpaths = re.findall(r"\((?:RUNPATH|RPATH)\).*\[(.*)\]", dynamic)
        check(runpaths == ([RUNPATHS[path]] if path in RUNPATHS else []),
              "%s: %s has run path %r" % (name, path, runpaths))
        for soname in re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic):
            package = host_package_of(soname)
            check(package in declared, "%s: %s needs %s (package %s), which Depends does not name"
                  % (name, path, soname, package))


def check_changelog(unpacked):
    with gzip.open(os.path.join(unpacked, "usr/share/doc/velorin/changelog.gz"), "rt") as f:
        changelog = f.read()
    check(changelog.startswith("velorin (%s) " % VERSION), "the changelog's first entry is not %s" % VERSION)


def install_into_throwaway_root(debs, args):
    root = os.path.join(args.work, "root")
    admin = os.path.join(root, "var/lib/dpkg")
    for sub in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(admin, sub))
    # This system's package database: the packages' dependencies count as installed.
    shutil.copy("/var/lib/dpkg/status", os.path.join(admin, "status"))
    open(os.path.join(admin, "available"), "w").close()
    # The root has no shell to chroot into: maintainer scripts run here, with DPKG_ROOT naming the root.
    dpkg = ["dpkg", "--root=" + root, "--log=/dev/null", "--force-script-chrootless"]
    has_numpy = host_has("python3-numpy")
    if not has_numpy:
        print("python3-numpy is not installed here: python3-morvane installs without it, its module is not run")
    run(*dpkg, *([] if has_numpy else ["--force-depends"]), "--install", *debs.values())
    for name in EXPECTED:
        status = run("dpkg-query", "--admindir=" + admin, "-W", "-f=${Status}", name)
        check(status == "install ok installed", "%s: dpkg status %r" % (name, status))
        for path in EXPECTED[name]:
            full = os.path.join(root, path)
            check(os.path.exists(full), "installed %s: %s does not resolve" % (name, path))
            check(os.path.realpath(full).startswith(os.path.realpath(root) + os.sep),
                  "installed %s: %s leads out of the root" % (name, path))

    # The viewer's folder gives the library under the name the viewer loads.
    library = ctypes.CDLL(os.path.join(root, "usr/lib/velorin/libMorvane.so"))
    for export in EXPORTS:
        check(hasattr(library, export), "the viewer's libMorvane.so lacks " + export)
    # Every library the viewer needs is found.
    libraries = run("ldd", os.path.join(root, "usr/lib/velorin/Velorin"))
    check("not found" not in libraries, "the installed viewer lacks a library:\n" + libraries)
    # The launcher starts the program folder's viewer on the data folder's key frames.
    launcher = open(os.path.join(root, "usr/bin/velorin")).read()
    check('exec "$here/../lib/velorin/Velorin" --keyframes "$here/../share/velorin" "$@"' in launcher,
          "the launcher does not start the viewer:\n" + launcher)

    # The installed tools: the packaged key frames are what keyframe-gen writes, and fit to play.
    regenerated = os.path.join(args.work, "regenerated")
    run(os.path.join(root, "usr/bin/keyframe-gen"), regenerated)
    for name in DATA:
        same = open(os.path.join(regenerated, name), "rb").read() == \
            open(os.path.join(root, "usr/share/velorin", name), "rb").read()
        check(same, "the packaged %s differs from what keyframe-gen writes" % name)
    verdict = run(os.path.join(root, "usr/bin/keyframe-check"), os.path.join(root, "usr/share/velorin"))
    check("key-frame set: fit to play" in verdict, "keyframe-check on the installed set:\n" + verdict)

    # The README example against the installed development package, by pkg-config and find_package.
    run("cmake", "-DROOT=" + root, "-DPREFIX=/usr", "-DLIBDIR=lib/" + MULTIARCH,
        "-DWORK_DIR=" + os.path.join(args.work, "example"), "-DEXAMPLE=" + args.readme_example + "/example.c",
        "-DEXPECTED=" + args.readme_example + "/expected_output.txt", "-DCC=" + args.cc,
        "-P", os.path.join(args.readme_example, "against_install.cmake"))

    if has_numpy:
        check_python_module(root)

    run(*dpkg, "--purge", *EXPECTED)
    left = [os.path.join(d, f) for d, _, names in os.walk(os.path.join(root, "usr")) for f in names]
    check(not left, "purging the packages left %r" % left)


def host_has(package):
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True)
    return status.stdout == "install ok installed"


def check_python_module(root):
    """The installed module, from dist-packages, blends through the installed libMorvane.so.1."""
    probe = ("import json, numpy as np, morvane\n"
             "mapped = sorted({l.split()[-1] for l in open('/proc/self/maps') if 'libMorvane' in l})\n"
             "one = np.array([[1, 0, 0, 0, 0, 1]], np.float32)\n"
             "two = np.array([[2, 2, 0, 0, 1, 0]], np.float32)\n"
             "print(json.dumps([morvane.__file__, morvane.__version__, mapped,"
             " morvane.linear_ex(one, two, 0.25).tolist()]))\n")
    environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "PYTHONDONTWRITEBYTECODE": "1",
                   "PYTHONPATH": os.path.join(root, PYTHON_MODULE, ".."),
                   "LD_LIBRARY_PATH": os.path.join(root, LIB)}
    found = json.loads(run(SYSTEM_PYTHON, "-c", probe, env=environment, cwd=root))
    module, version, mapped, blended = found
    check(os.path.realpath(module) == os.path.realpath(os.path.join(root, PYTHON_MODULE, "__init__.py")),
          "python3 imported morvane from %s" % module)
    check(version == VERSION, "the installed module's __version__ is %r" % version)
    check([os.path.realpath(m) for m in mapped] == [os.path.realpath(os.path.join(root, LIB, "libMorvane.so." + VERSION))],
          "the installed module loaded %r, not libmorvane1's library" % mapped)
    check(blended == [[1.25, 0.5, 0.0, 0.0, 0.25, 0.75]], "the installed module blends to %r" % blended)


def check_copyright(name, unpacked, source):
    """The machine-readable copyright file names the licence by its SPDX identifier
    and holds the text of the project's LICENSE."""
    with open(os.path.join(unpacked, "usr/share/doc", name, "copyright")) as f:
        copyright = f.read()
    with open(os.path.join(source, "LICENSE")) as f:
        licence = f.read()
    check("\nLicense: MIT\n" in copyright, name + ": the copyright file names no SPDX licence MIT")
    grant = " ".join(licence.split("Permission is hereby granted", 1)[1].split())
    check(grant in " ".join(copyright.replace("\n .\n", "\n").split()),
          name + ": the copyright file does not hold the LICENSE text")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--readme-example", required=True, help="tests/readme_example of the source tree")
    parser.add_argument("--cc", default="cc")
    parser.add_argument("--werror")
    args = parser.parse_args()
    args.source, args.work, args.readme_example = map(os.path.abspath, (args.source, args.work, args.readme_example))
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)

    debs = build_packages(args)
    for name, deb in debs.items():
        if not check(os.path.exists(deb), "cpack made no " + os.path.basename(deb)):
            return 1
        unpacked = os.path.join(args.work, "unpacked", name)
        os.makedirs(unpacked)
        run("dpkg-deb", "-x", deb, unpacked)
        print("== %s\n%s%s" % (name, run("dpkg-deb", "-I", deb), run("dpkg-deb", "-c", deb)), flush=True)
        depends = check_control(name, deb)
        check_contents(name, deb)
        check_binaries(name, unpacked, depends)
        if name == "libmorvane1":
            check_library_control(deb, unpacked)
        if name == "velorin":
            check_changelog(unpacked)
        if name == "python3-morvane":
            check_python_control(deb)
        check_copyright(name, unpacked, args.source)

    tags = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info", "--pedantic", *debs.values()],
                          capture_output=True, text=True)
    print("== lintian\n" + tags.stdout + tags.stderr, flush=True)
    check(tags.returncode == 0, "lintian found errors or warnings")

    install_into_throwaway_root(debs, args)
    if failures:
        print("%d failed checks" % len(failures))
        return 1
    print("the Debian packages build, pass lintian, install, work and purge")
    return 0


if __name__ == "__main__":
    sys.exit(main())

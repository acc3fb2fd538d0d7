#!/usr/bin/env python3
"""Holds every target's includes and links against the Layout table (layout.txt).

The includes come from Ninja's dependency log (ninja -t deps), the links from the link lines
of build.ninja, for each build tree given (the native one, the Windows one). Fails, naming the
file and the arrow, on what the table does not allow; and on a README Layout row that no longer
names what the table lets its folder use.
"""

import argparse
import os
import re
import subprocess
import sys
from collections import defaultdict

# System headers by group: the first pattern that matches the path wins.
HEADER_GROUPS = [
    ("sdl", re.compile(r"/SDL2/|/SDL[^/]*\.h$")),
    ("gl", re.compile(r"/(GL|KHR|EGL|GLES\d?)/")),
    ("freetype", re.compile(r"/freetype2/|/ft2build\.h$")),
    ("fontconfig", re.compile(r"/fontconfig/")),
    ("stb", re.compile(r"/stb[^/]*\.h$|/stb/")),
    ("zlib", re.compile(r"/z(lib|conf)\.h$")),
    ("dl", re.compile(r"/dlfcn\.h$")),
    ("d3d8", re.compile(r"/(d3d[^/]*|d3dx[^/]*|dxgi[^/]*|ddraw)\.h$", re.I)),
    ("win32", re.compile(r"/(windows|wingdi|winuser|winbase|windef|minwindef|winnt|wincon|winreg|winerror|"
                         r"winnls|winver|winsvc|winnetwk|wtypes|objbase|ole2|unknwn|rpc[^/]*)\.h$", re.I)),
    ("x11", re.compile(r"/X11/")),
    ("gtest", re.compile(r"/(gtest|gmock)/")),
    ("tinygltf", re.compile(r"/tiny_gltf\.h$|/nlohmann/|/json\.hpp$")),
    ("tinyobjloader", re.compile(r"/tiny_obj_loader\.h$")),
    ("benchmark", re.compile(r"/benchmark/")),
    ("assimp", re.compile(r"/assimp/")),
]

# System libraries by group, from a link line's word.
LIBRARY_GROUPS = [
    ("sdl", re.compile(r"SDL2")),
    ("gl", re.compile(r"(^|/)(lib)?(GL|OpenGL|GLX|EGL)[^/]*\.(so|a)|^-l(GL|OpenGL)$")),
    ("freetype", re.compile(r"freetype")),
    ("fontconfig", re.compile(r"fontconfig")),
    ("zlib", re.compile(r"(^|/)libz\.|^-lz$|zlib")),
    ("dl", re.compile(r"^-ldl$|libdl\.")),
    ("d3d8", re.compile(r"^-ld3d")),
    ("gdi", re.compile(r"^-lgdi32$")),
    ("win32", re.compile(r"^-l(user32|kernel32)$")),
    ("x11", re.compile(r"X11")),
    ("gtest", re.compile(r"gtest|gmock")),
    ("benchmark", re.compile(r"benchmark")),
    ("assimp", re.compile(r"assimp")),
    ("tinyobjloader", re.compile(r"tinyobjloader")),
]

# Groups whose headers a target must be given itself, not through a target it uses.
OWN_GROUPS = {"sdl", "gl", "freetype", "fontconfig", "dl", "d3d8", "gdi", "win32", "x11"}

# The README's word for each group.
README_WORDS = {"sdl": "SDL2", "gl": "GL", "freetype": "FreeType", "fontconfig": "fontconfig", "stb": "stb",
                "zlib": "zlib", "dl": "dlopen", "d3d8": "d3d8", "gdi": "GDI", "win32": "Win32",
                "tinygltf": "tinygltf", "tinyobjloader": "tinyobjloader"}

# Symbols that call the window system, and symbols that draw: the renderers make no calls of the
# first kind, the window implementations none of the second.
WINDOW_CALLS = re.compile(r"^_*(imp_+)?_*(SDL_(?!GL_)\w+|(Create|Destroy|Show|Move|Set|Get|Adjust)Window\w*|"
                          r"(Peek|Get|Dispatch|Translate|Post)Message\w*|RegisterClass\w*|DefWindowProc\w*)(@\d+)?$")
DRAWING_CALLS = re.compile(r"^_*(imp_+)?_*(gl[A-Z]\w*|Direct3DCreate8|FT_\w+|Fc[A-Z]\w*|SDL_GL_(?!SetAttribute)\w+)(@\d+)?$")
# Morvane's functions, which the viewer finds by name at run time and never calls by link.
MORVANE_CALLS = re.compile(r"^_*(imp_+)?_*AnimateKeyFrames\w*(@\d+)?$")
BOUND_BY_NAME = {"animation", "viewer_shell", "platform_choice"}
RENDERERS = {"platform_gl", "platform_d3d8"}
WINDOWS = {"platform_sdl", "platform_win32"}
# The one place where SDL and GL meet: its drawing calls are the context's.
SDL_GL_MEETING = "sdl_gl_window.cpp"


def fail_message(problems):
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"{len(problems)} arrow(s) outside the Layout table (tests/layout/layout.txt)", file=sys.stderr)


class Layout:
    def __init__(self, path):
        self.path = path
        self.uses = {}          # target -> set of items
        self.tests = {}         # folder -> set of items
        self.headers = {}       # path prefix -> target
        self.readme = {}        # folder -> list of items
        self.never = {}         # folder -> folders that nothing in it may include or link, tests too
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            match = re.fullmatch(r"(target|tests|headers|readme|never)\s+(\S+):\s*(.*)", line)
            if not match:
                raise SystemExit(f"{path}:{number}: cannot read '{line}'")
            kind, name, items = match.group(1), match.group(2), match.group(3).split()
            if kind == "target":
                self.uses[name] = set(items)
            elif kind == "tests":
                self.tests[name] = set(items)
            elif kind == "never":
                self.never[name] = set(items)
            elif kind == "headers":
                for item in items:
                    self.headers[item] = name
            else:
                self.readme[name] = items

    def forbidden_for(self, folder):
        """The folders that a target in `folder` may never reach, whatever the rows say."""
        return set().union(*(banned for where, banned in self.never.items()
                             if folder == where or folder.startswith(where + "/")))

    def header_owner(self, relative):
        best = None
        for prefix, target in self.headers.items():
            if relative == prefix or relative.startswith(prefix + "/"):
                if best is None or len(prefix) > len(best[0]):
                    best = (prefix, target)
        return best[1] if best else None

    def closure(self, items):
        seen, todo = set(), list(items)
        while todo:
            item = todo.pop()
            if item in seen:
                continue
            seen.add(item)
            todo.extend(self.uses.get(item, ()))
        return seen


def header_group(path):
    for group, pattern in HEADER_GROUPS:
        if pattern.search(path):
            return group
    return None


def library_group(word):
    for group, pattern in LIBRARY_GROUPS:
        if pattern.search(word):
            return group
    return None


class Tree:
    """One build tree: its targets, where each is defined, what each includes and links."""

    def __init__(self, root, source, ninja):
        self.root = root
        self.ninja = ninja
        self.source = source
        self.folder = {}                  # target -> folder of its CMakeLists, relative to source
        self.includes = defaultdict(set)  # target -> {(object's source, header)}
        self.links = defaultdict(set)     # target -> {word}
        self.archives = {}                # artifact path -> target
        self.objects = defaultdict(set)   # static library target -> its .a file
        self.standard_libraries = self.read_standard_libraries()
        self.read_build_ninja()
        self.read_deps()

    def read_standard_libraries(self):
        # What the toolchain links into every program (mingw's kernel32, user32, ...): no target's arrow.
        words = set()
        cache = os.path.join(self.root, "CMakeCache.txt")
        if os.path.exists(cache):
            for line in open(cache, encoding="utf-8"):
                match = re.match(r"CMAKE_(C|CXX)_STANDARD_LIBRARIES:STRING=(.*)", line)
                if match:
                    words.update(match.group(2).split())
        return words

    def folder_of_object_dir(self, object_dir):
        # "viewer/animation/tests/CMakeFiles/animation_tests.dir" -> "viewer/animation/tests"
        folder = object_dir.split("/CMakeFiles/", 1)[0] if "/CMakeFiles/" in object_dir else ""
        if folder.startswith("CMakeFiles"):
            folder = ""
        return folder

    def read_build_ninja(self):
        text = open(os.path.join(self.root, "build.ninja"), encoding="utf-8").read()
        block = re.compile(r"^build ([^\n]*?): (\w+?)__(\S+?)_(Debug|Release|RelWithDebInfo|MinSizeRel)\b([^\n]*)\n"
                           r"((?:  [^\n]*\n)*)", re.M)
        for match in block.finditer(text):
            outputs, rule, target, variables = match.group(1), match.group(2), match.group(3), match.group(6)
            if "LINKER" not in rule:
                continue
            values = dict(re.findall(r"^  (\w+) = (.*)$", variables, re.M))
            object_dir = values.get("OBJECT_DIR", values.get("TARGET_SUPPORT_DIR", ""))
            self.folder[target] = self.folder_of_object_dir(object_dir)
            for output in outputs.split():
                if output.startswith("|"):
                    continue
                self.archives[os.path.normpath(output)] = target
            if "STATIC_LIBRARY" in rule:
                self.objects[target].add(outputs.split()[0])
            else:
                for word in values.get("LINK_LIBRARIES", "").split():
                    if word not in self.standard_libraries:
                        self.links[target].add(word)

    def read_deps(self):
        deps = subprocess.run([self.ninja, "-C", self.root, "-t", "deps"], capture_output=True, text=True,
                              check=True).stdout
        current = None
        for line in deps.splitlines():
            if line and not line.startswith(" "):
                obj = line.split(":", 1)[0]
                match = re.search(r"CMakeFiles/([^/]+)\.dir/", obj)
                current = [match.group(1), None] if match else None
                if match and current[0] not in self.folder:
                    self.folder[current[0]] = self.folder_of_object_dir(obj)
            elif current and line.strip():
                path = os.path.normpath(os.path.join(self.root, line.strip()))
                if path.endswith((".c", ".cc", ".cpp", ".cxx")):
                    current[1] = path  # the object's own source
                elif os.path.basename(path).endswith(".txt"):
                    continue  # the sanitizer's ignore list, which clang names among the dependencies
                else:
                    self.includes[current[0]].add((current[1] or obj, path))


class Checker:
    def __init__(self, layout, source):
        self.layout = layout
        self.source = os.path.realpath(source)
        self.problems = []

    def relative(self, path):
        real = os.path.realpath(path)
        if real.startswith(self.source + "/"):
            return os.path.relpath(real, self.source)
        return None

    def rule_of(self, target, folder):
        """The items a target may use (its own row, or its test folder's), or None."""
        if target in self.layout.uses:
            return self.layout.uses[target]
        parts = folder.split("/")
        if "tests" in parts:
            tested = "/".join(parts[: parts.index("tests")])
            if tested in self.layout.tests:
                return self.layout.tests[tested]
        return None

    def own_folders(self, target, folder):
        """Headers a target sees of its own: its own headers, and its folder's when it is a test."""
        owned = {prefix for prefix, owner in self.layout.headers.items() if owner == target}
        if "tests" in folder.split("/"):
            owned.add(folder)
        return owned

    def check_tree(self, tree):
        for target in sorted(set(tree.includes) | set(tree.links)):
            folder = tree.folder.get(target, "")
            if self.is_foreign(folder):
                continue
            rule = self.rule_of(target, folder)
            if rule is None:
                self.problems.append(f"{tree.root}: target {target} ({folder or '.'}) has no row in "
                                     f"{self.layout.path}: add what it may use")
                continue
            allowed = self.layout.closure(rule) | {target}
            self.check_includes(tree, target, folder, rule, allowed)
            self.check_links(tree, target, allowed)
        self.check_calls(tree)

    def is_foreign(self, folder):
        # blend/ is a project of its own with its own rules; GoogleTest is built from its source.
        return folder.split("/")[0] in ("blend", "googletest", "bench") or folder.startswith("_deps")

    def check_includes(self, tree, target, folder, rule, allowed):
        owned = self.own_folders(target, folder)
        banned = self.layout.forbidden_for(folder)
        told = set()
        for source, header in sorted(tree.includes[target]):
            where = self.relative(source) or source
            relative = self.relative(header)
            if relative is not None:
                # Checked before the rows: a header that no row owns is not let through either.
                if any(relative.startswith(other + "/") for other in banned):
                    self.problems.append(f"{where}: {target} ({folder}) -> {relative.split('/')[0]}: includes "
                                         f"{relative}, and nothing in {folder} may include that folder")
                    continue
                if any(relative == prefix or relative.startswith(prefix + "/") for prefix in owned):
                    continue
                owner = self.layout.header_owner(relative)
                if owner is None or owner == target or owner in allowed:
                    continue
                self.problems.append(f"{where}: {target} -> {owner}: includes {relative}, "
                                     f"which {target}'s row does not allow")
                continue
            if header.startswith(os.path.realpath(tree.root) + "/") or header.startswith(tree.root):
                continue  # generated into the build tree (shader sources, config headers)
            group = header_group(header)
            if group is None:
                continue
            if group in rule or (group not in OWN_GROUPS and group in allowed) or (source, group) in told:
                continue
            told.add((source, group))
            self.problems.append(f"{where}: {target} -> {group}: includes {header}, "
                                 f"which only a platform implementation's row allows"
                                 if group in OWN_GROUPS else
                                 f"{where}: {target} -> {group}: includes {header}, which {target}'s row does not allow")

    def check_links(self, tree, target, allowed):
        for word in sorted(tree.links[target]):
            path = os.path.normpath(os.path.join(tree.root, word)) if not word.startswith("-") else None
            linked = None
            if path is not None:
                linked = tree.archives.get(os.path.relpath(path, tree.root))
            if linked is not None:
                linked_folder = tree.folder.get(linked, "")
                if any(linked_folder == other or linked_folder.startswith(other + "/")
                       for other in self.layout.forbidden_for(tree.folder.get(target, ""))):
                    self.problems.append(f"{tree.root}/build.ninja: {target} -> {linked} ({linked_folder}): "
                                         f"links {word}, and nothing in {tree.folder.get(target, '')} may link that folder")
                    continue
                # GoogleTest, built from its source in the Windows tree, is the group of its headers.
                if tree.folder.get(linked, "").startswith("googletest"):
                    linked = "gtest"
                if linked not in allowed:
                    self.problems.append(f"{tree.root}/build.ninja: {target} -> {linked}: links {word}, "
                                         f"which {target}'s row does not allow")
                continue
            group = library_group(word)
            if group is not None and group not in allowed:
                self.problems.append(f"{tree.root}/build.ninja: {target} -> {group}: links {word}, "
                                     f"which {target}'s row does not allow")

    def check_calls(self, tree):
        for target in sorted((RENDERERS | WINDOWS | BOUND_BY_NAME) & set(tree.objects)):
            for archive in tree.objects[target]:
                nm = "i686-w64-mingw32-nm" if archive.endswith(".a") and "windows" in tree.root else "nm"
                listing = subprocess.run([nm, "-u", "-A", os.path.join(tree.root, archive)], capture_output=True,
                                         text=True)
                if listing.returncode != 0:
                    self.problems.append(f"{archive}: cannot list its symbols ({nm}): {listing.stderr.strip()}")
                    continue
                for line in listing.stdout.splitlines():
                    member, _, symbol = line.rpartition(" ")
                    member = member.split(":")[1] if ":" in member else member
                    if target in BOUND_BY_NAME:
                        forbidden, kind = MORVANE_CALLS, "a linked call into Morvane"
                    elif target in RENDERERS:
                        forbidden, kind = WINDOW_CALLS, "a window-system call"
                    else:
                        forbidden, kind = DRAWING_CALLS, "a drawing call"
                    if member.startswith(SDL_GL_MEETING.replace(".cpp", "")) and target == "platform_sdl":
                        continue
                    if forbidden.match(symbol):
                        self.problems.append(f"{archive} ({member}): {target} makes {kind}, {symbol}")

    def check_readme(self, readme_path, trees):
        rows = {}
        in_layout = False
        for line in open(readme_path, encoding="utf-8"):
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
            if in_layout and line.startswith("| `"):
                cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
                rows[cells[0].strip("`").rstrip("/")] = cells[2] if len(cells) > 2 else ""
        folders = {}
        for tree in trees:
            for target, folder in tree.folder.items():
                folders.setdefault(target, set()).add(folder)
        for folder, items in sorted(self.layout.readme.items()):
            cell = rows.get(folder)
            if cell is None:
                self.problems.append(f"{readme_path}: the Layout table has no row for {folder}/")
                continue
            for item in items:
                word = README_WORDS.get(item, item)
                if word not in cell:
                    self.problems.append(f"{readme_path}: the row of {folder}/ does not name {word} "
                                         f"in 'what it may use' ({self.layout.path} has it)")
            # The folder's libraries and programs (its test programs have rows of their own): what
            # they may use outside the folder is what the README's row must name.
            defined = {target for target, where in folders.items()
                       if folder in where and target in self.layout.uses and not target.endswith("_tests")}
            defined |= {owner for path, owner in self.layout.headers.items()
                        if os.path.splitext(path)[1] and os.path.dirname(path) == folder}
            used = set().union(*(self.layout.uses.get(target, set()) for target in defined))
            for target in sorted(used - defined):
                if target in self.layout.uses and target not in items:
                    self.problems.append(f"{self.layout.path}: {folder}/ may use {target} "
                                         f"(by its targets' rows), but its readme line does not say so")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True)
    parser.add_argument("--layout", required=True)
    parser.add_argument("--ninja", default="ninja", help="the Ninja program that built the trees")
    parser.add_argument("--build", action="append", default=[], help="a Ninja build tree (repeatable)")
    parser.add_argument("--build-if-built", action="append", default=[], help="a Ninja build tree, if built")
    options = parser.parse_args()
    layout = Layout(options.layout)
    checker = Checker(layout, options.source)
    trees = []
    for root in options.build_if_built:
        if os.path.exists(os.path.join(root, ".ninja_deps")):
            options.build.append(root)
        else:
            print(f"{root} has not been built: not checked")
    for root in options.build:
        if not os.path.exists(os.path.join(root, ".ninja_deps")):
            print(f"{root}: no .ninja_deps: the tree has not been built", file=sys.stderr)
            return 1
        tree = Tree(root, options.source, options.ninja)
        trees.append(tree)
        checker.check_tree(tree)
    checker.check_readme(os.path.join(options.source, "README.md"), trees)
    if checker.problems:
        fail_message(checker.problems)
        return 1
    print(f"every include and link of {sum(len(t.folder) for t in trees)} targets is in the Layout table")
    return 0


if __name__ == "__main__":
    sys.exit(main())

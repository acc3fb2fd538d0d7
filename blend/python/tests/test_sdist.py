"""The source distribution builds offline with Debian's python3 (setuptools and wheel,
no build isolation): CMake builds the library from the sources inside it, and the
wheel that comes out is tagged as its library needs, installs and blends."""

import importlib.util
import os
import re
import subprocess
import sys
import tarfile
import zipfile

import pytest

import test_wheel as installed
import test_wheel_tags as tags
from conftest import option_path

MODULE_FILES = ["__init__.py", "_binding.py", "_checks.py", "_fast.py", "_version.py", "py.typed"]


@pytest.fixture(scope="module")
def sdist(pytestconfig):
    return option_path(pytestconfig, "sdist")


@pytest.fixture(scope="module")
def version(pytestconfig):
    return installed.header_version(option_path(pytestconfig, "header"))


def test_sdist_holds_the_build_the_module_and_the_library_sources(sdist, version):
    top = "morvane-%s/" % version
    with tarfile.open(sdist) as archive:
        names = archive.getnames()
        pkg_info = archive.extractfile(top + "PKG-INFO").read().decode()
    assert all(n.startswith(top) for n in names)
    for name in ["pyproject.toml", "setup.py", "platform_tag.py", "LICENSE", "blend/CMakeLists.txt",
                 "blend/include/morvane.h", "blend/src/exports.cpp", "blend/src/morvane.map"] + \
            ["morvane/" + n for n in MODULE_FILES]:
        assert top + name in names, name
    # Neither tests nor build output: the library's sources alone.
    assert not [n for n in names if n.startswith(top + "blend/") and n.split("/")[2] not in
                ("CMakeLists.txt", "cmake", "include", "src")]
    assert "\nVersion: %s\n" % version in pkg_info


def build_wheel(command, folder):
    result = subprocess.run(command, capture_output=True, text=True, cwd=str(folder),
                            env=dict(installed.clean_environment(), HOME=str(folder)))
    assert result.returncode == 0, "%s failed:\n%s%s" % (command, result.stdout[-4000:], result.stderr[-4000:])
    wheels = [n for n in os.listdir(folder / "out") if n.endswith(".whl")]
    assert len(wheels) == 1, wheels
    return str(folder / "out" / wheels[0])


def check_wheel(wheel, version, folder):
    library, wheel_tags = tags.wheel_library(wheel, folder)
    expected = tags.expected_tag(library)
    assert os.path.basename(wheel) == "morvane-%s-py3-none-%s.whl" % (version, expected)
    assert wheel_tags == ["py3-none-" + expected]
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
    assert sorted(n for n in names if n.startswith("morvane/")) == sorted(
        ["morvane/" + n for n in MODULE_FILES + ["libMorvane.so.1"]])
    target = folder / "target"
    installed.pip_install(sys.executable, "--target", str(target), wheel)
    environment = dict(installed.clean_environment(), PYTHONPATH=str(target))
    installed.check_installed(installed.probe(sys.executable, str(folder), environment), str(target / "morvane"),
                              version)


def test_pip_builds_a_wheel_offline(sdist, version, tmp_path):
    wheel = build_wheel([sys.executable, "-m", "pip", "wheel", "--no-index", "--no-deps", "--no-build-isolation",
                         "--no-cache-dir", "-w", "out", sdist], tmp_path)
    check_wheel(wheel, version, tmp_path)


def test_build_makes_a_wheel_offline(sdist, version, tmp_path):
    if importlib.util.find_spec("build") is None or importlib.util.find_spec("build.__main__") is None:
        pytest.skip("%s has no module build (Debian's python3-build)" % sys.executable)
    # build takes a source folder: the unpacked sdist, as a user downloading it has it.
    with tarfile.open(sdist) as archive:
        archive.extractall(tmp_path / "unpacked")
    source = tmp_path / "unpacked" / ("morvane-%s" % version)
    wheel = build_wheel([sys.executable, "-m", "build", "--no-isolation", "--wheel", "--outdir", "out", str(source)],
                        tmp_path)
    check_wheel(wheel, version, tmp_path)

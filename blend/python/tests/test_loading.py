"""Where the module finds the library: beside itself first (as the wheel ships it),
else the system's libMorvane.so.1 by name, else an ImportError that names it."""

import os
import shutil
import subprocess
import sys

import pytest

PROBE = ("import morvane\n"
         "print(sorted({l.split()[-1] for l in open('/proc/self/maps') if 'libMorvane' in l}))\n")


def module_without_library(module_dir, folder):
    package = folder / "morvane"
    shutil.copytree(os.path.join(module_dir, "morvane"), package, ignore=shutil.ignore_patterns("libMorvane*"))
    return package


def run_probe(folder, library_path):
    environment = {k: v for k, v in os.environ.items() if not k.startswith(("PYTHON", "LD_"))}
    environment.update(PYTHONPATH=str(folder), PYTHONDONTWRITEBYTECODE="1", LD_LIBRARY_PATH=library_path)
    return subprocess.run([sys.executable, "-c", PROBE], capture_output=True, text=True, env=environment,
                          cwd=str(folder))


def test_bundled_library_comes_first(module_dir, tmp_path):
    """With a library beside the module and another on the loader's path, the one beside it loads."""
    other = tmp_path / "system"
    other.mkdir()
    shutil.copyfile(os.path.join(module_dir, "morvane", "libMorvane.so.1"), other / "libMorvane.so.1")
    result = run_probe(module_dir, str(other))
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == str([os.path.join(module_dir, "morvane", "libMorvane.so.1")])


def test_system_library_by_name(module_dir, tmp_path):
    module_without_library(module_dir, tmp_path / "module")
    system = tmp_path / "system"
    system.mkdir()
    shutil.copyfile(os.path.join(module_dir, "morvane", "libMorvane.so.1"), system / "libMorvane.so.1")
    result = run_probe(tmp_path / "module", str(system))
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == str([str(system / "libMorvane.so.1")])


def test_no_library_is_an_import_error_that_names_it(module_dir, tmp_path):
    module_without_library(module_dir, tmp_path / "module")
    result = run_probe(tmp_path / "module", "")
    if result.returncode == 0:
        pytest.skip("this system has a libMorvane.so.1 of its own: %s" % result.stdout.strip())
    assert "ImportError: morvane: cannot load libMorvane.so.1" in result.stderr

"""The type hints hold: mypy --strict finds nothing in the package, and a caller's
wrong argument type is an error it reports (skipped without mypy)."""

import importlib.util
import os
import subprocess
import sys

import pytest

CALLER = """\
import numpy as np
import numpy.typing as npt
import morvane

records = np.zeros((4, 6), np.float32)
result: npt.NDArray[np.float32] = morvane.hermite_ex(records, records, records, records, 0.5, out=records)
morvane.linear(records, records, "0.5")
positions: npt.NDArray[np.float32] = morvane.hermite_floats(records, records, records, records, 0.5)
"""


def mypy(module_dir, folder, *arguments):
    if importlib.util.find_spec("mypy") is None:
        pytest.skip("%s has no mypy (Debian's python3-mypy)" % sys.executable)
    environment = dict(os.environ, MYPYPATH=module_dir)
    return subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", os.devnull,
                           "--no-error-summary", *arguments], capture_output=True, text=True, cwd=folder,
                          env=environment)


def test_package_passes_strict_checking(module_dir):
    result = mypy(module_dir, module_dir, "--strict", "-p", "morvane")
    assert result.returncode == 0, result.stdout + result.stderr


def test_caller_sees_the_signatures(module_dir, tmp_path):
    (tmp_path / "caller.py").write_text(CALLER)
    result = mypy(module_dir, str(tmp_path), "--strict", "caller.py")
    lines = result.stdout.splitlines()
    assert lines == ['caller.py:7: error: Argument 3 to "linear" has incompatible type "str"; expected "float"  '
                     '[arg-type]'], result.stdout + result.stderr

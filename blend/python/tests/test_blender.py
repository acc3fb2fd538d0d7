"""The Blender example of docs/python.md runs under Debian's `blender -b`, with the wheel
installed by `pip install --target` and found through PYTHONPATH (as Debian's
Blender runs /usr/bin/python3's version with its site folders), and prints what
the page says it prints. Skipped without blender."""

import os
import re
import shutil
import subprocess
import sys
import textwrap

import pytest

import test_wheel as installed
from conftest import option_path, stamped_path


def readme_example(readme):
    text = open(readme, encoding="utf-8").read()
    section = text[text.index("\n## In Blender\n"):]
    section = section[:section.find("\n## ", 1)]
    found = re.search(r"```python\n(.*?)```\n\nprints\n\n((?:    [^\n]*\n)+)", section, re.S)
    assert found, "no ```python block followed by `prints` and its output in the section"
    return found.group(1), textwrap.dedent(found.group(2)).splitlines()


def test_readme_example_blends_shape_keys_in_blender(pytestconfig, tmp_path):
    code, printed = readme_example(option_path(pytestconfig, "readme"))
    blender = shutil.which("blender")
    if blender is None:
        pytest.skip("no blender (Debian's blender)")
    target = tmp_path / "target"
    installed.pip_install(sys.executable, "--target", str(target), stamped_path(pytestconfig, "wheel"))
    script = tmp_path / "example.py"
    script.write_text(code)
    environment = dict(installed.clean_environment(), PYTHONPATH=str(target), HOME=str(tmp_path))
    result = subprocess.run([blender, "-b", "--factory-startup", "--python-exit-code", "1", "--python", str(script)],
                            capture_output=True, text=True, env=environment, cwd=str(tmp_path), timeout=300)
    assert result.returncode == 0, result.stdout + result.stderr
    lines = result.stdout.splitlines()
    # Blender prints its own lines around the script's.
    starts = [k for k, line in enumerate(lines) if line == printed[0]]
    assert any(lines[k:k + len(printed)] == printed for k in starts), (printed, result.stdout)

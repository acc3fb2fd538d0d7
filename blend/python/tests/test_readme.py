"""The Python example of docs/python.md runs and prints what the page says it prints."""

import os
import re
import subprocess
import sys
import textwrap


def test_readme_example_prints_what_the_readme_says(module_dir, pytestconfig):
    from conftest import option_path

    readme = open(option_path(pytestconfig, "readme"), encoding="utf-8").read()
    section = readme[readme.index("\n## From Python\n"):]
    section = section[:section.find("\n## ", 1)]
    found = re.search(r"```python\n(.*?)```\n\nprints\n\n((?:    [^\n]*\n)+)", section, re.S)
    assert found, "no ```python block followed by `prints` and its output in the section"
    code, printed = found.group(1), textwrap.dedent(found.group(2))
    environment = dict(os.environ, PYTHONPATH=module_dir)
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=environment,
                            cwd=module_dir)
    assert result.returncode == 0, result.stderr
    assert result.stdout == printed

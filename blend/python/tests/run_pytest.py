#!/usr/bin/env python3
"""Runs the module's tests with this interpreter's pytest, or skips them.

    run_pytest.py [--module-dir=DIR] [--reference=PROGRAM] [--readme=FILE]
                  [--wheel=FILE --header=FILE --license=FILE] TEST_FILE...

Exits with 77 (ctest's skip code), saying why, when numpy or pytest is missing.
The options go to the tests (conftest.py), each as one argument: pytest reads
them before it loads conftest.py. The test files are in this folder.
"""

import importlib.util
import os
import sys

SKIP = 77


def main():
    for module, package in (("numpy", "python3-numpy"), ("pytest", "python3-pytest")):
        if importlib.util.find_spec(module) is None:
            print("skipped: %s has no %s (Debian's %s)" % (sys.executable, module, package))
            return SKIP
    import pytest

    here = os.path.dirname(os.path.abspath(__file__))
    def is_test_file(argument):
        return argument.endswith(".py") and os.sep not in argument

    options = [a for a in sys.argv[1:] if not is_test_file(a)]
    files = [os.path.join(here, a) for a in sys.argv[1:] if is_test_file(a)]
    # No cache or byte code in the source tree; no other configuration file applies.
    sys.dont_write_bytecode = True
    return pytest.main(["-c", os.path.join(here, "pytest.ini"), "--rootdir", here, "-p", "no:cacheprovider",
                        "-ra", *options, *files])


if __name__ == "__main__":
    sys.exit(main())

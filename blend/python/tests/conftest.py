"""What the tests share: the options run_pytest.py passes, the module under test."""

import os
import sys

import pytest


def pytest_addoption(parser):
    parser.addoption("--module-dir", help="the folder that holds the package morvane to test")
    parser.addoption("--reference", help="morvane_python_reference, the formulas over whole arrays")
    parser.addoption("--readme", help="the page with the examples, docs/python.md")
    parser.addoption("--wheel", help="the file naming the wheel to install (make_wheel.py's stamp)")
    parser.addoption("--aarch64-wheel", help="the file naming the aarch64 wheel")
    parser.addoption("--aarch64-abi-check", help="morvane_abi_check of the aarch64 build")
    parser.addoption("--native-abi-check", help="morvane_abi_check of this build, for its digest")
    parser.addoption("--qemu", help="qemu-aarch64")
    parser.addoption("--sysroot", help="the aarch64 libraries for qemu-aarch64 -L")
    parser.addoption("--sdist", help="the source distribution")
    parser.addoption("--header", help="morvane.h, for the version")
    parser.addoption("--license", help="the project's LICENSE")


def option_path(config, name):
    value = config.getoption(name)
    if not value:
        pytest.skip("no --%s given" % name)
    if not os.path.exists(value):
        pytest.fail("--%s %s does not exist" % (name, value))
    return os.path.abspath(value)


@pytest.fixture(scope="session")
def module_dir(pytestconfig):
    return option_path(pytestconfig, "module_dir")


@pytest.fixture(scope="session")
def morvane(module_dir):
    """The package in --module-dir, never another copy on the path."""
    sys.path.insert(0, module_dir)
    import morvane as module

    assert os.path.dirname(os.path.dirname(os.path.abspath(module.__file__))) == module_dir, module.__file__
    return module


def stamped_path(config, name):
    """The path that the stamp file given as --NAME holds."""
    stamp = option_path(config, name)
    path = open(stamp).read().strip()
    if not os.path.exists(path):
        pytest.fail("%s names %s, which does not exist" % (stamp, path))
    return path

"""Builds libMorvane.so.1 from blend/ with CMake into the package, and tags the wheel
with the manylinux platform that the library earns (platform_tag.py); the rest is
in pyproject.toml."""

import os
import shutil
import subprocess
import sys

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution
from wheel.bdist_wheel import bdist_wheel

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from platform_tag import manylinux_tag  # noqa: E402

LIBRARY_NAME = "libMorvane.so.1"


class build_py_with_library(build_py):
    """The module's files, then the library, configured without tests or other builds."""

    def run(self):
        super().run()
        if shutil.which("cmake") is None:
            raise SystemExit("morvane: building from source needs cmake (and a C++20 compiler) on PATH")
        build_dir = os.path.join(os.path.abspath(self.get_finalized_command("build").build_temp), "libMorvane")
        options = ["-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", "-DMORVANE_PYTHON_MODULE=OFF",
                   "-DMORVANE_WINDOWS=OFF", "-DMORVANE_AARCH64=OFF", "-DMORVANE_RISCV64=OFF",
                   "-DMORVANE_PPC64LE=OFF", "-DMORVANE_S390X=OFF", "-DMORVANE_WASM=OFF", "-DMORVANE_GPU=OFF"]
        subprocess.run(["cmake", "-S", os.path.join(HERE, "blend"), "-B", build_dir, *options], check=True)
        subprocess.run(["cmake", "--build", build_dir, "--target", "Morvane"], check=True)
        target = os.path.join(self.build_lib, "morvane", LIBRARY_NAME)
        # The file itself, not the symbolic link the build made.
        shutil.copyfile(os.path.join(build_dir, "bin", LIBRARY_NAME), target)
        os.chmod(target, 0o755)


class LibraryDistribution(Distribution):
    """Not pure Python: the package holds a library for one platform, so it goes to
    the wheel's root as platlib (a pure one's files would land in .data/purelib)."""

    def has_ext_modules(self):
        return True


class bdist_wheel_for_library(bdist_wheel):
    """py3-none-<the library's manylinux platform>: the module loads the library
    through ctypes and needs no particular Python ABI."""

    def get_tag(self):
        library = os.path.join(self.get_finalized_command("build_py").build_lib, "morvane", LIBRARY_NAME)
        return "py3", "none", manylinux_tag(library)


setup(distclass=LibraryDistribution,
      cmdclass={"build_py": build_py_with_library, "bdist_wheel": bdist_wheel_for_library})

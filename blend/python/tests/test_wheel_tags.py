"""Each wheel's platform tag is what its library needs: manylinux_2_X_<arch>, X the
newest GLIBC_2.X among the versions the library's .gnu.version_r names, read here
with binutils' readelf apart from platform_tag.py's own reader, and never below the
oldest manylinux tag pip knows for the architecture (2.5 on x86-64, 2.17 on aarch64).
The aarch64 wheel's library blends under qemu as the native one does."""

import os
import re
import shutil
import subprocess
import sys
import zipfile

import pytest

from conftest import option_path, stamped_path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "wheel"))
import platform_tag  # noqa: E402

# readelf's machine name -> (the tag's architecture, the oldest glibc minor pip has a tag for)
MACHINES = {"Advanced Micro Devices X86-64": ("x86_64", 5), "AArch64": ("aarch64", 17)}
GLIBC = {"libc.so.6", "libm.so.6", "libpthread.so.0", "libdl.so.2", "librt.so.1"}


def readelf(*arguments):
    program = shutil.which("readelf")
    if program is None:
        pytest.skip("no readelf (Debian's binutils)")
    result = subprocess.run([program, "-W", *arguments], capture_output=True, text=True, check=True)
    return result.stdout


def library_needs(path):
    """(readelf's machine, [NEEDED], [versions named in .gnu.version_r])."""
    machine = re.search(r"^\s*Machine:\s+(.*?)\s*$", readelf("-h", path), re.M).group(1)
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*?)\]", readelf("-d", path))
    listing = readelf("-V", path)
    section = listing[listing.index("'.gnu.version_r'"):] if "'.gnu.version_r'" in listing else ""
    return machine, needed, re.findall(r"Name: (\S+)\s+Flags:", section)


def expected_tag(path):
    machine, needed, versions = library_needs(path)
    assert machine in MACHINES, machine
    assert set(needed) <= GLIBC, needed
    architecture, minor = MACHINES[machine]
    for version in versions:
        found = re.fullmatch(r"GLIBC_2\.(\d+)(\.\d+)*", version)
        assert found, "%s needs %s, not a glibc version" % (path, version)
        minor = max(minor, int(found.group(1)))
    return "manylinux_2_%d_%s" % (minor, architecture)


def wheel_library(wheel, folder):
    with zipfile.ZipFile(wheel) as archive:
        library = folder / "libMorvane.so.1"
        library.write_bytes(archive.read("morvane/libMorvane.so.1"))
        tags = re.findall(r"^Tag: (.*)$", archive.read(
            next(n for n in archive.namelist() if n.endswith(".dist-info/WHEEL"))).decode(), re.M)
    return str(library), tags


@pytest.mark.parametrize("option,architecture", [("wheel", "x86_64"), ("aarch64_wheel", "aarch64")])
def test_tag_is_what_the_library_needs(pytestconfig, tmp_path, option, architecture):
    wheel = stamped_path(pytestconfig, option)
    library, tags = wheel_library(wheel, tmp_path)
    expected = expected_tag(library)
    assert expected.endswith("_" + architecture)
    assert os.path.basename(wheel).endswith("-py3-none-%s.whl" % expected), (wheel, expected)
    assert tags == ["py3-none-" + expected]


# Libraries with other needs than ours, for the reader: newer glibc versions, several
# Verneed entries, a library beyond glibc (which the reader refuses).
SYSTEM_LIBRARIES = ["/usr/lib/x86_64-linux-gnu/libzstd.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1",
                    "/usr/lib/x86_64-linux-gnu/libcrypto.so.3", "/usr/lib/x86_64-linux-gnu/libstdc++.so.6"]


@pytest.mark.parametrize("path", SYSTEM_LIBRARIES)
def test_reader_agrees_with_readelf(path):
    if not os.path.exists(path):
        pytest.skip("no %s here" % path)
    _, needed, _ = library_needs(path)
    if set(needed) <= GLIBC:
        assert platform_tag.manylinux_tag(path) == expected_tag(path)
    else:
        with pytest.raises(platform_tag.NotManylinux, match="only glibc"):
            platform_tag.manylinux_tag(path)


def test_aarch64_wheel_blends_under_qemu(pytestconfig, tmp_path):
    """The wheel's own library, as libMorvane.so beside the aarch64 ABI check (which
    loads it from its own folder), passes the check and blends to the native digest."""
    library, _ = wheel_library(stamped_path(pytestconfig, "aarch64_wheel"), tmp_path)
    os.rename(library, tmp_path / "libMorvane.so")
    shutil.copy(option_path(pytestconfig, "aarch64_abi_check"), tmp_path / "morvane_abi_check")
    native = subprocess.run([option_path(pytestconfig, "native_abi_check")], capture_output=True, text=True)
    assert native.returncode == 0, native.stdout
    digest = re.search(r"^digest ([0-9a-f]{16})$", native.stdout, re.M).group(1)
    run = subprocess.run([option_path(pytestconfig, "qemu"), "-L", option_path(pytestconfig, "sysroot"),
                          str(tmp_path / "morvane_abi_check"), digest], capture_output=True, text=True,
                         cwd=str(tmp_path))
    assert run.returncode == 0 and "all checks passed" in run.stdout, run.stdout + run.stderr

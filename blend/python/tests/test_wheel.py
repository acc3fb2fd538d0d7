"""The wheel: its contents and records, and the module it installs with Debian's
python3 and pip offline, into a venv and into a --target folder, loading the
library that came inside it."""

import base64
import hashlib
import json
import os
import re
import subprocess
import sys
import zipfile

import pytest

from conftest import option_path, stamped_path

MODULE = ["__init__.py", "_binding.py", "_checks.py", "_fast.py", "_version.py", "py.typed", "libMorvane.so.1"]

# Run by the installed interpreter from a neutral folder: what was imported, which
# libMorvane the process mapped, and one blend.
PROBE = r"""
import json, numpy as np, morvane
mapped = sorted({line.split()[-1] for line in open("/proc/self/maps") if "libMorvane" in line})
start = np.array([[1, 0, 0, 0, 0, 1]], np.float32)
end = np.array([[2, 2, 0, 0, 1, 0]], np.float32)
print(json.dumps({"file": morvane.__file__, "version": morvane.__version__, "mapped": mapped,
                  "linear": morvane.linear_ex(start, end, 0.25).tolist()}))
"""


def header_version(header):
    text = open(header).read()
    parts = [re.search(r"^#define MORVANE_VERSION_%s (\d+)$" % p, text, re.M).group(1)
             for p in ("MAJOR", "MINOR", "PATCH")]
    return ".".join(parts)


@pytest.fixture(scope="module")
def wheel(pytestconfig):
    return stamped_path(pytestconfig, "wheel")


@pytest.fixture(scope="module")
def version(pytestconfig):
    return header_version(option_path(pytestconfig, "header"))


def clean_environment():
    environment = {k: v for k, v in os.environ.items() if not k.startswith(("PYTHON", "PIP_", "VIRTUAL_ENV"))}
    environment["PIP_DISABLE_PIP_VERSION_CHECK"] = "1"
    return environment


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, env=options.pop("env", clean_environment()),
                            **options)
    assert result.returncode == 0, "%s failed (%d):\n%s%s" % (command, result.returncode, result.stdout,
                                                               result.stderr)
    return result.stdout


def pip_install(python, *arguments):
    if subprocess.run([python, "-m", "pip", "--version"], capture_output=True).returncode != 0:
        pytest.skip("%s has no pip (Debian's python3-pip)" % python)
    run([python, "-m", "pip", "install", "--no-index", "--no-deps", "--no-cache-dir", *arguments])


def probe(python, folder, environment=None):
    return json.loads(run([python, "-c", PROBE], cwd=folder, env=environment or clean_environment()))


def check_installed(found, package_dir, version):
    assert os.path.dirname(found["file"]) == package_dir
    assert found["version"] == version
    assert found["mapped"] == [os.path.join(package_dir, "libMorvane.so.1")]
    assert found["linear"] == [[1.25, 0.5, 0.0, 0.0, 0.25, 0.75]]


def test_wheel_holds_the_module_library_and_licence(wheel, version, pytestconfig):
    dist_info = "morvane-%s.dist-info/" % version
    name = os.path.basename(wheel)
    assert name.startswith("morvane-%s-py3-none-manylinux_2_" % version), name
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
        assert sorted(names) == sorted(["morvane/" + n for n in MODULE] +
                                       [dist_info + n for n in ("LICENSE", "METADATA", "WHEEL", "RECORD",
                                                                "top_level.txt")])
        files = {n: archive.read(n) for n in names}
        library_mode = archive.getinfo("morvane/libMorvane.so.1").external_attr >> 16
    assert files["morvane/libMorvane.so.1"][:4] == b"\x7fELF" and library_mode & 0o111
    # Every file is in RECORD with its hash and size; RECORD itself without.
    lines = files[dist_info + "RECORD"].decode().splitlines()
    recorded = {line.rsplit(",", 2)[0]: line.rsplit(",", 2)[1:] for line in lines}
    assert set(recorded) == set(names)
    assert recorded[dist_info + "RECORD"] == ["", ""]
    for n, data in files.items():
        if n != dist_info + "RECORD":
            digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
            assert recorded[n] == ["sha256=" + digest, str(len(data))], n
    metadata = files[dist_info + "METADATA"].decode()
    for field in ("Name: morvane", "Version: " + version, "License: MIT", "Requires-Dist: numpy"):
        assert "\n%s\n" % field in "\n" + metadata, field
    wheel_tags = re.findall(r"^Tag: (.*)$", files[dist_info + "WHEEL"].decode(), re.M)
    assert wheel_tags == [name[len("morvane-%s-" % version):-len(".whl")]]
    assert files[dist_info + "LICENSE"] == open(option_path(pytestconfig, "license"), "rb").read()
    assert files["morvane/_version.py"].decode().count('"%s"' % version) == 1


def test_installs_into_a_venv(wheel, version, tmp_path):
    venv = tmp_path / "venv"
    created = subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)],
                             capture_output=True, text=True)
    if created.returncode != 0:
        pytest.skip("%s -m venv fails (Debian's python3-venv): %s" % (sys.executable, created.stderr.strip()))
    python = str(venv / "bin" / "python")
    pip_install(python, wheel)
    site = run([python, "-c", "import sysconfig; print(sysconfig.get_path('platlib'))"]).strip()
    check_installed(probe(python, str(tmp_path)), os.path.join(site, "morvane"), version)
    # pip knows the package and can take it away again.
    assert "Version: %s" % version in run([python, "-m", "pip", "show", "morvane"])
    run([python, "-m", "pip", "uninstall", "--yes", "morvane"])
    assert not os.path.exists(os.path.join(site, "morvane"))


def test_installs_into_a_target_folder(wheel, version, tmp_path):
    target = tmp_path / "target"
    pip_install(sys.executable, "--target", str(target), wheel)
    environment = dict(clean_environment(), PYTHONPATH=str(target))
    check_installed(probe(sys.executable, str(tmp_path), environment), str(target / "morvane"), version)
    assert os.path.isfile(target / ("morvane-%s.dist-info" % version) / "LICENSE")

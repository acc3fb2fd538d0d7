"""Windows programs under Wine, each run in a private copy of a prepared
prefix (with a wineserver of its own)."""

import os
import shutil
import subprocess
import tempfile

from .checks import check


class Wine:
    """Runs Windows programs under Wine, with Wine's own messages off, in a
    private copy of a prepared prefix. A prefix of its own has a wineserver of
    its own, so runs side by side can end every Wine process of theirs (as each
    run does at its start and end) without touching another's. close() ends
    them and removes the copy."""

    def __init__(self, prepared):
        prepared = os.path.abspath(prepared)
        check(os.path.exists(os.path.join(prepared, "system.reg")), "no Wine prefix in " + prepared)
        self.prefix = copy_prefix(prepared)

    def env(self, display_env):
        return dict(display_env, WINEPREFIX=self.prefix, WINEARCH="win32", WINEDEBUG="-all",
                    WINEDLLOVERRIDES="mscoree,mshtml=")

    def stop_all(self):
        for option in ("-k", "-w"):
            subprocess.run(["wineserver", option], env=self.env(os.environ), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

    def close(self):
        self.stop_all()
        shutil.rmtree(self.prefix, ignore_errors=True)


# A prefix's programs and libraries, which Wine only reads: the copies share
# them with the prepared prefix by hard links. The rest (the registry, which
# the wineserver rewrites, and a few small files) is copied.
SHARED_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".nls", ".msstyles", ".ocx", ".acm", ".cpl", ".tlb", ".ds",
                   ".vxd", ".com", ".ax")


def copy_prefix(prepared):
    """A new copy of the prepared prefix beside it, in wine-runs/, named after
    this process; copies of processes that have ended (a run that was killed)
    are removed first."""
    runs = os.path.join(os.path.dirname(prepared), "wine-runs")
    os.makedirs(runs, exist_ok=True)
    for name in os.listdir(runs):
        owner = name.split("-")[1] if name.count("-") >= 2 else ""
        if owner.isdigit() and not os.path.exists("/proc/" + owner):
            shutil.rmtree(os.path.join(runs, name), ignore_errors=True)
    copy = tempfile.mkdtemp(prefix="prefix-%d-" % os.getpid(), dir=runs)

    def share_or_copy(source, target):
        if source.lower().endswith(SHARED_SUFFIXES):
            try:
                os.link(source, target)
                return
            except OSError:  # a file system without hard links: a copy of its own then
                pass
        shutil.copy2(source, target)

    shutil.copytree(prepared, copy, symlinks=True, copy_function=share_or_copy, dirs_exist_ok=True)
    return copy

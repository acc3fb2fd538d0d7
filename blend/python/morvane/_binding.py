"""Finds the Morvane library and binds its nine C exports with ctypes."""

from __future__ import annotations

import ctypes
import os
import sys
from typing import Callable

if sys.platform == "win32":
    LIBRARY_NAME = "Morvane.dll"
else:
    LIBRARY_NAME = "libMorvane.so.1"

# The exports by record width, 0 for plain float arrays: (linear, hermite, catmull_rom).
EXPORTS = {
    8: ("AnimateKeyFramesLinear", "AnimateKeyFramesHermite", "AnimateKeyFramesCatmullRom"),
    6: ("AnimateKeyFramesLinearEx", "AnimateKeyFramesHermiteEx", "AnimateKeyFramesCatmullRomEx"),
    0: ("AnimateFloatsLinear", "AnimateFloatsHermite", "AnimateFloatsCatmullRom"),
}


def _load() -> tuple[ctypes.CDLL, str]:
    """The copy beside this file (as a wheel ships it) first, then the system's by name."""
    bundled = os.path.join(os.path.dirname(os.path.abspath(__file__)), LIBRARY_NAME)
    candidates = [bundled, LIBRARY_NAME] if os.path.exists(bundled) else [LIBRARY_NAME]
    # 32-bit Windows exports use __stdcall (MORVANE_CALL); everywhere else the C default.
    loader = ctypes.WinDLL if sys.platform == "win32" else ctypes.CDLL  # type: ignore[attr-defined]
    errors = []
    for candidate in candidates:
        try:
            return loader(candidate), candidate
        except OSError as error:
            errors.append(str(error))
    raise ImportError("morvane: cannot load %s: %s" % (LIBRARY_NAME, "; ".join(errors)))


library, library_path = _load()


def _bind(name: str, arrays: int, width: int, typed: bool = True) -> Callable[..., int]:
    """dest and the inputs as pointers, then the count (int records, or size_t floats for
    width 0) and float t; one-byte result.
    Each call gives a function object of its own (library[name]), with its own argtypes,
    or none (typed=False) for the fast path, which passes every argument as its C type."""
    function = library[name]
    if typed:
        function.argtypes = [ctypes.c_void_p] * arrays + [ctypes.c_int if width else ctypes.c_size_t, ctypes.c_float]
    function.restype = ctypes.c_ubyte
    bound: Callable[..., int] = function
    return bound


# FUNCTIONS[width][kind]: kind 0 linear (dest, p1, p2), 1 Hermite and 2 Catmull-Rom (dest, p0..p3).
FUNCTIONS = {
    width: tuple(_bind(name, 3 if kind == 0 else 5, width) for kind, name in enumerate(names))
    for width, names in EXPORTS.items()
}
# The same for the fast path (_fast.py): its arguments are View objects, int, c_float.
FAST_FUNCTIONS = {
    width: tuple(_bind(name, 3 if kind == 0 else 5, width, typed=False) for kind, name in enumerate(names))
    for width, names in EXPORTS.items()
}

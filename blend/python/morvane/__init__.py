"""Morvane from Python: blends whole vertex arrays between key frames, bit for bit.

Nine functions over numpy arrays, one for each of the library's C exports:
``linear``, ``hermite`` and ``catmull_rom`` on records of 8 float32 components
(shape ``(n, 8)``, the C record ``KeyFrameVertex``), ``linear_ex``,
``hermite_ex`` and ``catmull_rom_ex`` on records of 6 (shape ``(n, 6)``,
``KeyFrameVertexEx``: position x, y, z then normal nx, ny, nz), and
``linear_floats``, ``hermite_floats`` and ``catmull_rom_floats`` on float32
arrays of any one shape (``(n, 3)`` positions, ``(n,)``), each float blended on
its own by the same formula.

Shared rules:

- Every array is a ``numpy.ndarray`` of dtype float32 (native byte order),
  C-contiguous and aligned, of shape ``(n, 8)`` or ``(n, 6)``, and all of one
  call have the same ``n`` (at most 2**31 - 1); for the ``_floats`` functions
  all of one call have one shape, any. Anything else raises
  ``TypeError`` (not an array, another dtype) or ``ValueError`` (shape, strides,
  lengths, a read-only ``out``); nothing is converted or copied.
- ``t`` is a real number (not a bool), rounded to the nearest float32 as the C
  argument is. Values outside 0..1 extrapolate; NaN and infinities are used as
  given and follow the IEEE rules. A finite ``t`` beyond float32's range raises
  ``ValueError``.
- ``out=None`` gives a new array; otherwise the result is written into ``out``,
  which is returned. ``out`` may be the very array of any one input (the C
  functions allow it); an ``out`` that overlaps an input in any other way raises
  ``ValueError``.
- Record i of the result depends only on record i of each input and on t, and
  component k only on component k. Every output bit is fixed: intermediates are
  IEEE double, rounded to float32 where each formula says ``single``.
- The functions hold no state; the library is released from the global
  interpreter lock while it runs (ctypes), so threads may call them at once
  as long as no call's ``out`` overlaps another running call's arrays.
"""

from __future__ import annotations

import functools
from typing import Any, Callable, Optional, TypeVar, cast

import numpy as np
import numpy.typing as npt

from ._binding import EXPORTS, FAST_FUNCTIONS, FUNCTIONS, library_path
from ._checks import check_call, check_t
from ._fast import linear_blend, spline_blend
from ._version import __version__

__all__ = [
    "linear",
    "hermite",
    "catmull_rom",
    "linear_ex",
    "hermite_ex",
    "catmull_rom_ex",
    "linear_floats",
    "hermite_floats",
    "catmull_rom_floats",
    "library_path",
    "__version__",
]

Records = npt.NDArray[np.float32]
Floats = npt.NDArray[np.float32]

_LINEAR_NAMES = ("p1", "p2")
_SPLINE_NAMES = ("p0", "p1", "p2", "p3")


def _checked_blend(width: int, kind: int, names: tuple[str, ...], inputs: tuple[Any, ...], t: Any,
                   out: Optional[Any]) -> Records:
    """The blend with every check (_checks.py), for any call."""
    count = check_call(names, inputs, out, width)
    t32 = check_t(t)
    shape = (count, width) if width else inputs[0].shape
    dest: Records = np.empty(shape, dtype=np.float32) if out is None else out
    if count == 0:
        return dest
    function = FUNCTIONS[width][kind]
    result = function(dest.ctypes.data, *(a.ctypes.data for a in inputs), count, t32)
    if result != 1:
        _failed(function.__name__, result)
    return dest


def _failed(name: str, result: int) -> None:
    raise RuntimeError("%s returned %d, not 1: is %s Morvane?" % (name, result, library_path))


Blend = TypeVar("Blend", bound=Callable[..., Records])


def _fast(width: int, kind: int) -> Callable[[Blend], Blend]:
    """Makes the function below it the full checks' path of a blend whose common calls
    take the fast path (_fast.py); its name, signature and documentation stay."""
    name = EXPORTS[width][kind]
    make = linear_blend if kind == 0 else spline_blend

    def wrap(checked: Blend) -> Blend:
        blend = make(FAST_FUNCTIONS[width][kind], width, checked, lambda result: _failed(name, result))
        return cast(Blend, functools.update_wrapper(blend, checked))

    return wrap


@_fast(8, 0)
def linear(p1: Records, p2: Records, t: float, out: Optional[Records] = None) -> Records:
    """Linear blend of p1 (t = 0) and p2 (t = 1), records of 8 floats (AnimateKeyFramesLinear).

    Per component, with a from p1 and b from p2, all in double::

        out = single((b - a) * t + a)
    """
    return _checked_blend(8, 0, _LINEAR_NAMES, (p1, p2), t, out)


@_fast(6, 0)
def linear_ex(p1: Records, p2: Records, t: float, out: Optional[Records] = None) -> Records:
    """``linear`` on records of 6 floats, position then normal (AnimateKeyFramesLinearEx)."""
    return _checked_blend(6, 0, _LINEAR_NAMES, (p1, p2), t, out)


@_fast(8, 1)
def hermite(p0: Records, p1: Records, p2: Records, p3: Records, t: float,
            out: Optional[Records] = None) -> Records:
    """Cubic Hermite blend from p1 (t = 0) to p2 (t = 1), tangents from the neighbours p0 and p3,
    records of 8 floats (AnimateKeyFramesHermite).

    Once per call, in double, with q = t*t and c = q*t::

        h00 = single(((c + c) - q*3) + 1)      h01 = single(c*(-2) + q*3)
        h10 = single((c - (q + q)) + t)        h11 = single(c - q)

    Per component, with a, b, e, f from p0, p1, p2, p3::

        d  = single(e - b)
        m1 = single(((b - a) + d) * 0.5)       m2 = single(((f - e) + d) * 0.5)
        out = single(((h11*m2 + h10*m1) + h01*e) + h00*b)
    """
    return _checked_blend(8, 1, _SPLINE_NAMES, (p0, p1, p2, p3), t, out)


@_fast(6, 1)
def hermite_ex(p0: Records, p1: Records, p2: Records, p3: Records, t: float,
               out: Optional[Records] = None) -> Records:
    """``hermite`` on records of 6 floats, position then normal (AnimateKeyFramesHermiteEx)."""
    return _checked_blend(6, 1, _SPLINE_NAMES, (p0, p1, p2, p3), t, out)


@_fast(8, 2)
def catmull_rom(p0: Records, p1: Records, p2: Records, p3: Records, t: float,
                out: Optional[Records] = None) -> Records:
    """Catmull-Rom blend from p1 (t = 0) to p2 (t = 1) as a weighted sum of p0..p3,
    records of 8 floats (AnimateKeyFramesCatmullRom).

    Once per call, in double, with q = t*t, s = single(q), c = q*t, h = single(c*0.5)::

        w0 = single((s - h) - t*0.5)           w1 = single((c*1.5 - s*2.5) + 1)
        w2 = ((s + s) - c*1.5) + t*0.5         w3 = h - s*0.5      (both kept in double)

    Per component, with a, b, e, f from p0, p1, p2, p3::

        out = single(((w1*b + w0*a) + w3*f) + w2*e)
    """
    return _checked_blend(8, 2, _SPLINE_NAMES, (p0, p1, p2, p3), t, out)


@_fast(6, 2)
def catmull_rom_ex(p0: Records, p1: Records, p2: Records, p3: Records, t: float,
                   out: Optional[Records] = None) -> Records:
    """``catmull_rom`` on records of 6 floats, position then normal (AnimateKeyFramesCatmullRomEx)."""
    return _checked_blend(6, 2, _SPLINE_NAMES, (p0, p1, p2, p3), t, out)


@_fast(0, 0)
def linear_floats(p1: Floats, p2: Floats, t: float, out: Optional[Floats] = None) -> Floats:
    """``linear`` on float32 arrays of any one shape, each float on its own, such as the
    (n, 3) positions of a mesh's shape key (AnimateFloatsLinear)."""
    return _checked_blend(0, 0, _LINEAR_NAMES, (p1, p2), t, out)


@_fast(0, 1)
def hermite_floats(p0: Floats, p1: Floats, p2: Floats, p3: Floats, t: float,
                   out: Optional[Floats] = None) -> Floats:
    """``hermite`` on float32 arrays of any one shape, each float on its own (AnimateFloatsHermite)."""
    return _checked_blend(0, 1, _SPLINE_NAMES, (p0, p1, p2, p3), t, out)


@_fast(0, 2)
def catmull_rom_floats(p0: Floats, p1: Floats, p2: Floats, p3: Floats, t: float,
                       out: Optional[Floats] = None) -> Floats:
    """``catmull_rom`` on float32 arrays of any one shape, each float on its own
    (AnimateFloatsCatmullRom)."""
    return _checked_blend(0, 2, _SPLINE_NAMES, (p0, p1, p2, p3), t, out)

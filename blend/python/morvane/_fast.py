"""The common call in few steps: numpy arrays that every check would pass.

The full checks (_checks.py) cost several microseconds a call, mostly in
numbers.Real's isinstance, numpy's ``ctypes.data`` and ``may_share_memory``.
Here each condition is one attribute test, and ctypes takes each array through
the buffer protocol (a zero-length ctypes array over its memory, passed as a
pointer), which refuses read-only and non-C-contiguous arrays. Whatever these
tests do not take goes to the full checks, which decide and word the error, so
both paths take the same calls with the same results. The blends of two and of
four inputs are written out, without helpers: each loop or call costs a tenth of
the whole.
"""

from __future__ import annotations

import ctypes
from typing import Any, Callable, Optional

import numpy as np

from ._checks import INT_MAX

FLOAT32 = np.dtype(np.float32)
# The pointer type of the fast bindings: a ctypes array over an array's memory.
View = ctypes.c_char * 0
# The fast bindings have no argtypes, whose conversions cost a fifth of the call: ctypes
# passes a View as the address of its memory, an int as a C int (the records' count, at
# most INT_MAX here) and these two as their C types (t, and the floats' size_t count).
c_float, c_size_t = ctypes.c_float, ctypes.c_size_t

# |t| below this rounds to a finite float32 (the midpoint between float32's largest
# value and 2**128); the C argument's conversion from double rounds it there once.
T_LIMIT = float(2**128 - 2**103)
# An int of at most this magnitude is a double exactly, so it too is rounded once.
EXACT_INT = 2**53

_ndarray = np.ndarray
# Takes any object with a writable C-contiguous buffer (numpy's arrays among them).
_view: Callable[[Any], Any] = View.from_buffer


Failed = Callable[[int], None]


def linear_blend(function: Callable[..., int], width: int, checked: Callable[..., Any], failed: Failed) -> Any:
    """blend(p1, p2, t, out=None) through `function` (bound without argtypes) when t is a
    float that rounds to a finite float32 (or an int that double holds), and dest (out or a
    new array) and the inputs are aligned, writable, C-contiguous float32 numpy.ndarrays
    (not subclasses) of one non-empty shape, (n, width) with n <= INT_MAX or any for width 0
    (count then in floats), that overlap dest only by being its very memory; else through
    `checked`."""
    ndarray, empty, view, address_of, single, size_t = _ndarray, np.empty, _view, ctypes.addressof, c_float, c_size_t

    def blend(p1: Any, p2: Any, t: Any, out: Optional[Any] = None) -> Any:
        kind = type(t)
        if ((kind is float and -T_LIMIT < t < T_LIMIT) or (kind is int and -EXACT_INT <= t <= EXACT_INT)) and \
                type(p1) is ndarray and type(p2) is ndarray and p1.dtype is FLOAT32 and p2.dtype is FLOAT32:
            shape = p1.shape
            count = ((shape[0] if len(shape) == 2 and shape[1] == width and shape[0] <= INT_MAX else 0) if width
                     else p1.size) if p2.shape == shape else 0
            if count and (out is None or (type(out) is ndarray and out.dtype is FLOAT32 and out.shape == shape)):
                dest = empty(shape, FLOAT32) if out is None else out
                try:
                    vd, v1, v2 = view(dest), view(p1), view(p2)
                except (TypeError, ValueError):
                    # Read-only or not C-contiguous: the full checks say which.
                    return checked(p1, p2, t, out)
                ad, a1, a2 = address_of(vd), address_of(v1), address_of(v2)
                size = dest.nbytes
                if not (ad | a1 | a2) & 3 and (a1 == ad or abs(a1 - ad) >= size) and \
                        (a2 == ad or abs(a2 - ad) >= size):
                    result = function(vd, v1, v2, count if width else size_t(count), single(t))
                    if result != 1:
                        failed(result)
                    return dest
        return checked(p1, p2, t, out)

    return blend


def spline_blend(function: Callable[..., int], width: int, checked: Callable[..., Any], failed: Failed) -> Any:
    """blend(p0, p1, p2, p3, t, out=None), as linear_blend does it for four inputs."""
    ndarray, empty, view, address_of, single, size_t = _ndarray, np.empty, _view, ctypes.addressof, c_float, c_size_t

    def blend(p0: Any, p1: Any, p2: Any, p3: Any, t: Any, out: Optional[Any] = None) -> Any:
        kind = type(t)
        if ((kind is float and -T_LIMIT < t < T_LIMIT) or (kind is int and -EXACT_INT <= t <= EXACT_INT)) and \
                type(p0) is ndarray and type(p1) is ndarray and type(p2) is ndarray and type(p3) is ndarray and \
                p0.dtype is FLOAT32 and p1.dtype is FLOAT32 and p2.dtype is FLOAT32 and p3.dtype is FLOAT32:
            shape = p0.shape
            count = ((shape[0] if len(shape) == 2 and shape[1] == width and shape[0] <= INT_MAX else 0) if width
                     else p0.size) if p1.shape == shape and p2.shape == shape and p3.shape == shape else 0
            if count and (out is None or (type(out) is ndarray and out.dtype is FLOAT32 and out.shape == shape)):
                dest = empty(shape, FLOAT32) if out is None else out
                try:
                    vd, v0, v1, v2, v3 = view(dest), view(p0), view(p1), view(p2), view(p3)
                except (TypeError, ValueError):
                    return checked(p0, p1, p2, p3, t, out)
                ad, a0, a1, a2, a3 = address_of(vd), address_of(v0), address_of(v1), address_of(v2), address_of(v3)
                size = dest.nbytes
                if not (ad | a0 | a1 | a2 | a3) & 3 and (a0 == ad or abs(a0 - ad) >= size) and \
                        (a1 == ad or abs(a1 - ad) >= size) and (a2 == ad or abs(a2 - ad) >= size) and \
                        (a3 == ad or abs(a3 - ad) >= size):
                    result = function(vd, v0, v1, v2, v3, count if width else size_t(count), single(t))
                    if result != 1:
                        failed(result)
                    return dest
        return checked(p0, p1, p2, p3, t, out)

    return blend

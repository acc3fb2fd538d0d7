"""Argument checks: every array and t exactly as the C functions take them, or an exception."""

from __future__ import annotations

import fractions
import math
import numbers
import reprlib
from typing import Any, Optional, Sequence

import numpy as np

# The C functions take the record count as an int.
INT_MAX = 2**31 - 1


def check_t(t: Any) -> float:
    """t as the C argument gets it: a real number, rounded once to the nearest float32.

    The C functions use t as given, NaN and infinities included (they follow the
    IEEE rules), so those pass; a t that is finite in its own type but that float32
    cannot hold (numpy's longdouble 1e400 as much as the int 10**400) is refused
    rather than turned into an infinity.
    """
    if isinstance(t, (bool, np.bool_)) or not isinstance(t, numbers.Real):
        raise TypeError("t must be a real number, not %s" % type(t).__name__)
    if isinstance(t, np.floating):
        # numpy rounds its own floats to float32 in one step, longdouble included: through
        # float (double) first, 1e400 would become an infinity and others would round twice.
        finite = bool(np.isfinite(t))
        with np.errstate(over="ignore"):
            narrow = np.float32(t)
    elif isinstance(t, numbers.Rational):
        # int, Fraction and numpy's integers, exactly: float() would fail beyond double, and
        # rounding to double first can land on a float32 tie that the exact value is not on.
        finite = True
        narrow = _rational_to_float32(fractions.Fraction(t))
    else:
        try:
            wide = float(t)
        except OverflowError:
            raise ValueError("t = %s is outside the range of float32" % reprlib.repr(t)) from None
        finite = math.isfinite(wide)
        with np.errstate(over="ignore"):
            narrow = np.float32(wide)
    if finite and not np.isfinite(narrow):
        raise ValueError("t = %s is outside the range of float32" % reprlib.repr(t))
    return float(narrow)


# Magnitudes from here on round to infinity in float32: the midpoint between its largest
# value, (2 - 2**-23) * 2**127, and 2**128 (a tie, which goes to the even one, 2**128).
_FLOAT32_OVERFLOW = fractions.Fraction(2**128 - 2**103)
_FLOAT32_MAX = np.float32(np.finfo(np.float32).max)


def _rational_to_float32(exact: fractions.Fraction) -> np.float32:
    """The float32 nearest to exact (ties to even), an infinity beyond float32's range."""
    if abs(exact) >= _FLOAT32_OVERFLOW:
        return np.float32(-math.inf if exact < 0 else math.inf)
    # float() rounds correctly to double: below the overflow bound it is finite.
    wide = float(exact)
    with np.errstate(over="ignore"):
        narrow = np.float32(wide)
    if fractions.Fraction(wide) == exact:
        return narrow
    if not np.isfinite(narrow):
        # wide rounded up onto the overflow bound, which exact is below.
        return -_FLOAT32_MAX if narrow < 0 else _FLOAT32_MAX
    # Rounding twice is off by at most one float32 step (when wide is a tie between two
    # float32s that exact is not): the nearest of narrow and its neighbours is the answer,
    # and never a tie, as every float32 tie is a double and wide would then be exact.
    candidates = [narrow, np.nextafter(narrow, np.float32(-np.inf)), np.nextafter(narrow, np.float32(np.inf))]
    finite = [c for c in candidates if np.isfinite(c)]
    return min(finite, key=lambda c: abs(fractions.Fraction(float(c)) - exact))


def check_records(name: str, array: Any, width: int) -> None:
    """A float32 array as the C functions take it: of shape (n, width), of any shape for width 0."""
    if not isinstance(array, np.ndarray):
        raise TypeError("%s must be a numpy.ndarray, not %s" % (name, type(array).__name__))
    if isinstance(array, np.ma.MaskedArray):
        raise TypeError("%s is a masked array: the C functions would ignore its mask" % name)
    if array.dtype != np.dtype(np.float32):
        raise TypeError("%s must have dtype float32 in native byte order, not %s" % (name, array.dtype.str))
    if width and (array.ndim != 2 or array.shape[1] != width):
        raise ValueError("%s must have shape (n, %d), not %s" % (name, width, array.shape))
    if not array.flags.c_contiguous:
        raise ValueError("%s must be C-contiguous" % name)
    if not array.flags.aligned:
        raise ValueError("%s must be aligned to its float32 elements" % name)


def check_call(names: Sequence[str], inputs: Sequence[Any], out: Optional[Any], width: int) -> int:
    """Checks the inputs and out; returns the count the C function takes: records of
    `width` floats, or for width 0 floats, the arrays then all of one shape."""
    for name, array in zip(names, inputs):
        check_records(name, array, width)
    first = inputs[0]
    if width:
        count = int(first.shape[0])
        for name, array in zip(names[1:], inputs[1:]):
            if array.shape[0] != count:
                raise ValueError("%s has %d records, %s has %d" % (names[0], count, name, array.shape[0]))
        if count > INT_MAX:
            raise ValueError("%d records are more than the C functions take (%d)" % (count, INT_MAX))
    else:
        count = int(first.size)
        for name, array in zip(names[1:], inputs[1:]):
            if array.shape != first.shape:
                raise ValueError("%s has shape %s, %s has %s" % (names[0], first.shape, name, array.shape))
    if out is None:
        return count
    check_records("out", out, width)
    if width and out.shape[0] != count:
        raise ValueError("out has %d records, the inputs %d" % (out.shape[0], count))
    if not width and out.shape != first.shape:
        raise ValueError("out has shape %s, the inputs %s" % (out.shape, first.shape))
    if not out.flags.writeable:
        raise ValueError("out is read-only")
    start = out.ctypes.data
    for name, array in zip(names, inputs):
        # dest may be the very array of an input; any other overlap is outside the C contract.
        if array.ctypes.data != start and np.may_share_memory(out, array):
            raise ValueError("out overlaps %s without being the same array" % name)
    return count

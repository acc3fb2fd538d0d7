"""Wrong calls raise TypeError or ValueError with a message, and touch no array."""

import decimal
import fractions

import numpy as np
import pytest

from blends import BLENDS, NAMES

N = 5


def records(width, n=N, value=1.0):
    return np.full((n, width), value, dtype=np.float32)


def misaligned(width):
    raw = np.zeros(N * width * 4 + 2, dtype=np.uint8)
    # A view at an odd byte offset: numpy keeps it as float32 but not aligned.
    array = np.ndarray((N, width), dtype=np.float32, buffer=raw.data, offset=2)
    assert not array.flags.aligned
    return array


def read_only(width):
    array = records(width)
    array.flags.writeable = False
    return array


# (case, the blend's record width -> a wrong array, exception, message); %d stands for the width.
WRONG = [
    ("a list", lambda w: [[1.0] * w] * N, TypeError, "must be a numpy.ndarray"),
    ("float64", lambda w: records(w).astype(np.float64), TypeError, "dtype float32"),
    ("int32", lambda w: records(w).astype(np.int32), TypeError, "dtype float32"),
    ("big-endian float32", lambda w: records(w).astype(">f4"), TypeError, "dtype float32"),
    ("a masked array", lambda w: np.ma.masked_array(records(w)), TypeError, "masked"),
    ("records of 7", lambda w: records(7), ValueError, r"shape \(n, %d\)"),
    ("records of the other width", lambda w: records(14 - w), ValueError, r"shape \(n, %d\)"),
    ("one dimension", lambda w: records(w).reshape(-1), ValueError, r"shape \(n, %d\)"),
    ("three dimensions", lambda w: records(w).reshape(1, N, w), ValueError, r"shape \(n, %d\)"),
    ("every second record", lambda w: records(w, 2 * N)[::2], ValueError, "C-contiguous"),
    ("Fortran order", lambda w: np.asfortranarray(records(w)), ValueError, "C-contiguous"),
    ("misaligned", misaligned, ValueError, "aligned"),
    ("one record fewer", lambda w: records(w, N - 1), ValueError, "records"),
]
WRONG_OUT = WRONG + [
    ("read-only", read_only, ValueError, "read-only"),
]
WRONG_T = [
    ("a string", "0.5", TypeError),
    ("None", None, TypeError),
    ("a bool", True, TypeError),
    ("numpy's bool", np.bool_(False), TypeError),
    ("a complex number", 0.5j, TypeError),
    ("a 0-d array", np.array(0.5), TypeError),
    ("an array", np.array([0.5]), TypeError),
    ("beyond float32", 1e39, ValueError),
    ("far beyond float32", -1e300, ValueError),
    ("an int beyond double", 10**400, ValueError),
    ("a fraction beyond float32", fractions.Fraction(10**39), ValueError),
    ("a Decimal", decimal.Decimal("0.5"), TypeError),
    # Finite in their own type, past float32's largest value and its half step to 2**128.
    ("a longdouble beyond double", np.longdouble("1e400"), ValueError),
    ("a negative longdouble beyond double", -np.longdouble("1e400"), ValueError),
    ("a longdouble beyond float32", np.longdouble("3.5e38"), ValueError),
    ("the int where float32 rounds to infinity", 2**128 - 2**103, ValueError),
    ("the negative int there", -(2**128 - 2**103), ValueError),
    ("a fraction a hair past it", fractions.Fraction(2**128 - 2**103) + fractions.Fraction(1, 10**30), ValueError),
    ("numpy's float64 beyond float32", np.float64(-1e39), ValueError),
    ("the float where float32 rounds to infinity", float(2**128 - 2**103), ValueError),
    ("the negative float there", -float(2**128 - 2**103), ValueError),
]


F32_MAX = float(np.finfo(np.float32).max)
# Just below float32's overflow bound in longdouble: 64 bits of mantissa hold 2**128 - 2**103 - 2**64.
LONGDOUBLE_BELOW_BOUND = np.longdouble(2.0**128 - 2.0**103) - np.longdouble(2.0**64)
# (case, t, the float32 that the C function gets): each rounded once to the nearest float32;
# through double first, the exact value's side of a float32 tie is lost.
ROUNDED_T = [
    ("a longdouble infinity", np.longdouble("inf"), np.inf),
    ("a negative longdouble infinity", -np.longdouble("inf"), -np.inf),
    ("a longdouble NaN", np.longdouble("nan"), np.nan),
    ("a longdouble just below the bound", LONGDOUBLE_BELOW_BOUND, F32_MAX),
    ("a longdouble past a float32 tie", np.longdouble(1) + np.longdouble(2.0**-24) + np.longdouble(2.0**-60),
     1 + 2.0**-23),
    ("the int below the bound", 2**128 - 2**103 - 1, F32_MAX),
    ("the negative int below the bound", -(2**128 - 2**103 - 1), -F32_MAX),
    ("a fraction a hair below the bound", fractions.Fraction(2**128 - 2**103) - fractions.Fraction(1, 10**30),
     F32_MAX),
    ("an int past a float32 tie", 2**60 + 2**36 + 1, 2.0**60 + 2.0**37),
    ("an int on a float32 tie", 2**60 + 2**36, 2.0**60),
    ("numpy's int64 past a float32 tie", np.int64(2**62 + 2**38 + 1), 2.0**62 + 2.0**39),
    ("a fraction past a float32 tie", fractions.Fraction(2**24 + 1, 2**24) + fractions.Fraction(1, 10**30),
     1 + 2.0**-23),
    ("float32's largest value as an int", 2**128 - 2**104, F32_MAX),
    ("a float infinity", -np.inf, -np.inf),
    ("a float NaN", float("nan"), np.nan),
    ("the float below the bound", float(np.nextafter(2.0**128 - 2.0**103, 0)), F32_MAX),
    ("a float past a float32 tie", 1 + 2.0**-24 + 2.0**-52, 1 + 2.0**-23),
]


def test_longdouble_just_below_the_bound_is_below_it():
    assert LONGDOUBLE_BELOW_BOUND < np.longdouble(2.0**128 - 2.0**103)
    assert np.float64(LONGDOUBLE_BELOW_BOUND) == 2.0**128 - 2.0**103, "not a case that double rounds up"


@pytest.mark.parametrize("case,t,expected", ROUNDED_T, ids=[c[0] for c in ROUNDED_T])
@pytest.mark.parametrize("name,width,inputs", [b[:3] for b in BLENDS if b[0].startswith("linear")],
                         ids=[n for n in NAMES if n.startswith("linear")])
def test_t_reaches_the_blend_rounded_once(morvane, name, width, inputs, case, t, expected):
    # From 0 to 1, the linear blend is t itself: single((1 - 0) * t + 0).
    result = getattr(morvane, name)(records(width, value=0.0), records(width, value=1.0), t)
    assert np.array_equal(result, np.full((N, width), expected, np.float32), equal_nan=True), (case, result[0, 0])


def call(width, inputs, position, wrong):
    """The arguments of a call with `wrong` as input `position` (None: as out), t = 0.5."""
    arguments = [records(width, value=k + 1.0) for k in range(inputs)]
    out = None
    if position is not None:
        arguments[position] = wrong
    else:
        out = wrong
    return arguments, out, 0.5


def check_refused(function, arguments, t, out, exception, message):
    before = [a.copy() for a in arguments if isinstance(a, np.ndarray)]
    out_before = out.copy() if isinstance(out, np.ndarray) else None
    with pytest.raises(exception, match=message):
        function(*arguments, t, out=out)
    for kept, array in zip(before, [a for a in arguments if isinstance(a, np.ndarray)]):
        assert np.array_equal(kept, array, equal_nan=True), "a refused call wrote into an input"
    if out_before is not None:
        assert np.array_equal(out_before, out, equal_nan=True), "a refused call wrote into out"


@pytest.mark.parametrize("case,make,exception,message", WRONG, ids=[c[0] for c in WRONG])
@pytest.mark.parametrize("name,width,inputs", [b[:3] for b in BLENDS], ids=NAMES)
def test_wrong_input_is_refused(morvane, name, width, inputs, case, make, exception, message):
    # First and last input: a check of only the first array would miss the last.
    for position in (0, inputs - 1):
        arguments, out, t = call(width, inputs, position, make(width))
        check_refused(getattr(morvane, name), arguments, t, out, exception, message.replace("%d", str(width)))


@pytest.mark.parametrize("case,make,exception,message", WRONG_OUT, ids=[c[0] for c in WRONG_OUT])
@pytest.mark.parametrize("name,width,inputs", [b[:3] for b in BLENDS], ids=NAMES)
def test_wrong_out_is_refused(morvane, name, width, inputs, case, make, exception, message):
    arguments, out, t = call(width, inputs, None, make(width))
    check_refused(getattr(morvane, name), arguments, t, out, exception, message.replace("%d", str(width)))


@pytest.mark.parametrize("case,t,exception", WRONG_T, ids=[c[0] for c in WRONG_T])
@pytest.mark.parametrize("name,width,inputs", [b[:3] for b in BLENDS], ids=NAMES)
def test_wrong_t_is_refused(morvane, name, width, inputs, case, t, exception):
    arguments, out, _ = call(width, inputs, None, records(width))
    check_refused(getattr(morvane, name), arguments, t, out, exception, r"^t\b")


@pytest.mark.parametrize("name,width,inputs", [b[:3] for b in BLENDS], ids=NAMES)
def test_out_overlapping_an_input_elsewhere_is_refused(morvane, name, width, inputs):
    """dest may be an input's very array; one record further on it would read what it wrote."""
    shared = records(width, N + 1)
    for position in range(inputs):
        arguments = [records(width, value=k + 1.0) for k in range(inputs)]
        arguments[position] = shared[1:]
        check_refused(getattr(morvane, name), arguments, 0.5, shared[:-1], ValueError, "overlaps p")


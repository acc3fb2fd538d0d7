"""The float-array blends: any one shape, each float by the records' formula (against
morvane_python_reference, which blends records of any width, here 1), and the
records' checks with the messages of shapes instead of record counts."""

import re

import numpy as np
import pytest

from blends import assert_same_bits
from test_bits import T_VALUES, mixed_records, reference
from test_arguments import WRONG_T, check_refused, misaligned

# name, inputs, the reference program's formula
FLOAT_BLENDS = [("linear_floats", 2, "linear"), ("hermite_floats", 4, "hermite"),
                ("catmull_rom_floats", 4, "catmull_rom")]
FLOAT_NAMES = [b[0] for b in FLOAT_BLENDS]


@pytest.fixture(scope="module")
def program(pytestconfig):
    from conftest import option_path

    return option_path(pytestconfig, "reference")


@pytest.mark.parametrize("shape", [(1021, 3), (7,), (2, 3, 5), (1,)], ids=str)
@pytest.mark.parametrize("name,count,formula", FLOAT_BLENDS, ids=FLOAT_NAMES)
def test_floats_match_the_formulas_in_any_shape(morvane, program, name, count, formula, shape):
    rng = np.random.default_rng(len(shape) + sum(map(ord, name)))
    size = int(np.prod(shape))
    arrays = [mixed_records(rng, size, 1).reshape(shape) for _ in range(count)]
    function = getattr(morvane, name)
    out = np.empty(shape, np.float32)
    for t in T_VALUES:
        expected = reference(program, formula, 1, arrays, t).reshape(shape)
        assert_same_bits(expected, function(*arrays, t))
        assert function(*arrays, t, out=out) is out
        assert_same_bits(expected, out)
        aliased = [a.copy() for a in arrays]
        assert function(*aliased, t, out=aliased[1]) is aliased[1]
        assert_same_bits(expected, aliased[1])


@pytest.mark.parametrize("name,count,formula", FLOAT_BLENDS, ids=FLOAT_NAMES)
def test_no_floats(morvane, name, count, formula):
    empty = [np.empty((0, 3), np.float32) for _ in range(count)]
    result = getattr(morvane, name)(*empty, 0.5)
    assert result.shape == (0, 3) and result.dtype == np.float32
    assert getattr(morvane, name)(*empty, 0.5, out=empty[0]) is empty[0]


def positions(n=6, value=1.0):
    return np.full((n, 3), value, dtype=np.float32)


def read_only():
    array = positions()
    array.flags.writeable = False
    return array


# (case, a wrong array, exception, message)
WRONG = [
    ("a list", [[1.0, 2.0, 3.0]] * 6, TypeError, "must be a numpy.ndarray"),
    ("float64", positions().astype(np.float64), TypeError, "dtype float32"),
    ("big-endian float32", positions().astype(">f4"), TypeError, "dtype float32"),
    ("a masked array", np.ma.masked_array(positions()), TypeError, "masked"),
    # None: the message names both shapes, the first input's first.
    ("another shape, same size", positions().reshape(3, 6), ValueError, None),
    ("flat, same size", positions().reshape(-1), ValueError, None),
    ("one position fewer", positions(5), ValueError, None),
    ("every second position", positions(12)[::2], ValueError, "C-contiguous"),
    ("Fortran order", np.asfortranarray(positions()), ValueError, "C-contiguous"),
    ("misaligned", misaligned(3), ValueError, "aligned"),
]
WRONG_OUT = [
    ("float64", positions().astype(np.float64), TypeError, "dtype float32"),
    ("another shape, same size", positions().reshape(3, 6), ValueError, r"out has shape \(3, 6\), the inputs \(6, 3\)"),
    ("one position more", positions(7), ValueError, r"out has shape \(7, 3\), the inputs \(6, 3\)"),
    ("every second position", positions(12)[::2], ValueError, "C-contiguous"),
    ("read-only", read_only(), ValueError, "read-only"),
]


@pytest.mark.parametrize("case,wrong,exception,message", WRONG, ids=[c[0] for c in WRONG])
@pytest.mark.parametrize("name,count,formula", FLOAT_BLENDS, ids=FLOAT_NAMES)
def test_wrong_input_is_refused(morvane, name, count, formula, case, wrong, exception, message):
    for position in (0, count - 1):
        arguments = [positions(value=k + 1.0) for k in range(count)]
        arguments[position] = wrong
        expected = message
        if expected is None:
            shapes = [re.escape(str(np.shape(a))) for a in (arguments[0], wrong if position else arguments[1])]
            expected = r"^p\d has shape %s, p\d has %s$" % tuple(shapes)
        check_refused(getattr(morvane, name), arguments, 0.5, None, exception, expected)


@pytest.mark.parametrize("case,wrong,exception,message", WRONG_OUT, ids=[c[0] for c in WRONG_OUT])
@pytest.mark.parametrize("name,count,formula", FLOAT_BLENDS, ids=FLOAT_NAMES)
def test_wrong_out_is_refused(morvane, name, count, formula, case, wrong, exception, message):
    arguments = [positions(value=k + 1.0) for k in range(count)]
    check_refused(getattr(morvane, name), arguments, 0.5, wrong, exception, message)


@pytest.mark.parametrize("case,t,exception", WRONG_T, ids=[c[0] for c in WRONG_T])
def test_wrong_t_is_refused(morvane, case, t, exception):
    arguments = [positions(value=k + 1.0) for k in range(4)]
    check_refused(morvane.hermite_floats, arguments, t, positions(), exception, r"^t\b")


@pytest.mark.parametrize("name,count,formula", FLOAT_BLENDS, ids=FLOAT_NAMES)
def test_out_overlapping_an_input_elsewhere_is_refused(morvane, name, count, formula):
    shared = np.zeros(6 * 3 + 1, np.float32)
    for position in range(count):
        arguments = [positions(value=k + 1.0).reshape(-1) for k in range(count)]
        arguments[position] = shared[1:]
        check_refused(getattr(morvane, name), arguments, 0.5, shared[:-1], ValueError, "overlaps p")

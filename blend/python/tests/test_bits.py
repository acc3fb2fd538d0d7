"""The module's results equal the blend formulas (tests/reference_blend.h, compiled into
morvane_python_reference) bit for bit, on ordinary and special values and many t."""

import fractions
import subprocess

import numpy as np
import pytest

from blends import BLENDS, NAMES, assert_same_bits

F32 = np.finfo(np.float32)
SPECIAL = np.array([0.0, -0.0, 1.0, -1.0, 0.5, np.inf, -np.inf, np.nan, -np.nan, F32.max, -F32.max, F32.tiny,
                    F32.smallest_subnormal, -F32.smallest_subnormal, 1e-40, 1e30, -3e38, 16777217.0],
                   dtype=np.float32)
# t as callers pass it: the C argument is float, so each is rounded to float32 first.
T_VALUES = [0.0, 1.0, 0.5, 0.25, 0.1, 1 / 3, 0.999999, -0.75, 2.5, -7.0, 1e-40, 1e20, -1e20, F32.max.item(),
            np.nan, np.inf, -np.inf, np.float32(0.7), np.float64(0.3), 1, -2, np.int64(3), fractions.Fraction(2, 3)]


def mixed_records(rng, n, width):
    """Ordinary values, special values and arbitrary bit patterns (any NaN, subnormals), mixed."""
    ordinary = rng.uniform(-1000, 1000, (n, width)).astype(np.float32)
    special = rng.choice(SPECIAL, (n, width))
    arbitrary = rng.integers(0, 2**32, (n, width), dtype=np.uint64).astype(np.uint32).view(np.float32)
    pick = rng.integers(0, 3, (n, width))
    return np.choose(pick, [ordinary, special, arbitrary]).astype(np.float32)


def reference(program, formula, width, arrays, t):
    t_bits = "%08x" % np.array([t], dtype=np.float32).view(np.uint32)[0]
    data = b"".join(np.ascontiguousarray(a).tobytes() for a in arrays)
    result = subprocess.run([program, formula, str(width), t_bits], input=data, capture_output=True, check=True)
    return np.frombuffer(result.stdout, dtype=np.float32).reshape(-1, width)


@pytest.fixture(scope="module")
def program(pytestconfig):
    from conftest import option_path

    return option_path(pytestconfig, "reference")


@pytest.mark.parametrize("name,width,count,formula", BLENDS, ids=NAMES)
def test_blend_matches_the_formulas(morvane, program, name, width, count, formula):
    rng = np.random.default_rng(sum(map(ord, name)))
    # An odd count: whole vector blocks and a tail.
    arrays = [mixed_records(rng, 1021, width) for _ in range(count)]
    for t in T_VALUES:
        with np.errstate(invalid="ignore"):
            t32 = np.float32(t)
        assert_same_bits(reference(program, formula, width, arrays, t32), getattr(morvane, name)(*arrays, t))


@pytest.mark.parametrize("n", [1, 2, 3, 5, 7, 9, 15, 17, 33])
@pytest.mark.parametrize("name,width,count,formula", BLENDS, ids=NAMES)
def test_short_arrays_match_the_formulas(morvane, program, name, width, count, formula, n):
    """Counts around the vector widths, written into an out that is larger than the result."""
    rng = np.random.default_rng(n)
    arrays = [mixed_records(rng, n, width) for _ in range(count)]
    block = np.full((n + 1, width), 5.0, dtype=np.float32)
    getattr(morvane, name)(*arrays, 0.4, out=block[:n])
    assert_same_bits(reference(program, formula, width, arrays, np.float32(0.4)), block[:n])
    assert (block[n] == 5).all()


def test_reference_program_knows_the_formulas(program):
    """The README's worked values through the reference program, so that a broken
    reference cannot pass the comparisons above."""
    start = np.array([[1, 0, 0, 0, 0, 1]], np.float32)
    end = np.array([[2, 2, 0, 0, 1, 0]], np.float32)
    before = np.array([[0, 0, 0, 0, 0, 1]], np.float32)
    after = np.array([[3, 2, 0, 0, 1, 0]], np.float32)
    linear = reference(program, "linear", 6, [start, end], np.float32(0.25))
    spline = reference(program, "catmull_rom", 6, [before, start, end, after], np.float32(0.25))
    assert linear[0, :3].tolist() == [1.25, 0.5, 0.0]
    assert spline[0, :3].tolist() == [1.25, 0.40625, 0.0]

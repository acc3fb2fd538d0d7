"""The common call (plain float32 arrays, a float or small int t) skips the full checks
and gives their very result; the checks' own cases are in test_arguments.py and
test_aliasing.py, which run through both paths."""

import numpy as np
import pytest

from blends import BLENDS, assert_same_bits

N = 9


# The record blends, and the float blends (width 0) on (n, 3) positions.
CALLS = [b[:3] for b in BLENDS] + [("linear_floats", 0, 2), ("hermite_floats", 0, 4), ("catmull_rom_floats", 0, 4)]


def inputs(width, count, seed):
    rng = np.random.default_rng(seed)
    return [rng.uniform(-10, 10, (N, width or 3)).astype(np.float32) for _ in range(count)]


@pytest.mark.parametrize("t", [0.3, -1.25, 2, 0])
@pytest.mark.parametrize("name,width,count", CALLS, ids=[c[0] for c in CALLS])
def test_plain_calls_skip_the_full_checks(morvane, monkeypatch, name, width, count, t):
    function = getattr(morvane, name)
    arrays = inputs(width, count, 4)
    expected = function.__wrapped__(*arrays, t, None)

    def refuse(*arguments):
        raise AssertionError("a plain call went to the full checks")

    monkeypatch.setattr(morvane, "_checked_blend", refuse)
    assert_same_bits(expected, function(*arrays, t))
    out = np.full_like(arrays[0], 5.0)
    assert function(*arrays, t, out=out) is out
    assert_same_bits(expected, out)
    in_place = [a.copy() for a in arrays]
    assert function(*in_place, t, out=in_place[-1]) is in_place[-1]
    assert_same_bits(expected, in_place[-1])

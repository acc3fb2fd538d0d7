"""out may be the very array of any one input, as the C functions allow; the
other inputs and other memory stay as they were."""

import numpy as np
import pytest

from blends import BLENDS, NAMES, assert_same_bits

N = 37


def inputs(width, count, seed):
    rng = np.random.default_rng(seed)
    return [rng.uniform(-10, 10, (N, width)).astype(np.float32) for _ in range(count)]


@pytest.mark.parametrize("t", [0.3, 1.6])
@pytest.mark.parametrize("name,width,count", [b[:3] for b in BLENDS], ids=NAMES)
def test_out_may_be_any_input(morvane, name, width, count, t):
    function = getattr(morvane, name)
    expected = function(*inputs(width, count, 1), t)
    for position in range(count):
        arrays = inputs(width, count, 1)
        untouched = [a.copy() for a in arrays]
        result = function(*arrays, t, out=arrays[position])
        assert result is arrays[position]
        assert_same_bits(expected, result)
        for k in range(count):
            if k != position:
                assert_same_bits(untouched[k], arrays[k])


@pytest.mark.parametrize("name,width,count", [b[:3] for b in BLENDS], ids=NAMES)
def test_out_is_written_in_place_within_a_larger_array(morvane, name, width, count):
    """A view as out: only its records change, and the result is that view."""
    function = getattr(morvane, name)
    arrays = inputs(width, count, 2)
    block = np.full((N + 2, width), 7.0, dtype=np.float32)
    view = block[1:-1]
    result = function(*arrays, 0.5, out=view)
    assert result is view
    assert_same_bits(function(*arrays, 0.5), view)
    assert (block[0] == 7).all() and (block[-1] == 7).all()


@pytest.mark.parametrize("name,width,count", [b[:3] for b in BLENDS], ids=NAMES)
def test_read_only_and_shared_inputs_are_accepted(morvane, name, width, count):
    """Inputs are only read: read-only ones pass, one array may be several inputs, and out
    may be another object over an input's memory from its first address on."""
    function = getattr(morvane, name)
    arrays = inputs(width, count, 3)
    expected = function(*arrays, 0.75)
    for a in arrays:
        a.flags.writeable = False
    assert_same_bits(expected, function(*arrays, 0.75))
    same = arrays[0].copy()
    assert_same_bits(function(*[same.copy() for _ in range(count)], 0.75), function(*[same] * count, 0.75))
    writable = [a.copy() for a in arrays]
    alias = writable[0][:]
    assert alias is not writable[0]
    assert_same_bits(expected, function(*writable, 0.75, out=alias))


@pytest.mark.parametrize("name,width,count", [b[:3] for b in BLENDS], ids=NAMES)
def test_no_records(morvane, name, width, count):
    function = getattr(morvane, name)
    empty = [np.empty((0, width), np.float32) for _ in range(count)]
    result = function(*empty, 0.5)
    assert result.shape == (0, width) and result.dtype == np.float32
    assert function(*empty, 0.5, out=empty[0]) is empty[0]

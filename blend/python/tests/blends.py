"""The six blends as the tests see them: the module's name, record width and inputs."""

import numpy as np

# name, width, number of inputs, the reference program's formula
BLENDS = [
    ("linear", 8, 2, "linear"),
    ("hermite", 8, 4, "hermite"),
    ("catmull_rom", 8, 4, "catmull_rom"),
    ("linear_ex", 6, 2, "linear"),
    ("hermite_ex", 6, 4, "hermite"),
    ("catmull_rom_ex", 6, 4, "catmull_rom"),
]
NAMES = [blend[0] for blend in BLENDS]


def bits(array):
    return np.ascontiguousarray(array).view(np.uint32)


def assert_same_bits(expected, actual):
    """Equal bit for bit, except that any NaN matches any NaN (which NaN an operation
    on two NaNs returns depends on the operand order the compiler picked)."""
    assert expected.shape == actual.shape and expected.dtype == actual.dtype == np.float32
    both_nan = np.isnan(expected) & np.isnan(actual)
    differ = (bits(expected) != bits(actual)) & ~both_nan
    if differ.any():
        where = np.argwhere(differ)[:5]
        details = ["%s: expected %r (%08x), got %r (%08x)" % (tuple(i), expected[tuple(i)], bits(expected)[tuple(i)],
                                                            actual[tuple(i)], bits(actual)[tuple(i)]) for i in where]
        raise AssertionError("%d components differ, first: %s" % (differ.sum(), "; ".join(details)))

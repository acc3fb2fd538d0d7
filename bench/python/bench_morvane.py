#!/usr/bin/env python3
"""Benchmark (not a test): the module `morvane` beside numpy's own float64 arithmetic
of the same formulas, in ns per vertex, at 16k and 1M vertices.

    bench_morvane.py [--module-dir DIR] [--sizes N,N,...] [--seconds S]

Each figure is the fastest of repeated calls for at least S seconds (default 0.3);
"same bits" says whether numpy's result equals the module's. It prints a table and
never fails on time.
"""

import argparse
import sys
import time

import numpy as np

F64 = np.float64


def single(x):
    return np.float32(x).astype(F64) if np.isscalar(x) else x.astype(np.float32).astype(F64)


def numpy_linear(p1, p2, t):
    a, b = p1.astype(F64), p2.astype(F64)
    return ((b - a) * F64(np.float32(t)) + a).astype(np.float32)


def numpy_hermite(p0, p1, p2, p3, t):
    t = F64(np.float32(t))
    q = t * t
    c = q * t
    h00, h01 = single(((c + c) - q * 3) + 1), single(c * -2 + q * 3)
    h10, h11 = single((c - (q + q)) + t), single(c - q)
    a, b, e, f = (p.astype(F64) for p in (p0, p1, p2, p3))
    d = single(e - b)
    m1 = single(((b - a) + d) * 0.5)
    m2 = single(((f - e) + d) * 0.5)
    return (((h11 * m2 + h10 * m1) + h01 * e) + h00 * b).astype(np.float32)


def numpy_catmull_rom(p0, p1, p2, p3, t):
    t = F64(np.float32(t))
    q = t * t
    s = single(q)
    c = q * t
    h = single(c * 0.5)
    w0, w1 = single((s - h) - t * 0.5), single((c * 1.5 - s * 2.5) + 1)
    w2, w3 = ((s + s) - c * 1.5) + t * 0.5, h - s * 0.5
    a, b, e, f = (p.astype(F64) for p in (p0, p1, p2, p3))
    return (((w1 * b + w0 * a) + w3 * f) + w2 * e).astype(np.float32)


# name, width, inputs, numpy's version
BLENDS = [
    ("linear", 8, 2, numpy_linear),
    ("hermite", 8, 4, numpy_hermite),
    ("catmull_rom", 8, 4, numpy_catmull_rom),
    ("linear_ex", 6, 2, numpy_linear),
    ("hermite_ex", 6, 4, numpy_hermite),
    ("catmull_rom_ex", 6, 4, numpy_catmull_rom),
]


def fastest(call, seconds):
    best, spent, runs = float("inf"), 0.0, 0
    while spent < seconds or runs < 3:
        start = time.perf_counter()
        call()
        elapsed = time.perf_counter() - start
        best, spent, runs = min(best, elapsed), spent + elapsed, runs + 1
    return best


def same_bits(a, b):
    both_nan = np.isnan(a) & np.isnan(b)
    return bool(((a.view(np.uint32) == b.view(np.uint32)) | both_nan).all())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--module-dir", help="the folder holding the package morvane (build/python/stage)")
    parser.add_argument("--sizes", default="16384,1048576")
    parser.add_argument("--seconds", type=float, default=0.3)
    args = parser.parse_args()
    if args.module_dir:
        sys.path.insert(0, args.module_dir)
    import morvane

    rng = np.random.default_rng(1)
    t = 0.37
    print("morvane %s (%s), numpy %s, t = %g" % (morvane.__version__, morvane.library_path, np.__version__, t))
    print()
    print("| blend | vertices | morvane ns/vertex | morvane into out | numpy float64 ns/vertex | numpy / morvane "
          "| same bits |")
    print("|---|---:|---:|---:|---:|---:|---|")
    for n in (int(s) for s in args.sizes.split(",")):
        for name, width, count, model in BLENDS:
            inputs = [rng.uniform(-100, 100, (n, width)).astype(np.float32) for _ in range(count)]
            function = getattr(morvane, name)
            out = np.empty((n, width), np.float32)
            new = fastest(lambda: function(*inputs, t), args.seconds)
            into = fastest(lambda: function(*inputs, t, out=out), args.seconds)
            reference = fastest(lambda: model(*inputs, t), args.seconds)
            same = same_bits(function(*inputs, t), model(*inputs, t))
            print("| %s | %d | %.2f | %.2f | %.2f | %.1f | %s |" % (name, n, new / n * 1e9, into / n * 1e9,
                                                                   reference / n * 1e9, reference / into,
                                                                   "yes" if same else "NO"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

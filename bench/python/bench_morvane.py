#!/usr/bin/env python3
"""Benchmark (not a test): the module `morvane`'s cost per call and per vertex.

    bench_morvane.py [--module-dir DIR] [--sizes N,N,...] [--seconds S] [--calls-vertices N]

The first table is the cost of one call into `out` on a few vertices, where the
binding is all there is: each blend's full-checks path (`function.__wrapped__`,
the module's only path before it had the fast one) beside the call as users
make it, with three numpy ufuncs into preallocated arrays for scale. Each
figure is the median of batches of calls, with the 10th to 90th percentile of
the batches as its spread; both paths run in turns in one process.

The second table is ns per vertex at 16k and 1M vertices beside numpy's own
float64 arithmetic of the same formulas, each figure the fastest of repeated
calls for at least S seconds (default 0.3). numpy writes every intermediate
into arrays allocated once, as a fresh array of 8 MB or more each time would
be mapped anew by malloc and fault in page by page, which swung its figure
tenfold from run to run. "same bits" says whether numpy's result equals the
module's. The script prints tables and never fails on time.
"""

import argparse
import platform
import statistics
import sys
import time

import numpy as np

F64 = np.float64


class Numpy:
    """The blends' formulas in numpy float64, every array allocated once for one shape."""

    def __init__(self, shape):
        self.a, self.b, self.e, self.f, self.d = (np.empty(shape, F64) for _ in range(5))
        self.narrow = np.empty(shape, np.float32)
        self.out = np.empty(shape, np.float32)

    def single(self, x):
        """x rounded to float32 and back, in place."""
        np.copyto(self.narrow, x, casting="same_kind")
        np.copyto(x, self.narrow)
        return x

    def load(self, *inputs):
        arrays = (self.a, self.b, self.e, self.f)[:len(inputs)]
        for array, p in zip(arrays, inputs):
            np.copyto(array, p)
        return arrays

    def result(self, x):
        np.copyto(self.out, x, casting="same_kind")
        return self.out

    def linear(self, p1, p2, t):
        a, b = self.load(p1, p2)
        np.subtract(b, a, out=b)
        np.multiply(b, F64(np.float32(t)), out=b)
        return self.result(np.add(b, a, out=b))

    def hermite(self, p0, p1, p2, p3, t):
        t = F64(np.float32(t))
        q = t * t
        c = q * t
        h00, h01 = single(((c + c) - q * 3) + 1), single(c * -2 + q * 3)
        h10, h11 = single((c - (q + q)) + t), single(c - q)
        a, b, e, f = self.load(p0, p1, p2, p3)
        d = self.single(np.subtract(e, b, out=self.d))
        # m1 in a's array and m2 in f's, once a and f are used.
        m1 = np.subtract(b, a, out=a)
        self.single(np.multiply(np.add(m1, d, out=m1), 0.5, out=m1))
        m2 = np.subtract(f, e, out=f)
        self.single(np.multiply(np.add(m2, d, out=m2), 0.5, out=m2))
        total = np.multiply(m2, h11, out=m2)
        np.add(total, np.multiply(m1, h10, out=m1), out=total)
        np.add(total, np.multiply(e, h01, out=d), out=total)
        np.add(total, np.multiply(b, h00, out=d), out=total)
        return self.result(total)

    def catmull_rom(self, p0, p1, p2, p3, t):
        t = F64(np.float32(t))
        q = t * t
        s = single(q)
        c = q * t
        h = single(c * 0.5)
        w0, w1 = single((s - h) - t * 0.5), single((c * 1.5 - s * 2.5) + 1)
        w2, w3 = ((s + s) - c * 1.5) + t * 0.5, h - s * 0.5
        a, b, e, f = self.load(p0, p1, p2, p3)
        total = np.multiply(b, w1, out=b)
        np.add(total, np.multiply(a, w0, out=a), out=total)
        np.add(total, np.multiply(f, w3, out=f), out=total)
        np.add(total, np.multiply(e, w2, out=e), out=total)
        return self.result(total)


def single(x):
    return F64(np.float32(x))


# name, width, inputs, numpy's version (a method of Numpy)
BLENDS = [
    ("linear", 8, 2, "linear"),
    ("hermite", 8, 4, "hermite"),
    ("catmull_rom", 8, 4, "catmull_rom"),
    ("linear_ex", 6, 2, "linear"),
    ("hermite_ex", 6, 4, "hermite"),
    ("catmull_rom_ex", 6, 4, "catmull_rom"),
]


def fastest(call, seconds):
    best, spent, runs = float("inf"), 0.0, 0
    while spent < seconds or runs < 3:
        start = time.perf_counter()
        call()
        elapsed = time.perf_counter() - start
        best, spent, runs = min(best, elapsed), spent + elapsed, runs + 1
    return best


def batches(calls, per_batch, count):
    """Per call, in µs, of `count` batches of each call in turn: [[call 0's], [call 1's], ...]."""
    timings = [[] for _ in calls]
    clock = time.perf_counter
    for _ in range(count):
        for call, found in zip(calls, timings):
            start = clock()
            for _ in range(per_batch):
                call()
            found.append((clock() - start) / per_batch * 1e6)
    return timings


def median_and_spread(values):
    deciles = statistics.quantiles(values, n=10)
    return "%.2f (%.2f–%.2f)" % (statistics.median(values), deciles[0], deciles[-1])


def same_bits(a, b):
    both_nan = np.isnan(a) & np.isnan(b)
    return bool(((a.view(np.uint32) == b.view(np.uint32)) | both_nan).all())


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def call_costs(morvane, vertices, rng):
    print("Cost of one call into out, %d vertices, µs: median (10th–90th percentile of %d batches)"
          % (vertices, 41))
    print()
    print("| blend | full checks (before) | as called (after) |")
    print("|---|---:|---:|")
    t = 0.37
    # The float blends on (n, 3) positions, as Blender's shape keys give them.
    floats = [("linear_floats", 3, 2, None), ("hermite_floats", 3, 4, None), ("catmull_rom_floats", 3, 4, None)]
    for name, width, count, _ in BLENDS + floats:
        inputs = [rng.uniform(-100, 100, (vertices, width)).astype(np.float32) for _ in range(count)]
        out = np.empty((vertices, width), np.float32)
        function = getattr(morvane, name)
        before, after = batches([lambda: function.__wrapped__(*inputs, t, out), lambda: function(*inputs, t, out=out)],
                                2000, 41)
        print("| %s | %s | %s |" % (name, median_and_spread(before), median_and_spread(after)))
    x = rng.uniform(-100, 100, (vertices, 8)).astype(np.float32)
    out = np.empty_like(x)
    (ufuncs,) = batches([lambda: (np.add(x, x, out=out), np.multiply(x, x, out=out), np.add(x, out, out=out))],
                        2000, 41)
    print("| three numpy ufuncs into out | | %s |" % median_and_spread(ufuncs))
    print()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--module-dir", help="the folder holding the package morvane (build/python/stage)")
    parser.add_argument("--sizes", default="16384,1048576")
    parser.add_argument("--seconds", type=float, default=0.3)
    parser.add_argument("--calls-vertices", type=int, default=4, help="vertices in the call-cost table")
    args = parser.parse_args()
    if args.module_dir:
        sys.path.insert(0, args.module_dir)
    import morvane

    rng = np.random.default_rng(1)
    print("morvane %s (%s), numpy %s, Python %s, %s" % (morvane.__version__, morvane.library_path, np.__version__,
                                                         platform.python_version(), cpu_model()))
    print()
    call_costs(morvane, args.calls_vertices, rng)

    t = 0.37
    print("Per vertex, t = %g" % t)
    print()
    print("| blend | vertices | morvane ns/vertex | morvane into out | numpy float64 ns/vertex | numpy / morvane "
          "| same bits |")
    print("|---|---:|---:|---:|---:|---:|---|")
    for n in (int(s) for s in args.sizes.split(",")):
        for name, width, count, model_name in BLENDS:
            inputs = [rng.uniform(-100, 100, (n, width)).astype(np.float32) for _ in range(count)]
            function = getattr(morvane, name)
            model = getattr(Numpy((n, width)), model_name)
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

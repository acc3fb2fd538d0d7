// (d) The floor of the library's numeric model on this CPU: kernels that make
// only the conversions every bit-exact kernel must make, on the same bytes,
// and no arithmetic. Per value:
//   linear       two widenings, one narrowing;
//   Hermite      four widenings, the float step p2 - p1 widened, two round
//                trips through single (the tangents), one narrowing;
//   Catmull-Rom  four widenings, one narrowing.
// V gives one instruction set: width, Floats, load_floats(p), widen(f),
// narrow(d), store_floats(p, f), keep(x...), an empty asm that makes the
// compiler treat its operands as used and changed, so that no conversion is
// dropped or merged with another, and stream_align, stream_floats(p, f),
// fence() and prefetch(address) as in the library: where the library streams
// its output and prefetches its inputs, so do these, so that both use memory
// the same way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "streaming.h"

namespace floor_kernels {

// The kernels of one instruction set; n counts floats.
struct Set {
    void (*linear)(float* d, const float* p1, const float* p2, std::size_t n);
    void (*hermite)(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n);
    void (*catmull_rom)(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n);
};

Set sse2();
Set avx2();
Set avx512();
Set neon();

namespace {  // one instantiation per instruction set

template <class V>
struct Kernels {
    static constexpr std::size_t width = V::width;

    struct Store {
        template <class F>
        static void put(float* p, F f)
        {
            V::store_floats(p, f);
        }
        static void ahead(const float*) { }
    };
    struct Stream {
        template <class F>
        static void put(float* p, F f)
        {
            V::stream_floats(p, f);
        }
        static void ahead(const float* p)
        {
            V::prefetch(reinterpret_cast<std::uintptr_t>(p) + morvane::prefetch_distance_floats<V>() * sizeof(float));
        }
    };

    // vectors<S>(d, i, end) from i to the last full vector before end; the
    // elements before and after are copied. Streams where the library does
    // (the benchmark's outputs are separate arrays).
    template <class Vectors>
    static void run(float* d, const float* p1, std::size_t n, const Vectors& vectors)
    {
        std::size_t i = 0;
        if constexpr (V::stream_align != 0) {
            const auto address = reinterpret_cast<std::uintptr_t>(d);
            if (n >= morvane::stream_min_floats_of<V>() && address % sizeof(float) == 0) {
                for (const std::size_t start =
                         (V::stream_align - address % V::stream_align) % V::stream_align / sizeof(float);
                     i < start; ++i)
                    d[i] = p1[i];
                i = vectors.template operator()<Stream>(i, n);
                V::fence();
            } else {
                i = vectors.template operator()<Store>(i, n);
            }
        } else {
            i = vectors.template operator()<Store>(i, n);
        }
        for (; i < n; ++i)
            d[i] = p1[i];
    }

    static void linear(float* d, const float* p1, const float* p2, std::size_t n)
    {
        run(d, p1, n, [&]<class S>(std::size_t i, std::size_t end) {
            for (; i + width <= end; i += width) {
                S::ahead(p1 + i);
                S::ahead(p2 + i);
                auto a = V::widen(V::load_floats(p1 + i)), b = V::widen(V::load_floats(p2 + i));
                V::keep(a, b);
                S::put(d + i, V::narrow(a));
            }
            return i;
        });
    }

    static void hermite(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n)
    {
        run(d, p1, n, [&]<class S>(std::size_t i, std::size_t end) {
            for (; i + width <= end; i += width) {
                S::ahead(p0 + i);
                S::ahead(p1 + i);
                S::ahead(p2 + i);
                S::ahead(p3 + i);
                auto step = V::load_floats(p2 + i);  // stands for the float p2 - p1
                auto a = V::widen(V::load_floats(p0 + i)), b = V::widen(V::load_floats(p1 + i));
                auto e = V::widen(step), f = V::widen(V::load_floats(p3 + i));
                V::keep(step);
                auto s = V::widen(step);
                auto m1 = V::narrow(a), m2 = V::narrow(f);
                V::keep(m1, m2);
                auto w1 = V::widen(m1), w2 = V::widen(m2);
                V::keep(a, b, e, f, s, w1, w2);
                S::put(d + i, V::narrow(w1));
            }
            return i;
        });
    }

    static void catmull_rom(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n)
    {
        run(d, p1, n, [&]<class S>(std::size_t i, std::size_t end) {
            for (; i + width <= end; i += width) {
                S::ahead(p0 + i);
                S::ahead(p1 + i);
                S::ahead(p2 + i);
                S::ahead(p3 + i);
                auto a = V::widen(V::load_floats(p0 + i)), b = V::widen(V::load_floats(p1 + i));
                auto e = V::widen(V::load_floats(p2 + i)), f = V::widen(V::load_floats(p3 + i));
                V::keep(a, b, e, f);
                S::put(d + i, V::narrow(a));
            }
            return i;
        });
    }

    static Set set() { return {linear, hermite, catmull_rom}; }
};

}  // namespace
}  // namespace floor_kernels

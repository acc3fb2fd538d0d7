// The three blends written once over a vector of doubles. V describes one
// instruction set:
//   V::width          floats converted per load (= doubles per operation)
//   V::Doubles        the vector type; + - * work on it element by element
//   V::load(p)        width floats from p (any alignment), widened to double
//   V::Floats         width floats in a vector register; - works on it
//   V::load_floats(p) width floats from p, as floats
//   V::widen(f)       Floats widened to Doubles
//   V::store(p, v)    v rounded to width floats (to nearest), stored at p
//   V::splat(x)       every element x
//   V::single(v)      every element rounded to float and widened back
//   V::stream_align   0, or the alignment in bytes that V::stream(p, v) needs:
//                     store() past the caches, for outputs of stream_min_floats
//                     (or V::stream_min_floats, where V gives it)
//                     and more, followed by one V::fence() after the last;
//                     such runs call V::prefetch(address) ahead of the loads,
//                     and so do runs of prefetch_min_floats and more that
//                     store into the caches, where V has prefetch()
//   V::prefetch_ahead_floats  (optional) how far ahead, in floats of one input
//   V::linear_streams_unprefetched  (optional) true: the linear blend's
//                     streamed runs leave its two inputs to the CPU's own
//                     prefetchers
// Each operation is the IEEE double operation of the scalar formula in the
// same order, so every element gets the same bits as in the plain kernels.
// The elements before the first aligned vector (streaming only) and after the
// last full vector go through the scalar formulas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "scalar_formulas.h"
#include "streaming.h"
#include "weights.h"

namespace morvane {
namespace {  // one instantiation per instruction set, each in its own object file

// PrefetchCached = false leaves out the prefetches of the runs that store into
// the caches (the benchmark compares both).
template <class V, bool PrefetchCached = true>
struct VectorKernels {
    using D = typename V::Doubles;
    static constexpr std::size_t width = V::width;

    // An address past the end of the array is harmless to a prefetch.
    static void prefetch_ahead(const float* p)
    {
        V::prefetch(reinterpret_cast<std::uintptr_t>(p) + prefetch_distance_floats<V>() * sizeof(float));
    }
    struct Store {
        static void put(float* p, D v) { V::store(p, v); }
        static void ahead(const float*) { }
    };
    struct StoreAhead {
        static void put(float* p, D v) { V::store(p, v); }
        static void ahead(const float* p) { prefetch_ahead(p); }
    };
    struct Stream {
        static void put(float* p, D v) { V::stream(p, v); }
        static void ahead(const float* p) { prefetch_ahead(p); }
    };
    static constexpr bool prefetches_cached = PrefetchCached && requires { V::prefetch(std::uintptr_t {}); };
    template <class S>
    static constexpr bool linear_prefetches()
    {
        if constexpr (requires { V::linear_streams_unprefetched; })
            return !(std::is_same_v<S, Stream> && V::linear_streams_unprefetched);
        else
            return true;
    }

    // The index of dest's first element that V::stream can store, or n when
    // the call stores into the caches: a small output, or dest the very array
    // of an input (streaming a line that is still being read would evict it
    // between its reads).
    static std::size_t stream_start(const float* dest, std::size_t n, std::initializer_list<const float*> inputs)
    {
        if (n < stream_min_floats_of<V>())
            return n;
        for (const float* p : inputs)
            if (p == dest)
                return n;
        const auto address = reinterpret_cast<std::uintptr_t>(dest);
        if (address % sizeof(float) != 0)
            return n;
        return (V::stream_align - address % V::stream_align) % V::stream_align / sizeof(float);
    }

    // Runs the vector loop vectors.template operator()<S>(i, n), which returns
    // where it stopped: with S = Stream from dest's first aligned element when
    // the output is streamed, else from 0 with S = StoreAhead for a large
    // output, S = Store for a small one. element(i) does the elements before
    // and after.
    template <class Vectors, class Element>
    static void run(float* dest, std::size_t n, std::initializer_list<const float*> inputs, const Vectors& vectors,
        const Element& element)
    {
        std::size_t i = 0;
        if constexpr (V::stream_align != 0) {
            if (const std::size_t start = stream_start(dest, n, inputs); start < n) {
                for (; i < start; ++i)
                    element(i);
                i = vectors.template operator()<Stream>(i, n);
                V::fence();
                for (; i < n; ++i)
                    element(i);
                return;
            }
        }
        if constexpr (prefetches_cached) {
            if (n >= prefetch_min_floats) {
                i = vectors.template operator()<StoreAhead>(i, n);
                for (; i < n; ++i)
                    element(i);
                return;
            }
        }
        i = vectors.template operator()<Store>(i, n);
        for (; i < n; ++i)
            element(i);
    }

    static void linear(float* dest, const float* p1, const float* p2, std::size_t n, float t)
    {
        const D tv = V::splat(t);
        run(
            dest, n, {p1, p2},
            [&]<class S>(std::size_t i, std::size_t end) {
                for (; i + 2 * width <= end; i += 2 * width) {
                    if constexpr (linear_prefetches<S>()) {
                        S::ahead(p1 + i);
                        S::ahead(p2 + i);
                    }
                    const D a0 = V::load(p1 + i), a1 = V::load(p1 + i + width);
                    const D b0 = V::load(p2 + i), b1 = V::load(p2 + i + width);
                    S::put(dest + i, (b0 - a0) * tv + a0);
                    S::put(dest + i + width, (b1 - a1) * tv + a1);
                }
                return i;
            },
            [&](std::size_t i) { dest[i] = linear_element(p1[i], p2[i], t); });
    }

    // Three vectors in flight, each a step further than the next: while the
    // products and the sum of one are made, the halves of the next are rounded
    // and the one after that is loaded and its tangent sums begun. The chain
    // of one vector is far longer than the time the loop spends on it: with
    // two vectors in flight (the former loop) the AVX2 loop took 1.3 times
    // the time of its instructions without dependencies on Zen 3, with three
    // 1.13 times (four were slower again). dest[i] is written after every
    // input of element i is read; the vectors read ahead are other elements.
    static void hermite(float* dest, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
        const HermiteWeights& w)
    {
        const D h00 = V::splat(w.h00), h01 = V::splat(w.h01);
        const D h10 = V::splat(w.h10), h11 = V::splat(w.h11);
        const D half = V::splat(0.5);
        struct Started {
            D y1, y2, b, e;  // the tangent sums before halving; p1, p2
        };
        // (Member by member: a debug build would copy a whole struct with memcpy.)
        const auto start = [&](std::size_t i, Started& s) {
            const auto bf = V::load_floats(p1 + i), ef = V::load_floats(p2 + i);
            const D a = V::load(p0 + i), f = V::load(p3 + i);
            s.b = V::widen(bf);
            s.e = V::widen(ef);
            // single(e - b) in double equals the float difference: double has
            // more than 2 * 24 + 2 bits, so rounding twice cannot differ from
            // rounding once. One float subtraction replaces a round trip.
            const D d = V::widen(ef - bf);
            s.y1 = (s.b - a) + d;
            s.y2 = (f - s.e) + d;
        };
        struct Rounded {
            D m1, m2, tb, te;  // the tangents; the products of p1 and p2
        };
        const auto round = [&](const Started& s, Rounded& r) {
            r.m1 = V::single(s.y1 * half);
            r.m2 = V::single(s.y2 * half);
            r.tb = h00 * s.b;
            r.te = h01 * s.e;
        };
        run(
            dest, n, {p0, p1, p2, p3},
            [&]<class S>(std::size_t i, std::size_t end) {
                const auto finish = [&](std::size_t at, const Rounded& r) {
                    S::put(dest + at, ((h11 * r.m2 + h10 * r.m1) + r.te) + r.tb);
                };
                if (i + width > end)
                    return i;
                Started s;
                Rounded r;
                start(i, s);
                round(s, r);
                if (i + 2 * width > end) {
                    finish(i, r);
                    return i + width;
                }
                start(i + width, s);
                for (; i + 3 * width <= end; i += width) {
                    Rounded next;
                    round(s, next);
                    S::ahead(p0 + i);
                    S::ahead(p1 + i);
                    S::ahead(p2 + i);
                    S::ahead(p3 + i);
                    start(i + 2 * width, s);
                    finish(i, r);
                    r.m1 = next.m1;
                    r.m2 = next.m2;
                    r.tb = next.tb;
                    r.te = next.te;
                }
                finish(i, r);
                round(s, r);
                finish(i + width, r);
                return i + 2 * width;
            },
            [&](std::size_t i) { dest[i] = hermite_element(p0[i], p1[i], p2[i], p3[i], w); });
    }

    static void catmull_rom(float* dest, const float* p0, const float* p1, const float* p2, const float* p3,
        std::size_t n, const CatmullRomWeights& w)
    {
        const D w0 = V::splat(w.w0), w1 = V::splat(w.w1);
        const D w2 = V::splat(w.w2), w3 = V::splat(w.w3);
        run(
            dest, n, {p0, p1, p2, p3},
            [&]<class S>(std::size_t i, std::size_t end) {
                for (; i + width <= end; i += width) {
                    S::ahead(p0 + i);
                    S::ahead(p1 + i);
                    S::ahead(p2 + i);
                    S::ahead(p3 + i);
                    const D a = V::load(p0 + i), b = V::load(p1 + i);
                    const D e = V::load(p2 + i), f = V::load(p3 + i);
                    S::put(dest + i, ((w1 * b + w0 * a) + w3 * f) + w2 * e);
                }
                return i;
            },
            [&](std::size_t i) { dest[i] = catmull_rom_element(p0[i], p1[i], p2[i], p3[i], w); });
    }
};

}  // namespace
}  // namespace morvane

// Defines the kernel set `ns` (declared in kernels.h) from the traits V.
#define MORVANE_DEFINE_VECTOR_KERNELS(ns, V)                                                                           \
    namespace morvane::ns {                                                                                            \
    void linear(float* dest, const float* p1, const float* p2, std::size_t n, float t)                                 \
    {                                                                                                                  \
        VectorKernels<V>::linear(dest, p1, p2, n, t);                                                                  \
    }                                                                                                                  \
    void hermite(float* dest, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,       \
        const HermiteWeights& w)                                                                                       \
    {                                                                                                                  \
        VectorKernels<V>::hermite(dest, p0, p1, p2, p3, n, w);                                                         \
    }                                                                                                                  \
    void catmull_rom(float* dest, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,   \
        const CatmullRomWeights& w)                                                                                    \
    {                                                                                                                  \
        VectorKernels<V>::catmull_rom(dest, p0, p1, p2, p3, n, w);                                                     \
    }                                                                                                                  \
    }

// The kernel variants with AVX2 (built with -mavx2, never with FMA, no
// contraction). The Hermite variants work on whole vectors from 0 and leave
// the last elements to the scalar formula, as the library does; none streams
// or prefetches, so they compare with the library on outputs that it stores
// into the caches without prefetching.
#include "kernel_variants.h"

#include <immintrin.h>

#include "kernels_vector.h"
#include "vector_avx2.h"

namespace {

using morvane::Avx2;
using morvane::HermiteWeights;
using Library = morvane::VectorKernels<Avx2, false>;
using D = __m256d;
constexpr std::size_t width = 4;

struct Weights {
    D h00, h01, h10, h11, half;
    explicit Weights(const HermiteWeights& w)
        : h00(Avx2::splat(w.h00)),
          h01(Avx2::splat(w.h01)),
          h10(Avx2::splat(w.h10)),
          h11(Avx2::splat(w.h11)),
          half(Avx2::splat(0.5))
    {
    }
    D sum(D m1, D m2, D tb, D te) const { return ((h11 * m2 + h10 * m1) + te) + tb; }
};

void tail(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t i, std::size_t n,
    const HermiteWeights& w)
{
    for (; i < n; ++i)
        d[i] = morvane::hermite_element(p0[i], p1[i], p2[i], p3[i], w);
}

// Widened from memory: a store, then the load of it forwarded to a widening
// that takes its operand from memory (not from a register).
D widen_through_memory(__m128 f)
{
    alignas(16) float kept[4];
    _mm_store_ps(kept, f);
    __asm__("" : "+m"(kept));  // the compiler must not forward it in a register
    return _mm256_cvtps_pd(_mm_load_ps(kept));
}

// One vector after another, each from its loads to its store.
template <bool FloatStep, bool ThroughMemory>
void one_at_a_time(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
    const HermiteWeights& hw)
{
    const Weights w(hw);
    const auto widen = [](__m128 f) { return ThroughMemory ? widen_through_memory(f) : Avx2::widen(f); };
    std::size_t i = 0;
    for (; i + width <= n; i += width) {
        const __m128 bf = Avx2::load_floats(p1 + i), ef = Avx2::load_floats(p2 + i);
        const D a = Avx2::load(p0 + i), b = Avx2::widen(bf), e = Avx2::widen(ef), f = Avx2::load(p3 + i);
        const D step = FloatStep ? widen(_mm_sub_ps(ef, bf)) : Avx2::single(e - b);
        const D m1 = widen(_mm256_cvtpd_ps(((b - a) + step) * w.half));
        const D m2 = widen(_mm256_cvtpd_ps(((f - e) + step) * w.half));
        Avx2::store(d + i, w.sum(m1, m2, w.h00 * b, w.h01 * e));
    }
    tail(d, p0, p1, p2, p3, i, n, hw);
}

// The library's loop before the three stages: the loads and the tangent sums
// of the next vector made before the roundings and the sum of this one.
void two_stages(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
    const HermiteWeights& hw)
{
    const Weights w(hw);
    std::size_t i = 0;
    if (n >= width) {
        D a, b, e, f, step;
        const auto load = [&](std::size_t at) {
            const __m128 bf = Avx2::load_floats(p1 + at), ef = Avx2::load_floats(p2 + at);
            a = Avx2::load(p0 + at);
            b = Avx2::widen(bf);
            e = Avx2::widen(ef);
            f = Avx2::load(p3 + at);
            step = Avx2::widen(_mm_sub_ps(ef, bf));
        };
        load(0);
        for (;; i += width) {
            const D x1 = ((b - a) + step) * w.half, x2 = ((f - e) + step) * w.half;
            const D tb = w.h00 * b, te = w.h01 * e;
            const bool last = i + 2 * width > n;
            if (!last)
                load(i + width);
            Avx2::store(d + i, w.sum(Avx2::single(x1), Avx2::single(x2), tb, te));
            if (last)
                break;
        }
        i += width;
    }
    tail(d, p0, p1, p2, p3, i, n, hw);
}

// Four stages: loaded; tangent sums; roundings and the products of p1, p2;
// the products of the tangents and the sum.
void four_stages(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
    const HermiteWeights& hw)
{
    const Weights w(hw);
    struct Loaded {
        D a, b, e, f, step;
    };
    struct Summed {
        D y1, y2, b, e;
    };
    struct Rounded {
        D m1, m2, tb, te;
    };
    const auto load = [&](std::size_t at) {
        const __m128 bf = Avx2::load_floats(p1 + at), ef = Avx2::load_floats(p2 + at);
        return Loaded {Avx2::load(p0 + at), Avx2::widen(bf), Avx2::widen(ef), Avx2::load(p3 + at),
            Avx2::widen(_mm_sub_ps(ef, bf))};
    };
    const auto sums = [&](const Loaded& l) { return Summed {(l.b - l.a) + l.step, (l.f - l.e) + l.step, l.b, l.e}; };
    const auto round = [&](const Summed& s) {
        return Rounded {Avx2::single(s.y1 * w.half), Avx2::single(s.y2 * w.half), w.h00 * s.b, w.h01 * s.e};
    };
    std::size_t i = 0;
    if (n >= 4 * width) {
        Rounded r = round(sums(load(0)));
        Summed s = sums(load(width));
        Loaded l = load(2 * width);
        for (; i + 4 * width <= n; i += width) {
            const Rounded next_r = round(s);
            const Summed next_s = sums(l);
            l = load(i + 3 * width);
            Avx2::store(d + i, w.sum(r.m1, r.m2, r.tb, r.te));
            r = next_r;
            s = next_s;
        }
        const Rounded r2 = round(s), r3 = round(sums(l));
        Avx2::store(d + i, w.sum(r.m1, r.m2, r.tb, r.te));
        Avx2::store(d + i + width, w.sum(r2.m1, r2.m2, r2.tb, r2.te));
        Avx2::store(d + i + 2 * width, w.sum(r3.m1, r3.m2, r3.tb, r3.te));
        i += 3 * width;
    }
    tail(d, p0, p1, p2, p3, i, n, hw);
}

void library_no_prefetch(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
    const HermiteWeights& w)
{
    Library::hermite(d, p0, p1, p2, p3, n, w);
}

}  // namespace

bool kernel_variants::available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && !__builtin_cpu_supports("avx512f");
}

void kernel_variants::linear_no_prefetch(float* d, const float* p1, const float* p2, std::size_t n, float t)
{
    Library::linear(d, p1, p2, n, t);
}

void kernel_variants::catmull_rom_no_prefetch(float* d, const float* p0, const float* p1, const float* p2,
    const float* p3, std::size_t n, const morvane::CatmullRomWeights& w)
{
    Library::catmull_rom(d, p0, p1, p2, p3, n, w);
}

const kernel_variants::HermiteVariant kernel_variants::hermite_variants[6] = {
    {"three-stage", "the library's loop: loaded | rounded | summed", library_no_prefetch},
    {"two-stage", "the former loop: the next vector loaded and summed first", two_stages},
    {"four-stage", "loaded | summed | rounded | products and sum", four_stages},
    {"one-at-a-time", "no vector read ahead", one_at_a_time<true, false>},
    {"no-float-step", "one at a time, e - b rounded by a round trip", one_at_a_time<false, false>},
    {"store-forwarded", "one at a time, the widenings of registers made from memory", one_at_a_time<true, true>},
};

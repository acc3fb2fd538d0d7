// The kernel variants with AVX2 (built with -mavx2, never with FMA, no
// contraction). The Hermite variants work on whole vectors from 0 and leave
// the last elements to the scalar formula, as the library does; none but
// "streamed" and "prefetched" streams or prefetches, so they compare with the
// library on outputs that it stores into the caches without prefetching.
#include "kernel_variants.h"

#include <immintrin.h>

#include "kernels_vector.h"
#include "streaming.h"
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

// The library's three stages written again, with two changes to try:
// StepStored widens the float step through memory (a widening load, which
// the conversion unit does not take, in place of the widening of a
// register, at the price of a store and its forwarding); Prefetch asks for
// the inputs ahead as the library does for large outputs.
template <bool StepStored, bool Prefetch>
void three_stages(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
    const HermiteWeights& hw)
{
    const Weights w(hw);
    struct Started {
        D y1, y2, b, e;
    };
    struct Rounded {
        D m1, m2, tb, te;
    };
    const auto start = [&](std::size_t at, Started& s) {
        const __m128 bf = Avx2::load_floats(p1 + at), ef = Avx2::load_floats(p2 + at);
        const D a = Avx2::load(p0 + at), f = Avx2::load(p3 + at);
        s.b = Avx2::widen(bf);
        s.e = Avx2::widen(ef);
        const __m128 difference = _mm_sub_ps(ef, bf);
        const D step = StepStored ? widen_through_memory(difference) : Avx2::widen(difference);
        s.y1 = (s.b - a) + step;
        s.y2 = (f - s.e) + step;
    };
    const auto round = [&](const Started& s, Rounded& r) {
        r.m1 = Avx2::single(s.y1 * w.half);
        r.m2 = Avx2::single(s.y2 * w.half);
        r.tb = w.h00 * s.b;
        r.te = w.h01 * s.e;
    };
    std::size_t i = 0;
    if (n >= 3 * width) {
        Started s;
        Rounded r;
        start(0, s);
        round(s, r);
        start(width, s);
        for (; i + 3 * width <= n; i += width) {
            Rounded next;
            round(s, next);
            if constexpr (Prefetch)
                for (const float* p : {p0, p1, p2, p3})
                    _mm_prefetch(reinterpret_cast<const char*>(p + i + morvane::prefetch_ahead_floats), _MM_HINT_T0);
            start(i + 2 * width, s);
            Avx2::store(d + i, w.sum(r.m1, r.m2, r.tb, r.te));
            r = next;
        }
        Avx2::store(d + i, w.sum(r.m1, r.m2, r.tb, r.te));
        round(s, r);
        Avx2::store(d + i + width, w.sum(r.m1, r.m2, r.tb, r.te));
        i += 2 * width;
    }
    tail(d, p0, p1, p2, p3, i, n, hw);
}

// The three stages written out in assembly: the rounding of a vector is made
// in its own registers, and the registers of the vector summed and stored
// take the one loaded next, so the sets A (ymm0-3) and B (ymm4-7) swap roles
// every vector, two vectors a loop step, without the compiler's register
// copies; the weights stay in ymm11-15 (none spilled) and one index register
// addresses all five arrays. Each operation is the library's, its operands in
// the library's order (a vector operation returns the NaN of its first).
#define MV_ROUND(y1, y2, b, e)                                                                                         \
    "vmulpd %%ymm11, %%ymm" #y1 ", %%ymm" #y1 "\n\t"                                                                   \
    "vcvtpd2ps %%ymm" #y1 ", %%xmm" #y1 "\n\t"                                                                         \
    "vcvtps2pd %%xmm" #y1 ", %%ymm" #y1 "\n\t"                                                                         \
    "vmulpd %%ymm11, %%ymm" #y2 ", %%ymm" #y2 "\n\t"                                                                   \
    "vcvtpd2ps %%ymm" #y2 ", %%xmm" #y2 "\n\t"                                                                         \
    "vcvtps2pd %%xmm" #y2 ", %%ymm" #y2 "\n\t"                                                                         \
    "vmulpd %%ymm12, %%ymm" #b ", %%ymm" #b "\n\t"                                                                     \
    "vmulpd %%ymm13, %%ymm" #e ", %%ymm" #e "\n\t"
#define MV_FINISH(m1, m2, tb, te, at, store)                                                                           \
    "vmulpd %%ymm" #m2 ", %%ymm15, %%ymm" #m2 "\n\t"                                                                   \
    "vmulpd %%ymm14, %%ymm" #m1 ", %%ymm" #m1 "\n\t"                                                                   \
    "vaddpd %%ymm" #m1 ", %%ymm" #m2 ", %%ymm" #m2 "\n\t"                                                              \
    "vaddpd %%ymm" #te ", %%ymm" #m2 ", %%ymm" #m2 "\n\t"                                                              \
    "vaddpd %%ymm" #tb ", %%ymm" #m2 ", %%ymm" #m2 "\n\t"                                                              \
    "vcvtpd2ps %%ymm" #m2 ", %%xmm" #m2 "\n\t" store " %%xmm" #m2 ", " #at "(%[d], %[i])\n\t"
// The loads and the float step go to ymm8-10, so that they need no register
// of the set; the sums then take the set's.
#define MV_LOAD(at)                                                                                                    \
    "vmovups " #at "(%[e], %[i]), %%xmm8\n\t"                                                                          \
    "vsubps " #at "(%[b], %[i]), %%xmm8, %%xmm8\n\t"                                                                   \
    "vcvtps2pd " #at "(%[a], %[i]), %%ymm9\n\t"                                                                        \
    "vcvtps2pd " #at "(%[f], %[i]), %%ymm10\n\t"
#define MV_SUMS(y1, y2, b, e, at)                                                                                      \
    "vcvtps2pd %%xmm8, %%ymm8\n\t"                                                                                     \
    "vcvtps2pd " #at "(%[b], %[i]), %%ymm" #b "\n\t"                                                                   \
    "vcvtps2pd " #at "(%[e], %[i]), %%ymm" #e "\n\t"                                                                   \
    "vsubpd %%ymm9, %%ymm" #b ", %%ymm" #y1 "\n\t"                                                                     \
    "vsubpd %%ymm" #e ", %%ymm10, %%ymm" #y2 "\n\t"                                                                    \
    "vaddpd %%ymm8, %%ymm" #y1 ", %%ymm" #y1 "\n\t"                                                                    \
    "vaddpd %%ymm8, %%ymm" #y2 ", %%ymm" #y2 "\n\t"
#define MV_A 0, 1, 2, 3
#define MV_B 4, 5, 6, 7
#define MV_CALL(m, ...) m(__VA_ARGS__)
// One step of vector k at byte offset i + at: X holds k summed, Y the vector
// before it rounded. X is rounded, Y stored and then loaded and summed with
// vector k + 1 (at + 16); in the loads-first order the loads of k + 1 come
// before the rest.
#define MV_STEP(X, Y, at, next, st)                                                                                    \
    MV_CALL(MV_ROUND, X) MV_CALL(MV_FINISH, Y, at, st) MV_CALL(MV_LOAD, next) MV_CALL(MV_SUMS, Y, next)
#define MV_STEP_LOADS_FIRST(X, Y, at, next, st)                                                                        \
    MV_CALL(MV_LOAD, next) MV_CALL(MV_ROUND, X) MV_CALL(MV_FINISH, Y, at, st) MV_CALL(MV_SUMS, Y, next)
// Vector 0 in B, rounded; vector 1 in A; the loop while two more follow;
// then the last one or two vectors. i ends at the bytes done.
#define MV_HERMITE(step, st)                                                                                           \
    __asm__ __volatile__(                                                                                              \
        "vmovapd (%[c]), %%ymm11\n\t"                                                                                  \
        "vmovapd 32(%[c]), %%ymm12\n\t"                                                                                \
        "vmovapd 64(%[c]), %%ymm13\n\t"                                                                                \
        "vmovapd 96(%[c]), %%ymm14\n\t"                                                                                \
        "vmovapd 128(%[c]), %%ymm15\n\t" MV_CALL(MV_LOAD, 0) MV_CALL(MV_SUMS, MV_B, 0) MV_CALL(MV_ROUND, MV_B)         \
            MV_CALL(MV_LOAD, 16) MV_CALL(MV_SUMS, MV_A,                                                                \
                16) "mov $16, %[i]\n\t"                                                                                \
                    "lea -32(%[nb]), %[lim]\n\t"                                                                       \
                    "cmp %[lim], %[i]\n\t"                                                                             \
                    "jae 2f\n\t"                                                                                       \
                    ".p2align 6\n\t"                                                                                   \
                    "1:\n\t" step(MV_A, MV_B, -16, 16, st) step(MV_B, MV_A, 0, 32,                                     \
                        st) "add $32, %[i]\n\t"                                                                        \
                            "cmp %[lim], %[i]\n\t"                                                                     \
                            "jb 1b\n\t"                                                                                \
                            "2:\n\t"                                                                                   \
                            "lea 16(%[i]), %[lim]\n\t"                                                                 \
                            "cmp %[nb], %[lim]\n\t"                                                                    \
                            "jae 3f\n\t" step(MV_A, MV_B, -16, 16, st) MV_CALL(MV_FINISH, MV_A, 0, st)                 \
                                MV_CALL(MV_ROUND, MV_B) MV_CALL(MV_FINISH, MV_B, 16,                                   \
                                    st) "add $32, %[i]\n\t"                                                            \
                                        "jmp 4f\n\t"                                                                   \
                                        "3:\n\t" MV_CALL(MV_FINISH, MV_B, -16, st) MV_CALL(MV_ROUND, MV_A)             \
                                            MV_CALL(MV_FINISH, MV_A, 0, st) "add $16, %[i]\n\t"                        \
                                                                            "4:\n\t"                                   \
        : [i] "+r"(i), [lim] "=&r"(lim)                                                                                \
        : [d] "r"(d), [a] "r"(p0), [b] "r"(p1), [e] "r"(p2), [f] "r"(p3), [nb] "r"(nb), [c] "r"(c)                     \
        : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",     \
        "xmm11", "xmm12", "xmm13", "xmm14", "xmm15")

enum class Order { Stages, LoadsFirst };
enum class Stores { Cached, Streamed };

// Streamed: dest must be 16-byte aligned.
template <Order O, Stores S>
void rotated(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
    const HermiteWeights& hw)
{
    if (n < 2 * width) {
        tail(d, p0, p1, p2, p3, 0, n, hw);
        return;
    }
    alignas(32) double c[5][4];
    const double values[5] = {0.5, hw.h00, hw.h01, hw.h10, hw.h11};
    for (int k = 0; k < 5; ++k)
        for (double& x : c[k])
            x = values[k];
    const std::size_t nb = n / width * width * sizeof(float);
    std::size_t i = 0, lim;
    if constexpr (O == Order::Stages && S == Stores::Cached)
        MV_HERMITE(MV_STEP, "vmovups");
    else if constexpr (O == Order::LoadsFirst && S == Stores::Cached)
        MV_HERMITE(MV_STEP_LOADS_FIRST, "vmovups");
    else {
        MV_HERMITE(MV_STEP, "vmovntps");
        _mm_sfence();
    }
    tail(d, p0, p1, p2, p3, i / sizeof(float), n, hw);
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

// What the later ones showed on Zen 3 at 16k vertices, as times their mix
// bound (three runs of 30 interleaved repetitions): none came within 1.10.
// The library's loop 1.12-1.13, written again the same; aligned to 64 bytes
// 1.10-1.13, tuned for Zen 3 1.11. In assembly without the compiler's
// register copies, spills and extra index registers, its stages one after
// the other, 1.21-1.24; with its loads first 1.14-1.18, its stores past the
// caches 1.18-1.21. The float step stored and reloaded 1.16-1.17, the inputs
// prefetched 1.11-1.14. The mix itself is bound by the two floating-point
// adders, which also make the conversions: taken out of it, the additions,
// the widening loads or the conversions of registers each shorten it, the
// multiplications, copies, plain loads and the store do not. That is 18
// operations a vector on two pipes, which the kernel's chains cannot keep
// busy every cycle.
const kernel_variants::HermiteVariant kernel_variants::hermite_variants[14] = {
    {"three-stage", "the library's loop: loaded | rounded | summed", library_no_prefetch},
    {"two-stage", "the former loop: the next vector loaded and summed first", two_stages},
    {"four-stage", "loaded | summed | rounded | products and sum", four_stages},
    {"one-at-a-time", "no vector read ahead", one_at_a_time<true, false>},
    {"no-float-step", "one at a time, e - b rounded by a round trip", one_at_a_time<false, false>},
    {"store-forwarded", "one at a time, the widenings of registers made from memory", one_at_a_time<true, true>},
    {"rotated", "three stages in assembly: no register copies, spills or extra index registers",
        rotated<Order::Stages, Stores::Cached>},
    {"loads-first", "rotated, the next vector's loads at the top of each step",
        rotated<Order::LoadsFirst, Stores::Cached>},
    {"streamed", "rotated, stores past the caches", rotated<Order::Stages, Stores::Streamed>},
    {"rewritten", "the library's loop written again (the base of the next two)", three_stages<false, false>},
    {"step-stored", "rewritten, the float step widened by a load from memory", three_stages<true, false>},
    {"prefetched", "rewritten, the inputs asked for 768 bytes ahead", three_stages<false, true>},
    {"aligned", "the library's loop, -falign-loops=64", kernel_variants::hermite_aligned},
    {"znver3", "the library's loop, -mtune=znver3", kernel_variants::hermite_znver3},
};

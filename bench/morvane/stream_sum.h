// The threads bench's memory limit: d = the sum of m inputs (2 or 4), n
// floats, stored past the caches. Vector::width floats per vector:
// non-temporal stores from d's first Vector::align-byte boundary (a slice of
// the split starts on a record, so at least on 4 bytes), the floats before and
// after them stored plainly. In the widest vectors the CPU has: on AMD EPYC
// (Zen 5), one thread of the 4-in/1-out stream of 4M vertices moved 44-49 GB/s
// in 16-byte stores, 46-50 in 32-byte ones and 49-53 in 64-byte ones; and no
// prefetches, which slowed it (42-43 GB/s with 32-byte stores and 3 KiB ahead).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The stream with AVX-512F and with AVX (stream_sum_avx512.cpp and
// stream_sum_avx.cpp, built with -mavx512f and -mavx; x86-64 only), and with
// what this file is built for (SSE2, or plain stores where there is none).
void stream_sum_avx512(float* d, const float* const* in, int m, std::size_t n);
void stream_sum_avx(float* d, const float* const* in, int m, std::size_t n);
void stream_sum_here(float* d, const float* const* in, int m, std::size_t n);

namespace stream_sums {
namespace {  // one instantiation per instruction set, each in its own object file

template <class Vector>
void stream_sum(float* d, const float* const* in, int m, std::size_t n)
{
    constexpr std::size_t w = Vector::width;
    std::size_t i = 0;
    const auto sum = [&](std::size_t k) {
        float s = in[0][k] + in[1][k];
        if (m == 4)
            s += in[2][k] + in[3][k];
        return s;
    };
    for (; i < n && reinterpret_cast<std::uintptr_t>(d + i) % Vector::align != 0; ++i)
        d[i] = sum(i);
    const auto at = [&](int k, std::size_t j) { return Vector::load(in[k] + j); };
    if (m == 2)
        for (; i + w <= n; i += w)
            Vector::stream(d + i, Vector::add(at(0, i), at(1, i)));
    else
        for (; i + w <= n; i += w)
            Vector::stream(d + i, Vector::add(Vector::add(at(0, i), at(1, i)), Vector::add(at(2, i), at(3, i))));
    Vector::fence();
    for (; i < n; ++i)
        d[i] = sum(i);
}

#if defined(__AVX512F__)
struct Avx512 {
    static constexpr std::size_t width = 16, align = 64;
    static __m512 load(const float* p) { return _mm512_loadu_ps(p); }
    static __m512 add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
    static void stream(float* p, __m512 v) { _mm512_stream_ps(p, v); }
    static void fence() { _mm_sfence(); }
};
#endif

#if defined(__AVX__)
struct Avx {
    static constexpr std::size_t width = 8, align = 32;
    static __m256 load(const float* p) { return _mm256_loadu_ps(p); }
    static __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
    static void stream(float* p, __m256 v) { _mm256_stream_ps(p, v); }
    static void fence() { _mm_sfence(); }
};
#endif

#if defined(__SSE2__)
struct Sse2 {
    static constexpr std::size_t width = 4, align = 16;
    static __m128 load(const float* p) { return _mm_loadu_ps(p); }
    static __m128 add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
    static void stream(float* p, __m128 v) { _mm_stream_ps(p, v); }
    static void fence() { _mm_sfence(); }
};
#endif

// Plain stores, where this file has no SSE2: no stream past the caches.
struct Plain {
    static constexpr std::size_t width = 1, align = 4;
    static float load(const float* p) { return *p; }
    static float add(float a, float b) { return a + b; }
    static void stream(float* p, float v) { *p = v; }
    static void fence() { }
};

}  // namespace
}  // namespace stream_sums

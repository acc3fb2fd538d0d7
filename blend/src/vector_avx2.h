// The AVX2 vector of kernels_vector.h: four doubles per operation. For files
// built with -mavx2 and never with FMA (the kernels, and the benchmark's
// variants of them).
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace morvane {
namespace {

struct Avx2 {
    using Doubles = __m256d;
    static constexpr std::size_t width = 4;
    using Floats = __m128;
    static Floats load_floats(const float* p) { return _mm_loadu_ps(p); }
    static Doubles widen(Floats f) { return _mm256_cvtps_pd(f); }
    static Doubles load(const float* p) { return widen(load_floats(p)); }
    static void store(float* p, Doubles v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
    static Doubles splat(double x) { return _mm256_set1_pd(x); }
    static Doubles single(Doubles v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
    static constexpr std::size_t stream_align = 16;
    static void stream(float* p, Doubles v) { _mm_stream_ps(p, _mm256_cvtpd_ps(v)); }
    static void fence() { _mm_sfence(); }
    static void prefetch(std::uintptr_t address) { _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0); }
};

}  // namespace
}  // namespace morvane

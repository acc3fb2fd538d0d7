// Floor kernels with AVX-512F: eight values per conversion (built with -mavx512f).
#include <immintrin.h>

#include <cstdint>

#include "floor_kernels.h"

namespace {

struct Avx512 {
    static constexpr std::size_t width = 8;
    static __m256 load_floats(const float* p) { return _mm256_loadu_ps(p); }
    static void store_floats(float* p, __m256 f) { _mm256_storeu_ps(p, f); }
    // The zero-masked forms: GCC 12's plain ones warn of an uninitialised value.
    static __m512d widen(__m256 f) { return _mm512_maskz_cvtps_pd(0xFF, f); }
    static __m256 narrow(__m512d v) { return _mm512_maskz_cvtpd_ps(0xFF, v); }
    static constexpr std::size_t stream_align = 32;  // as the library
    static void stream_floats(float* p, __m256 f) { _mm256_stream_ps(p, f); }
    static void fence() { _mm_sfence(); }
    static void prefetch(std::uintptr_t address) { _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0); }
    static constexpr std::size_t prefetch_ahead_floats = morvane::prefetch_ahead_floats_avx512;
    static constexpr std::size_t stream_min_floats = morvane::stream_min_floats_avx512;
    template <class T>
    static void keep_one(T& v)
    {
        __asm__ __volatile__("" : "+v"(v));
    }
    template <class... T>
    static void keep(T&... v)
    {
        (keep_one(v), ...);
    }
};

}  // namespace

floor_kernels::Set floor_kernels::avx512()
{
    return Kernels<Avx512>::set();
}

// Eight doubles per operation: AVX-512F (this file is built with -mavx512f;
// contraction is off, so no fused multiply-add is formed).
#include <immintrin.h>

#include <cstdint>

#include "kernels.h"
#include "kernels_vector.h"

namespace morvane {
namespace {

struct Avx512 {
    using Doubles = __m512d;
    static constexpr std::size_t width = 8;
    using Floats = __m256;
    static Floats load_floats(const float* p) { return _mm256_loadu_ps(p); }
    static Doubles load(const float* p) { return widen(load_floats(p)); }
    static void store(float* p, Doubles v) { _mm256_storeu_ps(p, narrow(v)); }
    static Doubles splat(double x) { return _mm512_set1_pd(x); }
    static Doubles single(Doubles v) { return widen(narrow(v)); }
    // Eight floats per streamed store, so 32-byte alignment (two vectors
    // narrowed into one 64-byte store came no closer to a stream of the same
    // bytes: 1.14 against 1.12 times its time, linear at 4M). Streamed from
    // smaller outputs than AVX2 and prefetched further ahead (measured on AMD
    // EPYC, Zen 5: see streaming.h).
    static constexpr std::size_t stream_align = 32;
    static void stream(float* p, Doubles v) { _mm256_stream_ps(p, narrow(v)); }
    static void fence() { _mm_sfence(); }
    static void prefetch(std::uintptr_t address) { _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0); }
    static constexpr std::size_t prefetch_ahead_floats = morvane::prefetch_ahead_floats_avx512;
    static constexpr std::size_t stream_min_floats = morvane::stream_min_floats_avx512;
    // Streamed, the linear blend ran faster without (on Zen 5, one thread at
    // 4M vertices, three runs taking turns: 50.9-52.9 GB/s against 47.2-48.2);
    // the splines did not (Hermite 39-41 GB/s without, 46-49 with). Again
    // at 4M against the stream of the same bytes, 6 runs each: 1.10 times
    // its time without, 1.23 with.
    static constexpr bool linear_streams_unprefetched = true;
    // The zero-masked conversions with all lanes on: the same instructions as
    // the plain ones, whose GCC 12 header trips a false maybe-uninitialized warning.
    static Doubles widen(__m256 v) { return _mm512_maskz_cvtps_pd(0xFF, v); }
    static __m256 narrow(Doubles v) { return _mm512_maskz_cvtpd_ps(0xFF, v); }
};

}  // namespace
}  // namespace morvane

MORVANE_DEFINE_VECTOR_KERNELS(avx512, Avx512)

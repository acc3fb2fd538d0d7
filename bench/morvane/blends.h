// The six blends as the benchmark runs them, each in six implementations:
// Morvane itself, its float-array exports on the same floats, a scalar loop of the same arithmetic built without
// vectorization, the per-vertex glm code users write today, a bandwidth
// kernel that only adds its inputs (the memory-bound limit), and the floor
// kernel that makes only the conversions the numeric model needs; on x86-64,
// the bound of the instruction mix of each kernel the library runs; and, on a
// CPU that runs the AVX2 kernels, bench-only variants of the kernels.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

enum class Blend { Linear, Hermite, CatmullRom, LinearEx, HermiteEx, CatmullRomEx };

constexpr std::array<Blend, 6> all_blends = {
    Blend::Linear, Blend::Hermite, Blend::CatmullRom, Blend::LinearEx, Blend::HermiteEx, Blend::CatmullRomEx};

inline std::string blend_name(Blend b)
{
    constexpr const char* names[] = {"Linear", "Hermite", "CatmullRom", "LinearEx", "HermiteEx", "CatmullRomEx"};
    return names[static_cast<int>(b)];
}

inline bool is_ex(Blend b)
{
    return static_cast<int>(b) >= 3;
}
inline bool is_linear(Blend b)
{
    return b == Blend::Linear || b == Blend::LinearEx;
}
inline std::size_t floats_per_vertex(Blend b)
{
    return is_ex(b) ? 6 : 8;
}
// Arrays read and written by one call: 2 or 4 inputs and dest.
inline std::size_t arrays_touched(Blend b)
{
    return is_linear(b) ? 3 : 5;
}

// p holds p0..p3 (the linear blends use p1 and p2); count is in vertices.
using BlendFn = void (*)(float* dest, const std::array<const float*, 4>& p, int count, float t);

BlendFn morvane_blend(Blend b);
BlendFn floats_blend(Blend b);  // the library's float-array exports on the same arrays
BlendFn scalar_blend(Blend b);
BlendFn glm_blend(Blend b);
BlendFn bandwidth_blend(Blend b);
BlendFn floor_blend(Blend b);

// The GPU blends (blend/gpu): null where there is no GPU path or it fails its probe.
BlendFn gpu_arrays_blend(Blend b);   // host arrays: upload, blend, read back
BlendFn gpu_buffers_blend(Blend b);  // the key frames held in GL buffers: blend and wait

// The kernel set that the library runs on this CPU, by the name its docs use
// ("AVX-512", "AVX2", "SSE2", "NEON"): the set of the floor and the mix.
const char* library_kernel_set();
// Null where no mix is written for that set (NEON).
BlendFn mix_blend(Blend b);
// Null where this CPU does not run the AVX2 kernels.
BlendFn no_prefetch_blend(Blend b);  // the library without prefetches into the caches
// The Hermite variants of kernel_variants.h (Hermite and HermiteEx only; x86-64).
#if defined(__x86_64__)
constexpr int hermite_variant_count = 14;
#else
constexpr int hermite_variant_count = 0;
#endif
const std::array<BlendFn (*)(Blend), hermite_variant_count>& hermite_variant_blends();
const char* hermite_variant_name(int variant);
const char* hermite_variant_what(int variant);

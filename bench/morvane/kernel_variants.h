// (f) Bench-only variants of the AVX2 kernels, beside the library's own: the
// kernels without the prefetches of the outputs stored into the caches (the
// library before them), and other ways to order the Hermite loop, each with
// the library's bits (checked once per run). n counts floats.
#pragma once

#include <cstddef>

#include "weights.h"

namespace kernel_variants {

bool available();  // a CPU that runs the library's AVX2 kernels

void linear_no_prefetch(float* d, const float* p1, const float* p2, std::size_t n, float t);
void catmull_rom_no_prefetch(float* d, const float* p0, const float* p1, const float* p2, const float* p3,
    std::size_t n, const morvane::CatmullRomWeights& w);

using Hermite = void (*)(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
    const morvane::HermiteWeights& w);
struct HermiteVariant {
    const char* name;
    const char* what;
    Hermite kernel;
};
// The library's loop without the prefetches, built with other flags
// (hermite_flags_avx2.cpp).
void hermite_aligned(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
    const morvane::HermiteWeights& w);
void hermite_znver3(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,
    const morvane::HermiteWeights& w);
// The first is the library's loop without the prefetches.
extern const HermiteVariant hermite_variants[14];

}  // namespace kernel_variants

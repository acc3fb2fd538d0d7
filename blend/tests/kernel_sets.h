// Every kernel set built into the library, with a check of whether this CPU
// can run it, so that tests can compare each one with the oracle.
#pragma once

#include <ostream>
#include <vector>

#include "kernels.h"

#if defined(__s390x__)
#include <sys/auxv.h>
#endif

struct KernelSet {
    const char* name;
    bool (*available)();
    decltype(&morvane::plain::linear) linear;
    decltype(&morvane::plain::hermite) hermite;
    decltype(&morvane::plain::catmull_rom) catmull_rom;
};

inline void PrintTo(const KernelSet& k, std::ostream* os)
{
    *os << k.name;
}

inline std::vector<KernelSet> kernel_sets()
{
    std::vector<KernelSet> sets = {
        {"plain", [] { return true; }, morvane::plain::linear, morvane::plain::hermite, morvane::plain::catmull_rom},
    };
#if defined(__x86_64__)
    sets.push_back(
        {"sse2", [] { return true; }, morvane::sse2::linear, morvane::sse2::hermite, morvane::sse2::catmull_rom});
    sets.push_back({"avx2", [] { return __builtin_cpu_supports("avx2") != 0; }, morvane::avx2::linear,
        morvane::avx2::hermite, morvane::avx2::catmull_rom});
    sets.push_back({"avx512", [] { return __builtin_cpu_supports("avx512f") != 0; }, morvane::avx512::linear,
        morvane::avx512::hermite, morvane::avx512::catmull_rom});
#endif
#if defined(__aarch64__)
    sets.push_back(
        {"neon", [] { return true; }, morvane::neon::linear, morvane::neon::hermite, morvane::neon::catmull_rom});
#endif
#if defined(__VSX__) && defined(__LITTLE_ENDIAN__)
    sets.push_back(
        {"vsx", [] { return true; }, morvane::vsx::linear, morvane::vsx::hermite, morvane::vsx::catmull_rom});
#endif
#if defined(__s390x__)
    sets.push_back({"zvector", [] { return (getauxval(AT_HWCAP) & HWCAP_S390_VX) != 0; }, morvane::zvector::linear,
        morvane::zvector::hermite, morvane::zvector::catmull_rom});
#endif
#if defined(__wasm_simd128__)
    sets.push_back({"simd128", [] { return true; }, morvane::simd128::linear, morvane::simd128::hermite,
        morvane::simd128::catmull_rom});
#endif
    return sets;
}

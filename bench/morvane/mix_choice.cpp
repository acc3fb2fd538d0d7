// The mixes of the kernel set that the library runs on this CPU.
#include "mix_kernels.h"

const mix_kernels::Set& mix_kernels::library_set()
{
    static const Set set = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f"))
            return Set {"AVX-512", avx512::linear, avx512::hermite, avx512::catmull_rom};
        if (__builtin_cpu_supports("avx2"))
            return Set {"AVX2", avx2::linear, avx2::hermite, avx2::catmull_rom};
        return Set {"SSE2", sse2::linear, sse2::hermite, sse2::catmull_rom};
    }();
    return set;
}

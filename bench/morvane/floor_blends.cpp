// (d) The floor kernels of the widest instruction set that this CPU runs, the
// one the library picks too.
#include "blends.h"
#include "floor_kernels.h"

namespace {

floor_kernels::Set best_set()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return floor_kernels::avx512();
    if (__builtin_cpu_supports("avx2"))
        return floor_kernels::avx2();
    return floor_kernels::sse2();
#elif defined(__aarch64__)
    return floor_kernels::neon();
#endif
}

}  // namespace

const char* library_kernel_set()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return "AVX-512";
    if (__builtin_cpu_supports("avx2"))
        return "AVX2";
    return "SSE2";
#elif defined(__aarch64__)
    return "NEON";
#endif
}

namespace {

const floor_kernels::Set& kernels()
{
    static const floor_kernels::Set set = best_set();
    return set;
}

template <std::size_t Width>
void linear(float* d, const std::array<const float*, 4>& p, int count, float)
{
    kernels().linear(d, p[1], p[2], static_cast<std::size_t>(count) * Width);
}

template <std::size_t Width>
void hermite(float* d, const std::array<const float*, 4>& p, int count, float)
{
    kernels().hermite(d, p[0], p[1], p[2], p[3], static_cast<std::size_t>(count) * Width);
}

template <std::size_t Width>
void catmull_rom(float* d, const std::array<const float*, 4>& p, int count, float)
{
    kernels().catmull_rom(d, p[0], p[1], p[2], p[3], static_cast<std::size_t>(count) * Width);
}

}  // namespace

BlendFn floor_blend(Blend b)
{
    constexpr BlendFn table[] = {linear<8>, hermite<8>, catmull_rom<8>, linear<6>, hermite<6>, catmull_rom<6>};
    return table[static_cast<int>(b)];
}

// The nine exports: each turns its records (or plain floats) into a flat run of
// floats and hands it to the kernel of the best instruction set of the CPU.
#include "morvane.h"

#include <cstddef>

#include "kernels.h"
#include "weights.h"

namespace morvane {
namespace {

using LinearKernel = void (*)(float*, const float*, const float*, std::size_t, float);
using HermiteKernel = void (*)(
    float*, const float*, const float*, const float*, const float*, std::size_t, const HermiteWeights&);
using CatmullRomKernel = void (*)(
    float*, const float*, const float*, const float*, const float*, std::size_t, const CatmullRomWeights&);

}  // namespace
}  // namespace morvane

#if (defined(__x86_64__) || defined(__s390x__)) && defined(__ELF__)
// The dynamic loader picks each kernel once, through an ifunc resolver, when it
// binds the library: the library itself keeps no state and has no start-up code.
// Resolvers run during relocation, before any sanitizer run-time is ready.
#define MORVANE_UNSANITIZED __attribute__((no_sanitize("address", "undefined")))
#define MORVANE_RESOLVER extern "C" MORVANE_UNSANITIZED __attribute__((used))

namespace {
#if defined(__x86_64__)

// The one choice of instruction set, for every kernel: the widest the CPU has.
// Inlined into each resolver, and as unsanitized as they are.
template <class Kernel>
[[gnu::always_inline]] MORVANE_UNSANITIZED inline Kernel best_kernel(Kernel avx512, Kernel avx2, Kernel sse2)
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return avx512;
    if (__builtin_cpu_supports("avx2"))
        return avx2;
    return sse2;
}

MORVANE_RESOLVER morvane::LinearKernel morvane_resolve_linear()
{
    return best_kernel(morvane::avx512::linear, morvane::avx2::linear, morvane::sse2::linear);
}

MORVANE_RESOLVER morvane::HermiteKernel morvane_resolve_hermite()
{
    return best_kernel(morvane::avx512::hermite, morvane::avx2::hermite, morvane::sse2::hermite);
}

MORVANE_RESOLVER morvane::CatmullRomKernel morvane_resolve_catmull_rom()
{
    return best_kernel(morvane::avx512::catmull_rom, morvane::avx2::catmull_rom, morvane::sse2::catmull_rom);
}
#else
// On s390x the loader hands each resolver the CPU's hardware capabilities
// (AT_HWCAP); the vector facility is HWCAP_S390_VX.
constexpr unsigned long hwcap_vector = 2048;

MORVANE_RESOLVER morvane::LinearKernel morvane_resolve_linear(unsigned long hwcap)
{
    return (hwcap & hwcap_vector) != 0 ? morvane::zvector::linear : morvane::plain::linear;
}

MORVANE_RESOLVER morvane::HermiteKernel morvane_resolve_hermite(unsigned long hwcap)
{
    return (hwcap & hwcap_vector) != 0 ? morvane::zvector::hermite : morvane::plain::hermite;
}

MORVANE_RESOLVER morvane::CatmullRomKernel morvane_resolve_catmull_rom(unsigned long hwcap)
{
    return (hwcap & hwcap_vector) != 0 ? morvane::zvector::catmull_rom : morvane::plain::catmull_rom;
}
#endif

}  // namespace

extern "C" {
static void morvane_linear(float*, const float*, const float*, std::size_t, float)
    __attribute__((ifunc("morvane_resolve_linear")));
static void morvane_hermite(float*, const float*, const float*, const float*, const float*, std::size_t,
    const morvane::HermiteWeights&) __attribute__((ifunc("morvane_resolve_hermite")));
static void morvane_catmull_rom(float*, const float*, const float*, const float*, const float*, std::size_t,
    const morvane::CatmullRomWeights&) __attribute__((ifunc("morvane_resolve_catmull_rom")));
}

#else
#if defined(__SSE2__)
namespace kernels = morvane::sse2;
#elif defined(__aarch64__)
namespace kernels = morvane::neon;
#elif defined(__VSX__) && defined(__LITTLE_ENDIAN__)
namespace kernels = morvane::vsx;
#elif defined(__wasm_simd128__)
namespace kernels = morvane::simd128;
#else
namespace kernels = morvane::plain;
#endif
namespace {
constexpr morvane::LinearKernel morvane_linear = kernels::linear;
constexpr morvane::HermiteKernel morvane_hermite = kernels::hermite;
constexpr morvane::CatmullRomKernel morvane_catmull_rom = kernels::catmull_rom;
}  // namespace
#endif

namespace {

// A record is a run of floats with no gaps (the header checks the sizes).
template <class Record>
float* floats(Record* r)
{
    return reinterpret_cast<float*>(r);
}
template <class Record>
const float* floats(const Record* r)
{
    return reinterpret_cast<const float*>(r);
}

template <class Record>
constexpr std::size_t floats_per_record = sizeof(Record) / sizeof(float);

// The blends on n flat floats, the one path of every export; n == 0 touches nothing.
MorvaneBool linear_floats(float* dest, const float* p1, const float* p2, std::size_t n, float t)
{
    if (n > 0)
        morvane_linear(dest, p1, p2, n, t);
    return 1;
}

MorvaneBool hermite_floats(
    float* dest, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n, float t)
{
    if (n > 0) {
        const morvane::HermiteWeights w = morvane::hermite_weights(t);
        morvane_hermite(dest, p0, p1, p2, p3, n, w);
    }
    return 1;
}

MorvaneBool catmull_rom_floats(
    float* dest, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n, float t)
{
    if (n > 0) {
        const morvane::CatmullRomWeights w = morvane::catmull_rom_weights(t);
        morvane_catmull_rom(dest, p0, p1, p2, p3, n, w);
    }
    return 1;
}

// A record count of 0 or less is no work.
template <class Record>
std::size_t floats_in(int count)
{
    return count > 0 ? static_cast<std::size_t>(count) * floats_per_record<Record> : 0;
}

template <class Record>
MorvaneBool linear(Record* dest, const Record* p1, const Record* p2, int count, float t)
{
    return linear_floats(floats(dest), floats(p1), floats(p2), floats_in<Record>(count), t);
}

template <class Record>
MorvaneBool hermite(
    Record* dest, const Record* p0, const Record* p1, const Record* p2, const Record* p3, int count, float t)
{
    return hermite_floats(floats(dest), floats(p0), floats(p1), floats(p2), floats(p3), floats_in<Record>(count), t);
}

template <class Record>
MorvaneBool catmull_rom(
    Record* dest, const Record* p0, const Record* p1, const Record* p2, const Record* p3, int count, float t)
{
    return catmull_rom_floats(
        floats(dest), floats(p0), floats(p1), floats(p2), floats(p3), floats_in<Record>(count), t);
}

}  // namespace

extern "C" {

MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesLinear(
    KeyFrameVertex* dest, const KeyFrameVertex* p1, const KeyFrameVertex* p2, int count, float t)
{
    return linear(dest, p1, p2, count, t);
}

MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesLinearEx(
    KeyFrameVertexEx* dest, const KeyFrameVertexEx* p1, const KeyFrameVertexEx* p2, int count, float t)
{
    return linear(dest, p1, p2, count, t);
}

MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesHermite(KeyFrameVertex* dest, const KeyFrameVertex* p0,
    const KeyFrameVertex* p1, const KeyFrameVertex* p2, const KeyFrameVertex* p3, int count, float t)
{
    return hermite(dest, p0, p1, p2, p3, count, t);
}

MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesHermiteEx(KeyFrameVertexEx* dest, const KeyFrameVertexEx* p0,
    const KeyFrameVertexEx* p1, const KeyFrameVertexEx* p2, const KeyFrameVertexEx* p3, int count, float t)
{
    return hermite(dest, p0, p1, p2, p3, count, t);
}

MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesCatmullRom(KeyFrameVertex* dest, const KeyFrameVertex* p0,
    const KeyFrameVertex* p1, const KeyFrameVertex* p2, const KeyFrameVertex* p3, int count, float t)
{
    return catmull_rom(dest, p0, p1, p2, p3, count, t);
}

MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesCatmullRomEx(KeyFrameVertexEx* dest, const KeyFrameVertexEx* p0,
    const KeyFrameVertexEx* p1, const KeyFrameVertexEx* p2, const KeyFrameVertexEx* p3, int count, float t)
{
    return catmull_rom(dest, p0, p1, p2, p3, count, t);
}

MORVANE_API MorvaneBool MORVANE_CALL AnimateFloatsLinear(
    float* dest, const float* p1, const float* p2, size_t count, float t)
{
    return linear_floats(dest, p1, p2, count, t);
}

MORVANE_API MorvaneBool MORVANE_CALL AnimateFloatsHermite(
    float* dest, const float* p0, const float* p1, const float* p2, const float* p3, size_t count, float t)
{
    return hermite_floats(dest, p0, p1, p2, p3, count, t);
}

MORVANE_API MorvaneBool MORVANE_CALL AnimateFloatsCatmullRom(
    float* dest, const float* p0, const float* p1, const float* p2, const float* p3, size_t count, float t)
{
    return catmull_rom_floats(dest, p0, p1, p2, p3, count, t);
}

}  // extern "C"

// Two doubles per operation: the vector facility of IBM z13 and later, which
// the s390x baseline (z196) lacks; the library picks it when the CPU has it
// (exports.cpp). Big-endian, as every s390x: the two floats of a load are
// elements 0 and 1. The conversions round by the FPC's mode, to nearest,
// ties to even, which the library leaves alone, and keep subnormals. Built
// with -march=z13 -mzvector; -ffp-contract=off keeps GCC from fusing a * b + c.
#include <vecintrin.h>

#include <cstdint>
#include <cstring>

#include "kernels.h"
#include "kernels_vector.h"

namespace morvane {
namespace {

struct ZVector {
    using Doubles = __vector double;
    static constexpr std::size_t width = 2;
    using Floats = __vector float;  // elements 0 and 1 are used
    static Floats load_floats(const float* p)
    {
        std::uint64_t two;
        std::memcpy(&two, p, sizeof two);
        return reinterpret_cast<Floats>(vec_splats(static_cast<unsigned long long>(two)));
    }
    // The conversions take and give the even elements (0 and 2).
    // (merged as integers: z13 has no float form)
    static Doubles widen(Floats f)
    {
        const auto words = reinterpret_cast<__vector unsigned int>(f);
        return vec_doublee(reinterpret_cast<Floats>(vec_mergeh(words, words)));
    }
    static Doubles load(const float* p) { return widen(load_floats(p)); }
    static Floats narrow(Doubles v)
    {
        const __vector unsigned int order = {0, 2, 0, 2};
        return __builtin_shuffle(vec_floate(v), order);
    }
    static void store(float* p, Doubles v)
    {
        const std::uint64_t two = reinterpret_cast<__vector unsigned long long>(narrow(v))[0];
        std::memcpy(p, &two, sizeof two);
    }
    static Doubles splat(double x) { return vec_splats(x); }
    static Doubles single(Doubles v) { return vec_doublee(vec_floate(v)); }
    static constexpr std::size_t stream_align = 0;  // no 8-byte vector store past the caches
};

}  // namespace
}  // namespace morvane

MORVANE_DEFINE_VECTOR_KERNELS(zvector, ZVector)

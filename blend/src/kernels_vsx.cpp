// Two doubles per operation: the Vector-Scalar Extension of POWER8 and later,
// which the little-endian 64-bit POWER ABI requires. GCC contracts a * b + c
// into a fused multiply-add by default on this target; the library is built
// with -ffp-contract=off, so it keeps both roundings. The conversions round to
// nearest, ties to even (the FPSCR's mode, which the library leaves alone), and
// keep subnormals.
#include <altivec.h>

#include <cstdint>
#include <cstring>

#include "kernels.h"
#include "kernels_vector.h"

namespace morvane {
namespace {

struct Vsx {
    using Doubles = __vector double;
    static constexpr std::size_t width = 2;
    using Floats = __vector float;  // elements 0 and 1 are used
    static Floats load_floats(const float* p)
    {
        std::uint64_t two;
        std::memcpy(&two, p, sizeof two);
        return reinterpret_cast<Floats>(vec_splats(two));
    }
    static Doubles widen(Floats f) { return vec_doubleh(f); }
    static Doubles load(const float* p) { return widen(load_floats(p)); }
    static Floats narrow(Doubles v) { return vec_float2(v, v); }
    static void store(float* p, Doubles v)
    {
        const std::uint64_t two = reinterpret_cast<__vector unsigned long long>(narrow(v))[0];
        std::memcpy(p, &two, sizeof two);
    }
    static Doubles splat(double x) { return vec_splats(x); }
    static Doubles single(Doubles v) { return widen(narrow(v)); }
    static constexpr std::size_t stream_align = 0;  // no 8-byte vector store past the caches
};

}  // namespace
}  // namespace morvane

MORVANE_DEFINE_VECTOR_KERNELS(vsx, Vsx)

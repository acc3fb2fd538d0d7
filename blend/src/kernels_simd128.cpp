// Two doubles per operation: WebAssembly SIMD128 (f64x2 lanes), for engines that
// have it; the WebAssembly build without it uses the plain kernels. WebAssembly
// has no fused multiply-add outside the relaxed-SIMD proposal, which is not
// enabled, and its conversions round to nearest, ties to even, with subnormals kept.
#include <wasm_simd128.h>

#include "kernels.h"
#include "kernels_vector.h"

namespace morvane {
namespace {

// v128_t is typed as integers: the operators name the float operations.
struct F64x2 {
    v128_t v;
};
inline F64x2 operator+(F64x2 a, F64x2 b)
{
    return {wasm_f64x2_add(a.v, b.v)};
}
inline F64x2 operator-(F64x2 a, F64x2 b)
{
    return {wasm_f64x2_sub(a.v, b.v)};
}
inline F64x2 operator*(F64x2 a, F64x2 b)
{
    return {wasm_f64x2_mul(a.v, b.v)};
}

struct F32x4 {  // the low two lanes are used
    v128_t v;
};
inline F32x4 operator-(F32x4 a, F32x4 b)
{
    return {wasm_f32x4_sub(a.v, b.v)};
}

// f32x4.demote_f64x2_zero, kept as one instruction: LLVM 14 turns the
// intrinsic into two scalar demotions when only the low two lanes are used
// afterwards (always, here), unless the value passes through this empty asm.
inline v128_t demote(v128_t v)
{
    v128_t d = wasm_f32x4_demote_f64x2_zero(v);
    __asm__("" : "+r"(d));
    return d;
}

struct Simd128 {
    using Doubles = F64x2;
    static constexpr std::size_t width = 2;
    using Floats = F32x4;
    static Floats load_floats(const float* p) { return {wasm_v128_load64_zero(p)}; }
    static Doubles widen(Floats f) { return {wasm_f64x2_promote_low_f32x4(f.v)}; }
    static Doubles load(const float* p) { return widen(load_floats(p)); }
    static void store(float* p, Doubles v) { wasm_v128_store64_lane(p, demote(v.v), 0); }
    static Doubles splat(double x) { return {wasm_f64x2_splat(x)}; }
    static Doubles single(Doubles v) { return {wasm_f64x2_promote_low_f32x4(demote(v.v))}; }
    static constexpr std::size_t stream_align = 0;  // no store past the caches
};

}  // namespace
}  // namespace morvane

MORVANE_DEFINE_VECTOR_KERNELS(simd128, Simd128)

// The start-up probe finds each way a GPU's arithmetic could stray from the
// CPU library: here the reference is made to stray instead (the GPU then stands
// for the faithful side), and the probe must refuse the GPU path and name the
// blend that differs.
#include <gtest/gtest.h>

#include <morvane.h>

#include <cfenv>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "gpu_context.h"

namespace morvane::gpu {
namespace {

double single(double x)
{
    return static_cast<double>(static_cast<float>(x));
}

float flushed(float x)
{
    return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(0.0f, x) : x;
}

// Subnormal results flushed to zero, as a GPU without subnormal floats would.
MorvaneBool linear_flushing_results(float* dest, const float* p1, const float* p2, size_t count, float t)
{
    AnimateFloatsLinear(dest, p1, p2, count, t);
    for (size_t i = 0; i < count; ++i)
        dest[i] = flushed(dest[i]);
    return 1;
}

// Subnormal inputs read as zero.
MorvaneBool linear_zeroing_inputs(float* dest, const float* p1, const float* p2, size_t count, float t)
{
    std::vector<float> a(p1, p1 + count), b(p2, p2 + count);
    for (size_t i = 0; i < count; ++i) {
        a[i] = flushed(a[i]);
        b[i] = flushed(b[i]);
    }
    return AnimateFloatsLinear(dest, a.data(), b.data(), count, t);
}

// Every rounding towards zero instead of to nearest.
MorvaneBool linear_rounding_to_zero(float* dest, const float* p1, const float* p2, size_t count, float t)
{
    const int mode = std::fegetround();
    std::fesetround(FE_TOWARDZERO);
    AnimateFloatsLinear(dest, p1, p2, count, t);
    std::fesetround(mode);
    return 1;
}

// Hermite with one of its roundings to single left out.
enum class HermiteFault { tangents, weights };

template <HermiteFault fault>
MorvaneBool hermite_missing_rounding(
    float* dest, const float* p0, const float* p1, const float* p2, const float* p3, size_t count, float t)
{
    const double td = t, q = td * td, c = q * td;
    const auto weight = [](double w) { return fault == HermiteFault::weights ? w : single(w); };
    const auto tangent = [](double m) { return fault == HermiteFault::tangents ? m : single(m); };
    const double h00 = weight(((c + c) - q * 3.0) + 1.0), h01 = weight(c * -2.0 + q * 3.0);
    const double h10 = weight((c - (q + q)) + td), h11 = weight(c - q);
    for (size_t i = 0; i < count; ++i) {
        const double a = p0[i], b = p1[i], e = p2[i], f = p3[i];
        const double d = single(e - b);
        const double m1 = tangent(((b - a) + d) * 0.5), m2 = tangent(((f - e) + d) * 0.5);
        dest[i] = static_cast<float>(((h11 * m2 + h10 * m1) + h01 * e) + h00 * b);
    }
    return 1;
}

// Catmull-Rom with its multiply-adds fused, or with w2 rounded to single.
enum class CatmullRomFault { fused, w2_rounded };

template <CatmullRomFault fault>
MorvaneBool catmull_rom_astray(
    float* dest, const float* p0, const float* p1, const float* p2, const float* p3, size_t count, float t)
{
    const double td = t, q = td * td, s = single(q), c = q * td, h = single(c * 0.5);
    const double w0 = single((s - h) - td * 0.5), w1 = single((c * 1.5 - s * 2.5) + 1.0);
    double w2 = ((s + s) - c * 1.5) + td * 0.5;
    if (fault == CatmullRomFault::w2_rounded)
        w2 = single(w2);
    const double w3 = h - s * 0.5;
    for (size_t i = 0; i < count; ++i) {
        const double a = p0[i], b = p1[i], e = p2[i], f = p3[i];
        const double sum = fault == CatmullRomFault::fused ? std::fma(w2, e, std::fma(w3, f, std::fma(w1, b, w0 * a)))
                                                           : ((w1 * b + w0 * a) + w3 * f) + w2 * e;
        dest[i] = static_cast<float>(sum);
    }
    return 1;
}

struct FaultCase {
    const char* name;
    CpuBlends cpu;
    const char* scheme;  // the blend the probe must name
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProbeFaultTest : public ::testing::TestWithParam<FaultCase> { };

TEST_P(ProbeFaultTest, RefusesTheGpuAndNamesTheBlend)
{
    MORVANE_GPU_REQUIRE_CONTEXT();
    // The faithful reference first: the probe passes, so a refusal below is the fault's.
    const StartResult faithful = Blender::start(EglContext::loader(), testing::library_blends(), Conversions::integer);
    MORVANE_GPU_SKIP_UNLESS_STARTED(faithful);
    for (Conversions conversions : {Conversions::native, Conversions::integer}) {
        const StartResult result = Blender::start(EglContext::loader(), GetParam().cpu, conversions);
        EXPECT_EQ(result.blender, nullptr);
        EXPECT_EQ(result.status, StartStatus::probe_differs) << result.message;
        EXPECT_NE(result.message.find("): " + std::string(GetParam().scheme) + " at t = "), std::string::npos)
            << result.message;
    }
    // Both formulations tried, both refused, and both reasons given.
    const StartResult either = Blender::start(EglContext::loader(), GetParam().cpu);
    EXPECT_EQ(either.status, StartStatus::probe_differs);
    EXPECT_NE(either.message.find("(native conversions)"), std::string::npos) << either.message;
    EXPECT_NE(either.message.find("(integer conversions)"), std::string::npos) << either.message;
}

const FaultCase kFaults[] = {
    {"FlushedSubnormalResults", {linear_flushing_results, AnimateFloatsHermite, AnimateFloatsCatmullRom}, "linear"},
    {"SubnormalInputsReadAsZero", {linear_zeroing_inputs, AnimateFloatsHermite, AnimateFloatsCatmullRom}, "linear"},
    {"RoundingTowardsZero", {linear_rounding_to_zero, AnimateFloatsHermite, AnimateFloatsCatmullRom}, "linear"},
    {"UnroundedTangents",
        {AnimateFloatsLinear, hermite_missing_rounding<HermiteFault::tangents>, AnimateFloatsCatmullRom}, "hermite"},
    {"UnroundedHermiteWeights",
        {AnimateFloatsLinear, hermite_missing_rounding<HermiteFault::weights>, AnimateFloatsCatmullRom}, "hermite"},
    {"FusedMultiplyAdds", {AnimateFloatsLinear, AnimateFloatsHermite, catmull_rom_astray<CatmullRomFault::fused>},
        "catmull-rom"},
    {"RoundedW2", {AnimateFloatsLinear, AnimateFloatsHermite, catmull_rom_astray<CatmullRomFault::w2_rounded>},
        "catmull-rom"},
};

INSTANTIATE_TEST_SUITE_P(Faults, ProbeFaultTest, ::testing::ValuesIn(kFaults),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::gpu

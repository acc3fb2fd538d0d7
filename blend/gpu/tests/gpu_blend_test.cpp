// The GPU blends give the CPU library's bits: on random arrays that lean on
// the corners of float arithmetic, at many t, and on buffers the caller owns.
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "gpu_context.h"
#include "random_floats.h"

namespace morvane::gpu {
namespace {

bool same_bits(float expected, float actual)
{
    if (std::isnan(expected))
        return std::isnan(actual);
    return std::bit_cast<std::uint32_t>(expected) == std::bit_cast<std::uint32_t>(actual);
}

void blend_on_cpu(Scheme scheme, float* dest, const std::array<std::vector<float>, 4>& in, std::size_t n, float t)
{
    const CpuBlends cpu = testing::library_blends();
    if (scheme == Scheme::linear)
        cpu.linear(dest, in[0].data(), in[1].data(), n, t);
    else if (scheme == Scheme::hermite)
        cpu.hermite(dest, in[0].data(), in[1].data(), in[2].data(), in[3].data(), n, t);
    else
        cpu.catmull_rom(dest, in[0].data(), in[1].data(), in[2].data(), in[3].data(), n, t);
}

// The index of the first float that differs, or -1.
long first_difference(const std::vector<float>& expected, const std::vector<float>& actual)
{
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (!same_bits(expected[i], actual[i]))
            return static_cast<long>(i);
    return -1;
}

class GpuBlendTest : public ::testing::TestWithParam<Conversions> {
protected:
    void SetUp() override
    {
        MORVANE_GPU_REQUIRE_CONTEXT();
        result_ = Blender::start(EglContext::loader(), testing::library_blends(), GetParam());
        MORVANE_GPU_SKIP_UNLESS_STARTED(result_);
    }

    Blender& blender() { return *result_.blender; }

    StartResult result_;
};

constexpr Scheme kSchemes[] = {Scheme::linear, Scheme::hermite, Scheme::catmull_rom};

TEST_P(GpuBlendTest, RandomArraysMatchTheLibraryBitForBit)
{
    // Not a multiple of the shader's group of 64: the last group is partial.
    constexpr std::size_t n = 4099;
    RandomFloats random(20270105);
    for (Scheme scheme : kSchemes) {
        for (int round = 0; round < 24; ++round) {
            const float t = round < 4 ? std::array {0.0f, 1.0f, 0.5f, -0.0f}[round] : random.factor();
            std::array<std::vector<float>, 4> in;
            std::array<const float*, 4> pointers {};
            for (std::size_t i = 0; i < input_count(scheme); ++i) {
                in[i] = random.array(n);
                pointers[i] = in[i].data();
            }
            std::vector<float> expected(n), actual(n);
            blend_on_cpu(scheme, expected.data(), in, n, t);
            ASSERT_TRUE(
                blender().blend_arrays(scheme, actual.data(), std::span(pointers.data(), input_count(scheme)), n, t));
            const long k = first_difference(expected, actual);
            ASSERT_EQ(k, -1) << "scheme " << static_cast<int>(scheme) << ", t = " << t << ": at " << k
                             << " the CPU gives " << expected[static_cast<std::size_t>(k)] << ", the GPU "
                             << actual[static_cast<std::size_t>(k)];
        }
    }
}

// The caller's own buffer objects, through the context's functions.
struct CallerBuffers {
    PFNGLGENBUFFERSPROC gen = nullptr;
    PFNGLDELETEBUFFERSPROC remove = nullptr;
    PFNGLBINDBUFFERPROC bind = nullptr;
    PFNGLBUFFERDATAPROC data = nullptr;
    PFNGLGETBUFFERSUBDATAPROC read = nullptr;
    std::array<GLuint, 4> names {};

    CallerBuffers()
    {
        const ProcLoader load = EglContext::loader();
        gen = reinterpret_cast<PFNGLGENBUFFERSPROC>(load("glGenBuffers"));
        remove = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(load("glDeleteBuffers"));
        bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(load("glBindBuffer"));
        data = reinterpret_cast<PFNGLBUFFERDATAPROC>(load("glBufferData"));
        read = reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(load("glGetBufferSubData"));
        gen(static_cast<GLsizei>(names.size()), names.data());
    }
    ~CallerBuffers() { remove(static_cast<GLsizei>(names.size()), names.data()); }
    CallerBuffers(const CallerBuffers&) = delete;
    CallerBuffers& operator=(const CallerBuffers&) = delete;

    void fill(std::size_t i, const std::vector<float>& floats)
    {
        bind(GL_ARRAY_BUFFER, names[i]);
        data(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats.size() * sizeof(float)), floats.data(), GL_DYNAMIC_DRAW);
    }
    std::vector<float> contents(std::size_t i, std::size_t n)
    {
        std::vector<float> floats(n);
        bind(GL_ARRAY_BUFFER, names[i]);
        read(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(float)), floats.data());
        return floats;
    }
};

TEST_P(GpuBlendTest, BlendsTheCallersBuffersInPlaceAndOnlyCountFloats)
{
    // dest is the buffer of p2 (linear) or p1 (the splines); the buffers are
    // longer than count, and the floats past count must stay as they were;
    // whole, and in dispatches of at most 100 floats.
    constexpr std::size_t n = 1000, tail = 37;
    RandomFloats random(7);
    for (const std::size_t limit : {std::size_t {0}, std::size_t {100}})
        for (Scheme scheme : kSchemes) {
            blender().limit_dispatch(limit);
            const float t = 0.3f;
            CallerBuffers buffers;
            std::array<std::vector<float>, 4> in;
            for (std::size_t i = 0; i < input_count(scheme); ++i) {
                in[i] = random.array(n + tail);
                buffers.fill(i, in[i]);
            }
            const std::size_t dest = 1;
            std::vector<float> expected = in[dest];
            blend_on_cpu(scheme, expected.data(), in, n, t);
            const std::span<const unsigned> inputs(buffers.names.data(), input_count(scheme));
            ASSERT_TRUE(blender().blend_buffers(scheme, buffers.names[dest], inputs, n, t));
            const std::vector<float> actual = buffers.contents(dest, n + tail);
            const long k = first_difference(expected, actual);
            EXPECT_EQ(k, -1) << "scheme " << static_cast<int>(scheme) << ", limit " << limit << ": float " << k
                             << " differs";
        }
}

TEST_P(GpuBlendTest, GivesTheSameBitsInDispatchesOfAnyLimit)
{
    // Limits below, at and above the offset alignment and the array; the pieces'
    // starts and the last short piece must line up with the floats they blend.
    constexpr std::size_t n = 4099;
    RandomFloats random(99);
    std::array<std::vector<float>, 4> in;
    std::array<const float*, 4> pointers {};
    for (std::size_t i = 0; i < 4; ++i) {
        in[i] = random.array(n);
        pointers[i] = in[i].data();
    }
    for (Scheme scheme : kSchemes) {
        std::vector<float> expected(n);
        blend_on_cpu(scheme, expected.data(), in, n, 0.61f);
        for (const std::size_t limit : {1, 3, 64, 1000, 4098, 5000}) {
            blender().limit_dispatch(limit);
            std::vector<float> actual(n);
            ASSERT_TRUE(blender().blend_arrays(
                scheme, actual.data(), std::span(pointers.data(), input_count(scheme)), n, 0.61f));
            const long k = first_difference(expected, actual);
            EXPECT_EQ(k, -1) << "scheme " << static_cast<int>(scheme) << ", limit " << limit << ": float " << k
                             << " differs";
        }
    }
}

TEST_P(GpuBlendTest, RefusesTheWrongNumberOfInputsAndTouchesNothingForNoFloats)
{
    std::vector<float> dest(8, 42.0f);
    const std::vector<float> a(8, 1.0f);
    const std::array<const float*, 4> four {a.data(), a.data(), a.data(), a.data()};
    EXPECT_FALSE(blender().blend_arrays(Scheme::linear, dest.data(), std::span(four.data(), 4), 8, 0.5f));
    EXPECT_FALSE(blender().blend_arrays(Scheme::hermite, dest.data(), std::span(four.data(), 2), 8, 0.5f));
    EXPECT_TRUE(blender().blend_arrays(Scheme::hermite, dest.data(), std::span(four.data(), 4), 0, 0.5f));
    EXPECT_EQ(dest, std::vector<float>(8, 42.0f));
}

INSTANTIATE_TEST_SUITE_P(Conversions, GpuBlendTest, ::testing::Values(Conversions::native, Conversions::integer),
    [](const ::testing::TestParamInfo<Conversions>& info) {
        return info.param == Conversions::native ? std::string("native") : std::string("integer");
    });

}  // namespace
}  // namespace morvane::gpu

// Every kernel set against the oracle, bit for bit, on random inputs of every
// length up to 320 floats (40 records of 8) and a few long ones, with dest
// separate or the very array of each input in turn; and on outputs large
// enough to be prefetched for or stored past the caches.
#include <gtest/gtest.h>

#include <cstdint>

#include "blend_case.h"
#include "kernel_sets.h"
#include "streaming.h"

namespace {

class KernelPaths : public testing::TestWithParam<KernelSet> { };

FlatBlend flat_blend(const KernelSet& k, Scheme s)
{
    switch (s) {
    case Scheme::Linear:
        return [&k](float* d, const std::array<const float*, 4>& p, std::size_t n, float t) {
            k.linear(d, p[1], p[2], n, t);
        };
    case Scheme::Hermite:
        return [&k](float* d, const std::array<const float*, 4>& p, std::size_t n, float t) {
            k.hermite(d, p[0], p[1], p[2], p[3], n, morvane::hermite_weights(t));
        };
    case Scheme::CatmullRom:
        return [&k](float* d, const std::array<const float*, 4>& p, std::size_t n, float t) {
            k.catmull_rom(d, p[0], p[1], p[2], p[3], n, morvane::catmull_rom_weights(t));
        };
    }
    return {};
}

TEST_P(KernelPaths, MatchTheOracleForEveryLengthAndAliasing)
{
    const KernelSet& k = GetParam();
    if (!k.available())
        GTEST_SKIP() << "this CPU cannot run the " << k.name << " kernels";
    RandomFloats random(1234);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 1; n <= 320; ++n)
        lengths.push_back(n);
    for (std::size_t n : {1023u, 6u * 4099u, 8u * 1000u + 5u})
        lengths.push_back(n);

    for (Scheme s : {Scheme::Linear, Scheme::Hermite, Scheme::CatmullRom}) {
        const FlatBlend blend = flat_blend(k, s);
        for (std::size_t n : lengths)
            for (int dest_is = -1; dest_is < 4; ++dest_is)
                check_blend(s, blend, n, 16, dest_is, random);
    }
}

// Inputs of n floats, a random block repeated with a period that is no
// multiple of any vector width, and the oracle's output of each scheme at one t.
template <std::size_t N>
struct LargeCase {
    static constexpr std::size_t n = N;
    static constexpr float t = 0.8125f;
    std::array<std::vector<float>, 4> in;
    std::array<std::vector<float>, 3> want;  // by Scheme
    LargeCase()
    {
        RandomFloats random(99);
        for (auto& v : in) {
            const std::vector<float> block = random.array(65537);
            v.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                v[i] = block[i % block.size()];
        }
        for (Scheme s : {Scheme::Linear, Scheme::Hermite, Scheme::CatmullRom}) {
            std::vector<float>& w = want[static_cast<int>(s)];
            w.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                w[i] = oracle(s, in, i, t);
        }
    }
};

template <std::size_t N>
const LargeCase<N>& large_case()
{
    static const LargeCase<N> c;
    return c;
}

// One blend of a large case into dest, offset floats past a 64-byte boundary
// (so that a streamed run begins after a few single elements), or into the
// very array of p1; the floats around dest stay as they were.
struct LargeRun {
    Scheme scheme;
    std::size_t offset;
    bool in_place;
};

template <std::size_t N>
void check_large_runs(const KernelSet& k, std::initializer_list<LargeRun> runs)
{
    const LargeCase<N>& large = large_case<N>();
    constexpr std::size_t n = N, guard = 16;
    constexpr float sentinel = -98765.4321f;
    std::vector<float> buffer(n + 2 * guard + 16);
    for (const LargeRun& r : runs) {
        SCOPED_TRACE(scheme_name(r.scheme) + " offset " + std::to_string(r.offset) + (r.in_place ? " in place" : ""));
        float* dest = buffer.data() + guard;
        dest += (64 - reinterpret_cast<std::uintptr_t>(dest) % 64) % 64 / sizeof(float) + r.offset;
        std::fill(buffer.begin(), buffer.end(), sentinel);
        std::array<const float*, 4> p = {
            large.in[0].data(), large.in[1].data(), large.in[2].data(), large.in[3].data()};
        if (r.in_place) {
            std::copy(large.in[1].begin(), large.in[1].end(), dest);
            p[1] = dest;
        }
        flat_blend(k, r.scheme)(dest, p, n, LargeCase<N>::t);
        const std::vector<float>& want = large.want[static_cast<int>(r.scheme)];
        int wrong = 0;
        for (std::size_t i = 0; i < n && wrong < 5; ++i)
            if (!reference::same(want[i], dest[i])) {
                ++wrong;
                ADD_FAILURE() << "element " << i << ": got " << std::hexfloat << dest[i] << ", want " << want[i];
            }
        for (const float* g = buffer.data(); g < dest; ++g)
            ASSERT_EQ(reference::bits(*g), reference::bits(sentinel)) << "wrote before dest";
        for (const float* g = dest + n; g < buffer.data() + buffer.size(); ++g)
            ASSERT_EQ(reference::bits(*g), reference::bits(sentinel)) << "wrote past the end";
    }
}

// Outputs large enough to be stored past the caches; and, for a scheme that
// reads vectors ahead, dest the very array of p1 (stored into the caches).
TEST_P(KernelPaths, MatchTheOracleOnOutputsLargeEnoughToStream)
{
    const KernelSet& k = GetParam();
    if (!k.available())
        GTEST_SKIP() << "this CPU cannot run the " << k.name << " kernels";
    check_large_runs<morvane::stream_min_floats + 13>(k,
        {{Scheme::Linear, 0, false}, {Scheme::Hermite, 1, false}, {Scheme::CatmullRom, 2, false},
            {Scheme::Hermite, 1, true}});
}

// Outputs stored into the caches with the inputs prefetched ahead of the loads.
TEST_P(KernelPaths, MatchTheOracleOnOutputsLargeEnoughToPrefetch)
{
    const KernelSet& k = GetParam();
    if (!k.available())
        GTEST_SKIP() << "this CPU cannot run the " << k.name << " kernels";
    check_large_runs<morvane::prefetch_min_floats + 7>(k,
        {{Scheme::Linear, 1, false}, {Scheme::Hermite, 2, false}, {Scheme::CatmullRom, 0, false},
            {Scheme::CatmullRom, 3, true}});
}

INSTANTIATE_TEST_SUITE_P(AllSets, KernelPaths, testing::ValuesIn(kernel_sets()),
    [](const testing::TestParamInfo<KernelSet>& info) { return std::string(info.param.name); });

}  // namespace

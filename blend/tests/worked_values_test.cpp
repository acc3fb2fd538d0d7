// Known results of each scheme, run through all nine exports with the same value
// in every component of a record (every float of a plain array).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "blend_calls.h"
#include "reference_blend.h"

namespace {

struct Case {
    Scheme scheme;
    float p0, p1, p2, p3, t;
    float expected;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << scheme_name(c.scheme) << "(" << c.p0 << ", " << c.p1 << ", " << c.p2 << ", " << c.p3 << ", t=" << c.t
              << ") -> " << c.expected;
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float tiny = std::numeric_limits<float>::denorm_min();

// The spline schemes trace one curve: both give these values.
std::vector<Case> spline_cases()
{
    struct Row {
        float p0, p1, p2, p3, t, expected;
    };
    const Row rows[] = {
        {0, 1, 2, 3, 0.25f, 1.25f},
        {0, 1, 2, 3, 0.5f, 1.5f},
        {0, 1, 2, 3, 0.75f, 1.75f},
        {0, 1, 2, 3, 1.5f, 2.5f},
        {0, 1, 2, 3, 2.0f, 3.0f},
        {0, 1, 2, 3, -1.0f, 0.0f},
        {0, 0, 1, 1, 0.25f, 0.203125f},
        {0, 0, 1, 1, 0.5f, 0.5f},
        {0, 0, 1, 1, 0.75f, 0.796875f},
        {0, 0, 1, 1, 1.5f, 0.75f},
        {0, 0, 1, 1, 2.0f, -1.0f},
        {0, 0, 1, 1, -1.0f, 2.0f},
        {1, 2, 4, 8, 0.25f, 2.3828125f},
        {1, 2, 4, 8, 0.5f, 2.8125f},
        {1, 2, 4, 8, 0.75f, 3.3359375f},
        {1, 2, 4, 8, 1.5f, 5.9375f},
        {1, 2, 4, 8, 2.0f, 9.0f},
        {1, 2, 4, 8, -1.0f, 0.0f},
        {5, 5, 5, 5, 0.25f, 5},
        {5, 5, 5, 5, 0.5f, 5},
        {5, 5, 5, 5, 0.75f, 5},
        {5, 5, 5, 5, 1.5f, 5},
        {5, 5, 5, 5, 2.0f, 5},
        {5, 5, 5, 5, -1.0f, 5},
        // The roundings of the tangents (Hermite) and of the weights (Catmull-Rom)
        // both land on this float; unrounded arithmetic gives the float below it.
        {-2.5f, -0.8f, 2.1f, -2.6f, 0.8f, 1.9872000217437744140625f},
        // The end points come back exactly.
        {-7.25f, 3.5f, 1e-3f, 9e7f, 0.0f, 3.5f},
        {-7.25f, 3.5f, 1e-3f, 9e7f, 1.0f, 1e-3f},
        // An infinite or NaN input is multiplied by a zero weight, not skipped.
        {inf, 1, 2, 3, 0.0f, nan},
        {0, 1, 2, -inf, 0.0f, nan},
        {0, 1, nan, 3, 0.0f, nan},
        {0, 1, 2, 3, nan, nan},
        // Subnormals are kept, never flushed to zero.
        {0, 2 * tiny, 4 * tiny, 6 * tiny, 0.5f, 3 * tiny},
    };
    std::vector<Case> cases;
    for (Scheme s : {Scheme::Hermite, Scheme::CatmullRom})
        for (const Row& r : rows)
            cases.push_back({s, r.p0, r.p1, r.p2, r.p3, r.t, r.expected});
    // The weights w0 and w1 must be rounded to single: unrounded ones give
    // 0x1.f0be64p+4 here (an optimiser that loses single() shows this way).
    cases.push_back({Scheme::CatmullRom, 0x1.5bf904p+2f, 0x1.7dc33cp+2f, -0x1.746708p-128f, -0x1.36a71cp+1f,
        0x1.4c73cp+1f, 0x1.f0be66p+4f});
    return cases;
}

std::vector<Case> linear_cases()
{
    // p0 and p3 are not read by the linear scheme: NaN there must not show.
    const std::vector<Case> cases = {
        {Scheme::Linear, nan, 1, 3, nan, 0.25f, 1.5f}, {Scheme::Linear, nan, 1, 3, nan, 0.5f, 2.0f},
        {Scheme::Linear, nan, 1, 3, nan, 2.0f, 5.0f}, {Scheme::Linear, nan, 1, 3, nan, -1.0f, -1.0f},
        {Scheme::Linear, nan, 1, 3, nan, 0.0f, 1.0f}, {Scheme::Linear, nan, 1, 3, nan, 1.0f, 3.0f},
        {Scheme::Linear, nan, 0.1f, 0.1f, nan, 123.0f, 0.1f},
        {Scheme::Linear, nan, 1e-30f, 1e-22f, nan, 1.0f, 1e-22f},  // exponents 25 apart: exact
        {Scheme::Linear, nan, 1, inf, nan, 0.0f, nan}, {Scheme::Linear, nan, 1, nan, nan, 0.0f, nan},
        {Scheme::Linear, nan, 1, 3, nan, nan, nan}, {Scheme::Linear, nan, 2, 2, nan, inf, nan},  // 0 * inf
        {Scheme::Linear, nan, 0, 2 * tiny, nan, 0.5f, tiny},                                     // subnormals are kept
        {Scheme::Linear, nan, -0.0f, -0.0f, nan, 0.5f, 0.0f},                                    // (+0 * t) + -0 is +0
    };
    return cases;
}

class WorkedValues : public testing::TestWithParam<Case> {
protected:
    template <class Record>
    void check()
    {
        const Case& c = GetParam();
        const Record p0 = filled<Record>(c.p0), p1 = filled<Record>(c.p1);
        const Record p2 = filled<Record>(c.p2), p3 = filled<Record>(c.p3);
        Record dest = filled<Record>(-123.0f);
        ASSERT_EQ(call_export(c.scheme, &dest, &p0, &p1, &p2, &p3, 1, c.t), 1);
        for (std::size_t k = 0; k < components<Record>; ++k) {
            const float got = components_of(dest)[k];
            EXPECT_TRUE(reference::same(c.expected, got))
                << "component " << k << " of a " << sizeof(Record) << "-byte record: got " << std::hexfloat << got
                << ", want " << c.expected;
        }
        check_oracle();
    }

    // Seven floats, no whole record of either kind.
    void check_plain_floats()
    {
        constexpr std::size_t n = 7;
        const Case& c = GetParam();
        std::array<float, n> p0, p1, p2, p3, dest;
        p0.fill(c.p0), p1.fill(c.p1), p2.fill(c.p2), p3.fill(c.p3), dest.fill(-123.0f);
        ASSERT_EQ(call_floats(c.scheme, dest.data(), p0.data(), p1.data(), p2.data(), p3.data(), n, c.t), 1);
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_TRUE(reference::same(c.expected, dest[k]))
                << "float " << k << " of " << n << ": got " << std::hexfloat << dest[k] << ", want " << c.expected;
    }

    // The oracle agrees with the table, so the random comparisons rest on it.
    void check_oracle()
    {
        const Case& c = GetParam();
        float oracle = 0;
        switch (c.scheme) {
        case Scheme::Linear:
            oracle = reference::linear(c.p1, c.p2, c.t);
            break;
        case Scheme::Hermite:
            oracle = reference::hermite(c.p0, c.p1, c.p2, c.p3, c.t);
            break;
        case Scheme::CatmullRom:
            oracle = reference::catmull_rom(c.p0, c.p1, c.p2, c.p3, c.t);
            break;
        }
        EXPECT_TRUE(reference::same(c.expected, oracle)) << "oracle gives " << std::hexfloat << oracle;
    }
};

TEST_P(WorkedValues, EightFloatRecord)
{
    check<KeyFrameVertex>();
}
TEST_P(WorkedValues, SixFloatRecord)
{
    check<KeyFrameVertexEx>();
}
TEST_P(WorkedValues, PlainFloats)
{
    check_plain_floats();
}

INSTANTIATE_TEST_SUITE_P(Linear, WorkedValues, testing::ValuesIn(linear_cases()));
INSTANTIATE_TEST_SUITE_P(Splines, WorkedValues, testing::ValuesIn(spline_cases()));

}  // namespace

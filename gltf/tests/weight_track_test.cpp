// Sampling of weight tracks: each interpolation at and between keys, outside
// the keys, and the tracks that cannot be sampled.
#include "weight_track.h"

#include <gtest/gtest.h>

#include <cmath>

namespace keyframes::gltf {
namespace {

struct Sample {
    const char* name;
    WeightTrack track;
    double t;
    std::vector<double> expected;
};

// Two weights; keys at 1 s and 3 s.
WeightTrack twoKeys(Interpolation interpolation, std::vector<float> values)
{
    return {interpolation, {1, 3}, std::move(values), 2};
}

// Cubic spline keys: in-tangent, value, out-tangent of each weight. A cubic
// is reproduced exactly: f(t) = t^3 on keys 1 s and 3 s has values 1 and 27,
// slopes 3 and 27 per second; g(t) = 2 - t has slope -1 throughout. The
// unused tangents (in at the first key, out at the last) are 99.
const WeightTrack kCubic = {Interpolation::CubicSpline, {1, 3}, {99, 99, 1, 1, 3, -1, 27, -1, 27, -1, 99, 99}, 2};

void PrintTo(const Sample& sample, std::ostream* out)
{
    *out << sample.name;
}

class WeightTrackSamples : public ::testing::TestWithParam<Sample> { };

TEST_P(WeightTrackSamples, GiveTheWeightsOfTheirInterpolation)
{
    const Sample& sample = GetParam();
    ASSERT_EQ(checkTrack(sample.track), "");
    const std::vector<double> weights = sampleWeights(sample.track, sample.t);
    ASSERT_EQ(weights.size(), sample.expected.size());
    for (size_t j = 0; j < weights.size(); ++j)
        EXPECT_NEAR(weights[j], sample.expected[j], 1e-12) << "weight " << j;
}

INSTANTIATE_TEST_SUITE_P(Interpolations, WeightTrackSamples,
    ::testing::Values(
        Sample {"step_before_first_key", twoKeys(Interpolation::Step, {0.25f, 1, 0.75f, 0}), 0, {0.25, 1}},
        Sample {
            "step_between_keys_holds_the_earlier", twoKeys(Interpolation::Step, {0.25f, 1, 0.75f, 0}), 2.9, {0.25, 1}},
        Sample {"step_at_a_key_takes_it", twoKeys(Interpolation::Step, {0.25f, 1, 0.75f, 0}), 3, {0.75, 0}},
        Sample {"linear_a_quarter_of_the_way", twoKeys(Interpolation::Linear, {0, 1, 1, 0}), 1.5, {0.25, 0.75}},
        Sample {"linear_after_last_key_holds_it", twoKeys(Interpolation::Linear, {0, 1, 1, 0}), 7, {1, 0}},
        Sample {"cubic_at_first_key", kCubic, 1, {1, 1}}, Sample {"cubic_reproduces_a_cubic", kCubic, 2, {8, 0}},
        Sample {"cubic_between", kCubic, 2.5, {15.625, -0.5}},
        Sample {"cubic_before_first_key_holds_its_value", kCubic, 0, {1, 1}},
        Sample {"single_key_holds_everywhere", {Interpolation::Linear, {2}, {0.5f}, 1}, 9, {0.5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeightTrackChecks, RefuseTracksThatCannotBeSampled)
{
    const struct {
        const char* name;
        WeightTrack track;
        const char* says;
    } cases[] = {
        {"no keys", {Interpolation::Linear, {}, {}, 1}, "no keys"},
        {"no weights", {Interpolation::Linear, {0}, {}, 0}, "no weights"},
        {"times that fall", {Interpolation::Linear, {0, 2, 1}, {0, 0, 0}, 1}, "do not rise"},
        {"times that repeat", {Interpolation::Step, {0, 1, 1}, {0, 0, 0}, 1}, "do not rise"},
        {"a time that is not a number", {Interpolation::Step, {0, NAN}, {0, 0}, 1}, "not a number"},
        {"too few values", {Interpolation::Linear, {0, 1}, {0, 0, 0}, 2}, "expected 4"},
        {"cubic without tangents", {Interpolation::CubicSpline, {0, 1}, {0, 1}, 1}, "expected 6"},
        {"a value that is not a number", {Interpolation::Linear, {0, 1}, {0, INFINITY}, 1}, "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(checkTrack(c.track).find(c.says), std::string::npos) << checkTrack(c.track);
    }
}

}  // namespace
}  // namespace keyframes::gltf

#include "probe_set.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace morvane::gpu {
namespace {

using L = std::numeric_limits<float>;

float from_bits(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// One ulp above (or below) x, for x > 0.
float up(float x)
{
    return from_bits(std::bit_cast<std::uint32_t>(x) + 1);
}
float down(float x)
{
    return from_bits(std::bit_cast<std::uint32_t>(x) - 1);
}

// Values every input takes in turn: zeros, infinities, NaN, the subnormal and
// normal extremes, and neighbours whose differences round.
const std::vector<float>& special_values()
{
    static const std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 3.0f, L::infinity(), -L::infinity(),
        L::quiet_NaN(), L::denorm_min(), -L::denorm_min(), 3 * L::denorm_min(), down(L::min()), L::min(), -L::min(),
        L::max(), -L::max(), down(L::max()), up(1.0f), down(1.0f), 16777216.0f, up(16777216.0f), 1e-30f, 1e-40f, 0.1f,
        -7.25f, 1e30f, 3.0e38f};
    return values;
}

// t values: the ends, the middle, points where q, c and the weights need their
// roundings, ones that take c * 0.5 and the weights below the normal range or
// past the largest float, and extrapolation.
const std::vector<float>& probe_times()
{
    static const std::vector<float> times = {0.0f, -0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 1.0f / 3.0f, 0.1f, 0.7f, 0.9999999f,
        up(0.0f), 1e-20f, 1e-15f, 1.2e-15f, 1e-13f, 3e-13f, 2e-7f, 2.0f, -1.0f, 1.5f, -0.3f, 7.0f, 1e4f, 3e12f, 1e13f,
        1e20f, L::max(), L::infinity(), -L::infinity(), L::quiet_NaN(), 0.123456789f, 0.87654321f, 0.333333343f,
        0.6666667f};
    return times;
}

// A small fixed generator, the same sequence on every compiler and library.
class Spread {
public:
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    float value()
    {
        const std::uint32_t pick = next() % 8;
        if (pick < 2)
            return from_bits(next());  // any bits
        if (pick < 3)
            return from_bits(next() & 0x807FFFFFu);  // subnormals
        if (pick < 4)
            return special_values()[next() % special_values().size()];
        if (pick < 6)
            return ordinary();
        last_ = from_bits(std::bit_cast<std::uint32_t>(last_) + (next() % 9) - 4);  // neighbours of the last
        return last_;
    }

private:
    // A value of everyday size: 1 to 2 times a power of two from 2^-4 to 2^4, either sign.
    float ordinary()
    {
        const float unit = from_bits(0x3F800000u | (next() & 0x7FFFFFu));
        const float scale = from_bits(static_cast<std::uint32_t>(123 + next() % 9) << 23);
        return (next() & 1u) != 0u ? -unit * scale : unit * scale;
    }

    std::uint32_t state_ = 0x9E3779B9u;
    float last_ = 1.5f;
};

// Halfway cases of the final rounding of the linear blend: each sum lies
// exactly between two floats (normal, subnormal, at the overflow threshold).
void add_linear_halfways(ProbeBatch& batch)
{
    struct Pair {
        float a, b;
    };
    static const Pair pairs[] = {
        {1.0f, up(1.0f)},                     // 1 + ulp/2 at t = 0.5, ties to even: 1
        {up(1.0f), up(up(1.0f))},             // odd significand: rounds up
        {0.0f, L::denorm_min()},              // 2^-150 at t = 0.5: to 0
        {0.0f, 3 * L::denorm_min()},          // 1.5 denorm_min: to 2
        {-L::denorm_min(), L::denorm_min()},  // from the negative side
        {L::max(), down(L::max())},           // L::max - half an ulp, and past L::max below
        {down(L::min()), L::min()},           // across the normal boundary
        {16777216.0f, 16777218.0f},           // 2^24 + 1
    };
    for (const Pair& p : pairs) {
        batch.inputs[0].push_back(p.a);
        batch.inputs[1].push_back(p.b);
        batch.inputs[0].push_back(p.b);
        batch.inputs[1].push_back(p.a);
    }
}

// Spline inputs whose tangents' differences tie: e - b, and the two halvings.
void add_spline_halfways(ProbeBatch& batch)
{
    struct Quad {
        float a, b, e, f;
    };
    static const Quad quads[] = {
        {0.0f, -1.0f, 16777216.0f, 0.0f},  // e - b = 2^24 + 1
        {0.0f, 1.0f, -16777216.0f, 0.0f},
        {L::denorm_min(), 0.0f, 0.0f, L::denorm_min()},  // ((b - a) + d) * 0.5 = half a subnormal
        {-3 * L::denorm_min(), 0.0f, 0.0f, 3 * L::denorm_min()},
        {L::max(), -L::max(), L::max(), -L::max()},  // differences past the largest float
        {1.0f, up(1.0f), up(up(1.0f)), 1.0f},
        {-L::min(), L::min(), -L::min(), L::min()},
    };
    for (const Quad& q : quads) {
        batch.inputs[0].push_back(q.a);
        batch.inputs[1].push_back(q.b);
        batch.inputs[2].push_back(q.e);
        batch.inputs[3].push_back(q.f);
    }
}

}  // namespace

std::vector<ProbeBatch> probe_batches()
{
    std::vector<ProbeBatch> batches;
    Spread spread;
    const std::vector<float>& values = special_values();
    for (Scheme scheme : {Scheme::linear, Scheme::hermite, Scheme::catmull_rom}) {
        for (float t : probe_times()) {
            ProbeBatch batch {scheme, t, {}};
            const std::size_t inputs = input_count(scheme);
            if (scheme == Scheme::linear) {
                // Every ordered pair of the special values.
                for (float a : values)
                    for (float b : values) {
                        batch.inputs[0].push_back(a);
                        batch.inputs[1].push_back(b);
                    }
                add_linear_halfways(batch);
            } else {
                // Each special value in each place, the other three spread.
                for (std::size_t place = 0; place < inputs; ++place)
                    for (float v : values)
                        for (std::size_t i = 0; i < inputs; ++i)
                            batch.inputs[i].push_back(i == place ? v : spread.value());
                add_spline_halfways(batch);
            }
            for (int n = 0; n < 1024; ++n)
                for (std::size_t i = 0; i < inputs; ++i)
                    batch.inputs[i].push_back(spread.value());
            batches.push_back(std::move(batch));
        }
    }
    return batches;
}

}  // namespace morvane::gpu

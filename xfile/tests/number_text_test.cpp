// The text writer's numbers: floats byte for byte as std::to_chars writes them
// (the shortest text that reads back to the float, fixed or exponent form,
// whichever is shorter), integers in decimal.
#include "number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

namespace xfile::detail {
namespace {

std::string shortest(float v)
{
    char text[kNumberRoom];
    return {text, writeShortest(text, v)};
}

std::string reference(float v)
{
    char text[64];
    return {text, std::to_chars(text, text + sizeof text, v).ptr};
}

struct FloatCase {
    float value;
    const char* text;
};

// Where the form or the digits turn: each text is what std::to_chars writes.
constexpr FloatCase kFloatCases[] = {
    // Zeros and powers of ten about the turns between fixed and exponent form:
    // fixed where it is no longer.
    {0.0f, "0"},
    {-0.0f, "-0"},
    {1.0f, "1"},
    {-1.0f, "-1"},
    {10.0f, "10"},
    {10000.0f, "10000"},
    {100000.0f, "1e+05"},
    {1e7f, "1e+07"},
    {0.001f, "0.001"},
    {0.0001f, "1e-04"},
    {1e-5f, "1e-05"},
    {0.0001234f, "0.0001234"},  // as long as 1.234e-04
    {0.00001234f, "1.234e-05"},
    {0.0009765625f, "0.0009765625"},  // 2^-10, exactly, as long as 9.765625e-04
    {-0.0012345678f, "-0.0012345678"},
    {1.5e8f, "1.5e+08"},
    {1e10f, "1e+10"},
    // Whole numbers in fixed form carry their exact digits, not the shortest
    // digits and zeros.
    {12345678.0f, "12345678"},
    {123456792.0f, "123456792"},
    {4294967296.0f, "4294967296"},
    {123456790528.0f, "123456790528"},
    {16777217.0f, "16777216"},
    {33554436.0f, "33554436"},
    {99999992.0f, "99999992"},
    {9999999.0f, "9999999"},
    // Fractions of few and of nine digits; the floats on either side of 1 and 0.1.
    {0.1f, "0.1"},
    {0.3f, "0.3"},
    {1.0f / 3, "0.33333334"},
    {2.0f / 3, "0.6666667"},
    {1.0000001f, "1.0000001"},
    {0.99999994f, "0.99999994"},
    {0.099999994f, "0.099999994"},
    {999999.94f, "999999.94"},
    {8388607.5f, "8388607.5"},
    {9.999999e-5f, "9.999999e-05"},
    // The ends of the range: largest, smallest normal, largest and smallest subnormal.
    {3.4028235e38f, "3.4028235e+38"},
    {1.1754944e-38f, "1.1754944e-38"},
    {1.1754942e-38f, "1.1754942e-38"},
    {1e-45f, "1e-45"},
    {-1e-45f, "-1e-45"},
    {3e38f, "3e+38"},
    {1e-38f, "1e-38"},
    // Powers of two, whose float below is nearer than the one above.
    {0x1p90f, "1.2379401e+27"},
    {0x1p-100f, "7.888609e-31"},
    {0x1p-127f, "5.877472e-39"},
    {8388608.0f, "8388608"},
    // 1074999936 + 64 = 1075000000 is halfway to the next float, whose digits
    // are odd: that end is out, and 1.075e+09 belongs to the next float alone.
    {1074999936.0f, "1074999936"},
    {1075000064.0f, "1.075e+09"},
};

TEST(NumberText, FloatsWhereTheFormOrTheDigitsTurn)
{
    for (const FloatCase& c : kFloatCases) {
        EXPECT_EQ(shortest(c.value), c.text) << c.text;
        EXPECT_EQ(reference(c.value), c.text) << "std::to_chars here writes otherwise";
    }
}

// Both ends of every binade (where the interval of values that read back is
// uneven, and where the exponent of ten turns), and a sample of all floats.
TEST(NumberText, FloatsAcrossTheRangeAsStdToChars)
{
    auto same = [](uint32_t bits) {
        const float v = std::bit_cast<float>(bits);
        const std::string ours = shortest(v), theirs = reference(v);
        EXPECT_EQ(ours, theirs) << "bits " << std::hex << bits;
        return ours == theirs;
    };
    for (uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (uint32_t fraction : {0u, 1u, 2u, 3u, 0x400000u, 0x7ffffdu, 0x7ffffeu, 0x7fffffu}) {
            const uint32_t bits = exponent << 23 | fraction;
            ASSERT_TRUE(same(bits) && same(bits | 0x80000000u));
        }
    }
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 4099)  // a prime step: every binade, all kinds of digits
        ASSERT_TRUE(same(bits));
}

TEST(NumberText, IntegersAtEveryLength)
{
    auto reference = [](uint32_t v) {
        char text[16];
        return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
    };
    auto same = [&](uint32_t v) {
        char text[kNumberRoom];
        EXPECT_EQ(std::string(text, writeDecimal(text, v)), reference(v));
    };
    for (uint32_t power = 1; power <= 1000000000; power *= 10) {
        same(power - 1);
        same(power);
        same(power + 1);
        same(power + power / 2);
    }
    for (uint32_t v : {4294967295u, 3999999999u, 2147483648u, 12345678u, 87654321u})
        same(v);
}

}  // namespace
}  // namespace xfile::detail

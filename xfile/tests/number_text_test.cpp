// The text writer's numbers: floats byte for byte as std::to_chars writes them
// (the shortest text that reads back to the float, fixed or exponent form,
// whichever is shorter), integers in decimal.
#include "number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// The float of `bits` written as std::to_chars writes it; the first few that
// are not are told by their bits. Returns how many were not.
class Comparison {
public:
    explicit Comparison(const char* what) : what_(what) { }
    ~Comparison() { EXPECT_EQ(differ_, 0u) << what_ << ": floats of " << checked_ << " written otherwise"; }

    void check(uint32_t bits)
    {
        ++checked_;
        const float v = std::bit_cast<float>(bits);
        const std::string ours = shortest(v), theirs = reference(v);
        if (ours != theirs && ++differ_ <= 5)
            ADD_FAILURE() << what_ << ": bits 0x" << std::hex << bits << " written " << ours
                          << ", std::to_chars writes " << theirs;
    }
    uint64_t checked() const { return checked_; }

private:
    const char* what_;
    uint64_t checked_ = 0, differ_ = 0;
};

constexpr uint32_t kMantissa = 0x800000;  // 2^23, the implicit bit of a normal float

// A positive finite float's c and q (it is c * 2^q, c below 2^24) and back.
uint32_t floatBits(uint32_t c, int q)
{
    return c < kMantissa ? c : static_cast<uint32_t>(q + 150) << 23 | (c - kMantissa);
}

// The power of ten that scales a float of exponent q to its digits, as the
// Schubfach method picks it (floor(log10(2^q)), or floor(log10(3/4 * 2^q)) for a
// power of two, whose interval is three quarters as long), here from double
// logarithms: no q of a float lies near enough to a whole number for them to
// err.
int scalingPower(int q, bool powerOfTwo)
{
    return static_cast<int>(std::floor(q * std::log10(2.0) + (powerOfTwo ? std::log10(0.75) : 0.0)));
}

TEST(NumberText, BothEndsOfEveryBinadeAsStdToChars)
{
    // The binade's first floats (the irregular spacing below a power of two, the
    // exponent of ten that turns) and its last, each sign.
    Comparison compare("binade ends");
    for (uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (uint32_t k = 0; k < 64; ++k) {
            for (const uint32_t fraction : {k, 0x7fffffu - k}) {
                compare.check(exponent << 23 | fraction);
                compare.check(exponent << 23 | fraction | 0x80000000u);
            }
        }
    }
    // The smallest subnormals, the only floats whose digits before scaling are
    // fewer than ten (c * 1.4e-45: s below 10 for c up to 7).
    for (uint32_t bits = 1; bits < 1u << 14; ++bits)
        compare.check(bits);
}

// Floats near every decimal of one to three digits, at every exponent: where the
// shortest text has few digits, so the form (fixed or exponent, 0.000ddd or
// d.dde-XX, whole numbers' exact digits) turns, a multiple of ten takes a digit
// away and trailing zeros go.
TEST(NumberText, FloatsNearShortDecimalsAsStdToChars)
{
    Comparison compare("near short decimals");
    for (int exponent = -47; exponent <= 38; ++exponent) {
        for (uint32_t digits = 1; digits < 1000; ++digits) {
            char text[32];
            std::snprintf(text, sizeof text, "%ue%d", digits, exponent);
            float nearest = 0;
            std::from_chars(text, text + std::strlen(text), nearest);  // out of range: left 0
            const auto bits = std::bit_cast<uint32_t>(nearest);
            if (bits == 0 || bits >= 0x7f800000u)
                continue;
            for (uint32_t b = bits < 8 ? 1 : bits - 8; b <= bits + 8 && b < 0x7f800000u; ++b)
                compare.check(b);
        }
    }
    EXPECT_GT(compare.checked(), 1000000u);
}

// Every float whose value, scaled to its digits, lies exactly halfway between two
// whole numbers s and s + 1: both are in its interval and as short, and the
// even one is nearer by the rule that std::to_chars rounds by. Scaled by 10^-k
// (k < 0 here), c * 2^q is c * 5^-k / 2^(k - q): halfway where c has exactly
// k - q - 1 trailing zeros.
TEST(NumberText, FloatsHalfwayBetweenTwoDecimalsAsStdToChars)
{
    Comparison compare("halfway");
    for (int q = -149 + 1; q <= 104; ++q) {
        const int k = scalingPower(q, false);
        const int m = k - q;  // the scaled value is a whole number over 2^m
        if (m < 1 || m > 24)
            continue;
        const uint32_t step = uint32_t {1} << m;
        for (uint32_t c = kMantissa / step * step + step / 2; c < 2 * kMantissa; c += step)
            if (c >= kMantissa && c != kMantissa)  // a power of two has another k
                compare.check(floatBits(c, q));
    }
    EXPECT_GT(compare.checked(), 10000000u);
}

// Every float of odd c (whose interval leaves its ends out: ties go to the even
// float) with an end exactly on a multiple of ten of its scaled digits, which
// then must not take a digit away. The ends, (2c -+ 1) * 2^(q-1), are whole
// numbers; scaled by 10^-k they are multiples of ten where 10^(k+1) divides
// them: 5^(k+1) divides 2c -+ 1, which is below 2^25 (k at most 9), and
// 2^(k+1) divides 2^(q-1).
TEST(NumberText, FloatsWithAnEndOnAMultipleOfTenAsStdToChars)
{
    Comparison compare("an end on a multiple of ten");
    for (int q = 1; q <= 40; ++q) {
        const int k = scalingPower(q, false);
        if (q - 1 < k + 1)
            continue;
        uint32_t five = 1;
        for (int i = 0; i <= k; ++i)
            five *= 5;
        if (five >= 2 * 2 * kMantissa)
            continue;
        // The odd multiples of 5^(k+1) between 2 * 2^23 - 1 and 2 * 2^24 + 1, as 2c -+ 1 of odd c.
        for (uint32_t end = five; end <= 4 * kMantissa + 1; end += 2 * five) {
            for (const uint32_t twiceC : {end + 1, end - 1}) {
                const uint32_t c = twiceC / 2;
                if (c >= kMantissa && c < 2 * kMantissa && c % 2 == 1)
                    compare.check(floatBits(c, q));
            }
        }
    }
    EXPECT_GT(compare.checked(), 1000000u);
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;  // GCC and Clang on 64-bit targets

// The least t >= 0 with l <= (a * t) mod m <= r (0 <= l <= r < m, m at most 2^64),
// or none: Euclid's algorithm on the window, each step swapping the roles of a and m.
std::optional<Wide> firstInWindow(Wide a, Wide m, Wide l, Wide r)
{
    if (l == 0)
        return 0;
    a %= m;
    if (a == 0)
        return std::nullopt;
    const Wide t = (l + a - 1) / a;  // the first multiple of a from l on, before any wrap
    if (a * t <= r)
        return t;
    // No multiple of a lies in [l, r]: a * t - m * y is in it for the least y with
    // (m * y) mod a in [a - r mod a, a - l mod a].
    const std::optional<Wide> y = firstInWindow(m % a, a, a - r % a, a - l % a);
    if (!y)
        return std::nullopt;
    const Wide wrapped = (l + m * *y + a - 1) / a;
    if (a * wrapped - m * *y > r)
        return std::nullopt;
    return wrapped;
}

// floor(frac(value) * 2^64) of the scaled float's factor 2^e * 10^-k, which
// multiplies the whole number N: frac(N * 2^e * 10^-k) is, to within N * 2^-64,
// frac(N * theta / 2^64). With k <= 0 it is 5^-k * 2^(e - k) (e - k < 0 here),
// else 2^(e - k) / 5^k.
std::optional<uint64_t> scaledFraction(int e, int k)
{
    if (k <= 0) {
        Wide five = 1;
        for (int i = 0; i < -k; ++i)
            five *= 5;            // below 2^105 for every float's k
        const int shift = k - e;  // the fraction's bits: 5^-k / 2^shift
        if (shift <= 24)          // a fraction of 2^-24 at least, or none: never near
            return std::nullopt;
        return static_cast<uint64_t>(shift >= 64 ? five >> (shift - 64) : five << (64 - shift));
    }
    Wide five = 1;
    for (int i = 0; i < k; ++i)
        five *= 5;
    if (five <= Wide {1} << 24)  // multiples of 5^-k: never near a whole number but on it
        return std::nullopt;
    Wide rest = 1;
    for (int i = 0; i < e - k; ++i)
        rest = rest * 2 % five;
    uint64_t theta = 0;
    for (int bit = 0; bit < 64; ++bit) {
        rest *= 2;
        theta = theta << 1 | uint64_t {rest >= five};
        if (rest >= five)
            rest -= five;
    }
    return theta;
}

// Every float whose value or an end of its interval, scaled to its digits (x),
// has 4x, 8x, 16x or 32x within 2^-24 of a whole number without being one: 4x
// (what the printer works in, quarters of a digit) near a multiple of 1/8. There
// the printer's scaled product (34 bits of fraction, the rest dropped, 10^-k
// rounded up) decides by its last bits which side of a boundary it is on, and a
// mask of those bits one bit short breaks a single float (bits 0x2162aef2, whose
// 4x lies 2^-34.4 above a half). Found by solving (A * t + B) mod 2^64 in a
// window for each binade, each end and each multiple: no float is left out (the
// window takes in the error of the 64-bit fraction), and few that are not near
// are tried. Binades whose scaled values are multiples of 2^-24 or coarser (the
// exact ones) have no such floats and are passed over.
TEST(NumberText, FloatsWhoseScaledValueLiesNearAQuarterBoundaryAsStdToChars)
{
    Comparison compare("near a boundary of the scaled value");
    constexpr Wide kCircle = Wide {1} << 64;
    constexpr Wide kHalfWindow = (Wide {1} << 40) + (Wide {1} << 28);  // 2^-24 and the error of theta
    for (uint32_t biased = 0; biased < 255; ++biased) {
        const int q = biased == 0 ? -149 : static_cast<int>(biased) - 150;
        const uint32_t least = biased == 0 ? 1 : kMantissa + 1,
                       count = (biased == 0 ? kMantissa : 2 * kMantissa) - least;
        const int k = scalingPower(q, false);
        for (const int delta : {-2, 0, 2}) {            // the low end, the float, the high end
            for (int power = 2; power <= 5; ++power) {  // 2^power times the scaled value: 4x near 0, 1/2, 1/4, 1/8
                // N * 2^(q - 2 + power) * 10^-k with N = 4c + delta, c = least + t.
                const std::optional<uint64_t> theta = scaledFraction(q - 2 + power, k);
                if (!theta)
                    continue;
                const Wide a = Wide {*theta} * 4 % kCircle;
                Wide offset =
                    (Wide {*theta} * (4 * Wide {least} + static_cast<Wide>(static_cast<int64_t>(delta)))) % kCircle;
                for (uint64_t start = 0; start < count;) {
                    // (a * t + offset + half) mod 2^64 in [0, 2 * half]
                    const Wide shifted = (offset + kHalfWindow) % kCircle;
                    const Wide l = (kCircle - shifted) % kCircle, r = (l + 2 * kHalfWindow) % kCircle;
                    std::optional<Wide> t = l <= r ? firstInWindow(a, kCircle, l, r) : std::nullopt;
                    if (l > r) {
                        const std::optional<Wide> high = firstInWindow(a, kCircle, l, kCircle - 1);
                        const std::optional<Wide> low = firstInWindow(a, kCircle, 0, r);
                        t = high && low ? std::min(*high, *low) : high ? high : low;
                    }
                    if (!t || start + *t >= count)
                        break;
                    const uint64_t found = start + static_cast<uint64_t>(*t);
                    compare.check(floatBits(least + static_cast<uint32_t>(found), q));
                    offset = (offset + a * (*t + 1)) % kCircle;
                    start = found + 1;
                }
            }
        }
    }
    EXPECT_GT(compare.checked(), 500u);
}
#endif

// A deterministic sample of all floats, every binade and all kinds of digits:
// a prime step over the positive floats, from two starts.
TEST(NumberText, FloatsAcrossTheRangeAsStdToChars)
{
    Comparison compare("a sample of all floats");
    for (const uint32_t start : {0u, 524287u})
        for (uint32_t bits = start; bits < 0x7f800000u; bits += 2039)
            compare.check(bits);
    for (const uint32_t bits : {0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00000u, 0x7f800001u})
        compare.check(bits);  // infinities and NaNs too
}

// Every float of both signs, infinities and NaNs too: minutes of CPU time, so not
// in the normal run; run it with
//   xfile_tests --gtest_also_run_disabled_tests --gtest_filter='*EveryFloat*'
// after any change to number_text.cpp. XFILE_SWEEP_THREADS sets the threads
// (default 6).
TEST(NumberText, DISABLED_EveryFloatAsStdToChars)
{
    const char* threadsText = std::getenv("XFILE_SWEEP_THREADS");
    const unsigned threads = threadsText ? std::max(1, std::atoi(threadsText)) : 6;
    std::vector<uint64_t> differ(threads), first(threads, ~uint64_t {0});
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (uint64_t b = t; b <= UINT32_MAX; b += threads) {
                const float v = std::bit_cast<float>(static_cast<uint32_t>(b));
                char ours[kNumberRoom], theirs[64];
                const char* oursEnd = writeShortest(ours, v);
                const char* theirsEnd = std::to_chars(theirs, theirs + sizeof theirs, v).ptr;
                if (std::string_view(ours, static_cast<size_t>(oursEnd - ours)) !=
                    std::string_view(theirs, static_cast<size_t>(theirsEnd - theirs))) {
                    ++differ[t];
                    first[t] = std::min(first[t], b);
                }
            }
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    uint64_t total = 0, lowest = ~uint64_t {0};
    for (unsigned t = 0; t < threads; ++t) {
        total += differ[t];
        lowest = std::min(lowest, first[t]);
    }
    EXPECT_EQ(total, 0u) << "floats written otherwise than std::to_chars writes them; the lowest bits 0x" << std::hex
                         << lowest << " as " << shortest(std::bit_cast<float>(static_cast<uint32_t>(lowest)))
                         << ", not " << reference(std::bit_cast<float>(static_cast<uint32_t>(lowest)));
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

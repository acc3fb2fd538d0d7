// The float nearest to a parsed number word (number_word.h), computed exactly
// where plain double arithmetic can do it: most words a mesh holds have few
// enough digits.
//
// Exactly, that is, in the floating-point environment's default rounding mode,
// round to nearest (ties to even), which this code assumes and never sets: the
// one division or multiplication of two exact doubles gives the double nearest
// to the word, and the cast the float nearest to that double, only in that mode.
// Under fesetround(FE_UPWARD) or another mode, both round that way instead, and
// a word can read one float off the nearest. The reader runs in the thread that
// calls it, in whatever mode that thread has; its tests run in the default mode
// and check that they do (parsed_values_test.cpp).
#pragma once

#include "number_word.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>

namespace xfile::detail {

namespace float_detail {

// Powers of ten that doubles hold exactly.
inline constexpr std::array<double, 23> kPowersOfTen = [] {
    std::array<double, 23> powers {};
    double p = 1;
    for (double& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

inline constexpr uint64_t kExactInDouble = uint64_t {1} << 53;

// The float nearest to `nearest`, the double nearest to a decimal number, and
// true; or false where that double lies exactly halfway between two floats
// (the number could lie on either side of that point). `nearest` is a normal
// float's magnitude: its 29 bits below a float's mantissa are then 1 and zeros.
inline bool roundsOnce(double nearest, float& result)
{
    uint64_t bits;
    std::memcpy(&bits, &nearest, sizeof bits);
    result = static_cast<float>(nearest);
    return (bits & 0x1fffffffu) != 0x10000000u;
}

}  // namespace float_detail

// The float nearest to `word` (ties to even, as std::from_chars rounds) into
// `result`, and true, where one operation on exact doubles tells it: a mantissa
// up to 2^53 and a power of ten up to 10^22 either way. False otherwise, leaving
// `result` alone (more than 19 significant digits, a large power of ten, a
// double that falls halfway between two floats): nearestFloat then decides.
// WordShape::Plain: for a word of that shape, whose exponent is then minus its
// fraction digits (0 to 19), so that only the division is left to do.
template <WordShape shape = WordShape::Any>
inline bool plainFloat(const NumberWord& word, float& result)
{
#if FLT_EVAL_METHOD == 0
    using namespace float_detail;
    // A truncated mantissa, of 19 digits, is above 2^53 too.
    if (word.mantissa > kExactInDouble)
        return false;
    // Both operands exact: the result is the double nearest to the word (in the
    // default rounding mode, round to nearest: see the top of this file), which
    // lies between 1e-22 and 2^53 * 1e22, a normal float's magnitude, or is 0.
    const auto mantissa = static_cast<double>(static_cast<int64_t>(word.mantissa));  // signed: one instruction
    double nearest = 0;
    if constexpr (shape == WordShape::Plain)
        nearest = mantissa / kPowersOfTen[static_cast<size_t>(-word.exponent)];
    else if (static_cast<uint64_t>(-word.exponent) <= 22) [[likely]]  // 0 down to -22
        nearest = mantissa / kPowersOfTen[static_cast<size_t>(-word.exponent)];
    else if (word.exponent > 0 && word.exponent <= 22)
        nearest = mantissa * kPowersOfTen[static_cast<size_t>(word.exponent)];
    else if (word.mantissa != 0)
        return false;
    float f = 0;
    if (!roundsOnce(nearest, f))
        return false;
    // The sign put in as a bit: a branch on it would be mispredicted half the
    // time, for the signs of a mesh's coordinates and normals follow no pattern.
    result = std::bit_cast<float>(std::bit_cast<uint32_t>(f) | static_cast<uint32_t>(word.negative) << 31);
    return true;
#else
    // Extended-precision arithmetic (x87) would round twice.
    (void)word;
    (void)result;
    return false;
#endif
}

// The float nearest to `word`, which starts at `begin`, into `result`, and true;
// false where it is too large for a float. One too close to zero rounds to
// zero, as any rounding to a float does.
bool nearestFloat(const NumberWord& word, const char* begin, float& result);

}  // namespace xfile::detail

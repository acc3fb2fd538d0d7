// The float nearest to a decimal number word, computed exactly where plain
// double arithmetic can do it: most words a mesh holds have few enough digits.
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

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>

namespace xfile::detail {

// `begin` starts a decimal number (as isDecimalNumber has them) that ends at
// or before `end`. Sets `result` to the float nearest to it (ties to even, as
// std::from_chars rounds) and returns where the number ends; or returns
// nullptr, leaving `result` alone, where this cannot tell it exactly (more
// than 19 significant digits, a large power of ten, a double that falls
// halfway between two floats): std::from_chars then decides.
const char* nearestFloat(const char* begin, const char* end, float& result);

namespace digits_detail {

constexpr uint64_t kEachByte = 0x0101010101010101u;

// The 8 bytes at `p` with the first in the lowest byte, whatever the byte order.
inline uint64_t loadLittleEndian(const char* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        uint64_t swapped = 0;
        for (int k = 0; k < 8; ++k)
            swapped |= ((v >> (8 * k)) & 0xffu) << (8 * (7 - k));
        v = swapped;
    }
    return v;
}

// How many of the 8 bytes `d` (less '0' each, the first in the lowest byte)
// were digits before the first that was not.
inline int leadingDigitBytes(uint64_t d)
{
    // A byte of 10 or more gets its top bit from adding 0x76, one of 0x80 or
    // more has it already. Borrows and carries only reach the bytes after a
    // non-digit, which do not count.
    const uint64_t off = ((d + 0x76u * kEachByte) | d) & (0x80u * kEachByte);
    return off == 0 ? 8 : std::countr_zero(off) / 8;
}

// The 8 digits of `v` (byte values 0 to 9, the first and most significant in the lowest byte).
inline uint64_t eightDigitsValue(uint64_t v)
{
    v = ((v * 10) + (v >> 8)) & 0x00ff00ff00ff00ffu;    // pairs, each below 100
    v = ((v * 100) + (v >> 16)) & 0x0000ffff0000ffffu;  // fours, each below 10000
    return ((v * 10000) + (v >> 32)) & 0xffffffffu;
}

constexpr uint64_t kPowersOfTen[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

}  // namespace digits_detail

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

// Reads the digits from `p` on, up to `end`, into `value` (value * 10 + digit
// each, wrapping around past 19 digits) and returns where they stop. Takes 8
// at a time where 8 bytes lie before `end`.
inline const char* readDigits(const char* p, const char* end, uint64_t& value)
{
    using namespace digits_detail;
    while (end - p >= 8) {
        const uint64_t d = loadLittleEndian(p) - 0x30u * kEachByte;
        const int n = leadingDigitBytes(d);
        if (n == 0)
            return p;
        if (n == 8) {
            value = value * 100000000u + eightDigitsValue(d);
            p += 8;
            continue;
        }
        // The n digits moved to the least significant places, zeros before them.
        value = value * kPowersOfTen[n] + eightDigitsValue(d << (8 * (8 - n)));
        return p + n;
    }
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + static_cast<uint64_t>(*p - '0');
    return p;
}

// nearestFloat for the words writers make most: an optional sign, then at most
// 19 digits with an optional '.' among them, and no exponent. Returns where
// the digits end, having set `result`; or nullptr, leaving `result` alone, for
// any other word and wherever nearestFloat has to decide.
inline const char* plainFloat(const char* p, const char* end, float& result)
{
#if FLT_EVAL_METHOD == 0
    using namespace float_detail;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    uint64_t digits = 0;
    const char* stop = readDigits(p, end, digits);
    auto count = static_cast<size_t>(stop - p);
    size_t fraction = 0;
    if (stop < end && *stop == '.') {
        const char* const first = stop + 1;
        stop = readDigits(first, end, digits);
        fraction = static_cast<size_t>(stop - first);
        count += fraction;
    }
    // Leading zeros count too: 19 digits cannot wrap around.
    if (count == 0 || count > 19 || digits > kExactInDouble || (stop < end && (*stop == 'e' || *stop == 'E')))
        return nullptr;
    float f = 0;
    // Both operands exact: the quotient is the double nearest to the word (in the
    // default rounding mode, round to nearest: see the top of this file).
    if (digits != 0 && !roundsOnce(static_cast<double>(digits) / kPowersOfTen[fraction], f))
        return nullptr;
    result = negative ? -f : f;
    return stop;
#else
    // Extended-precision arithmetic (x87) would round twice.
    (void)p;
    (void)end;
    (void)result;
    return nullptr;
#endif
}

}  // namespace xfile::detail

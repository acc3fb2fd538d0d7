// What a number word of the text format is, written once: the lexer tells
// numbers from other words by it, the byte-wise scan of a run steps over words
// by it, and the cursor reads values from what it gives. The block scans
// (number_blocks.h) find the same words from masks of the bytes' classes, and
// number_run_test.cpp holds them to this one.
//
// A number word is an optional sign; digits with at most one '.' among them,
// at least one digit in all; optionally 'e' or 'E', an optional sign and at
// least one digit; and then the end of the text or a byte that ends words:
// "-1", "0.5", ".5", "1.", "2e-3". Parsing it gives the decimal it writes, so
// that reading the value needs no second pass over the bytes.
#pragma once

#include "text_chars.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xfile::detail {

// A number word, parsed: its value is (-1 if negative) * mantissa * 10^exponent,
// the digits that truncation dropped aside.
struct NumberWord {
    const char* end = nullptr;  // past the word; nullptr where the bytes are no number word
    uint64_t mantissa = 0;      // the digits as an integer; where truncated, the first 19 significant ones
    int64_t exponent = 0;       // the power of ten that scales the mantissa
    uint32_t digits = 0;        // how many digits the mantissa is written with, leading zeros included
    bool negative = false;
    bool truncated = false;  // more than 19 significant digits, which 64 bits cannot hold
    bool integer = false;    // digits after the sign and nothing else: no '.', no exponent
};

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

// An exponent's digits count up to this and no further: far beyond any float's,
// and no sum of it with a word's length can overflow.
constexpr int64_t kExponentLimit = 1000000;

}  // namespace digits_detail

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

// The first 19 significant digits of a mantissa written with more than 19
// digits from `first` to `last` (the point among them), and how many digits
// after them it drops: none where leading zeros leave 19 or fewer.
struct NineteenDigits {
    uint64_t mantissa;
    uint32_t dropped;
};
NineteenDigits firstNineteenDigits(const char* first, const char* last, uint32_t digits);

// What a caller of parseNumberWord takes words of: any number word; only
// integers (counts and indices), for which the parse stops after the digits;
// or only the words most floats are written as, digits with a '.' among them
// and no exponent, for which it stops after those.
enum class WordShape { Any, Integer, Plain };

// The number word that starts at `p`, which is before `end`. Made of locals,
// the word put together at the end: a word whose address is taken would live
// in memory. The checks come in the order that the most words end soonest.
//
// With WordShape::Integer the parse is the same up to the end of the integer
// digits and goes no further: it gives the same word as the full parse where
// that is 1 to 19 digits and nothing else, no sign either, and nothing (end
// nullptr) otherwise, which then says only that the word is no such integer,
// not that it is no number word; the full parse tells what it is. Counts and
// indices are written so, and a sign stepped over would put a compare of the
// first byte before every load of the digits: each value's start hangs on the
// end of the one before, so that latency adds up over the whole file, while a
// branch that leaves at a sign is predicted. WordShape::Plain is the same for
// words of 1 to 19 digits with or without a '.' and with no exponent.
template <WordShape shape = WordShape::Any>
[[gnu::always_inline]] inline NumberWord parseNumberWord(const char* p, const char* end)
{
    using namespace text_chars;
    bool negative = false;
    if constexpr (shape == WordShape::Integer) {
        if (*p == '+' || *p == '-')
            return {};
    } else {
        negative = *p == '-';
        if (negative || *p == '+')
            ++p;
    }
    const char* const first = p;
    uint64_t mantissa = 0;
    if constexpr (shape == WordShape::Integer) {
        p = readDigits(p, end, mantissa);
        const auto integerDigits = static_cast<size_t>(p - first);
        if ((p == end || endsWord(*p)) && integerDigits - 1 < 19)
            return {p, mantissa, 0, static_cast<uint32_t>(integerDigits), negative, false, true};
        return {};
    }
    const char* integerEnd = nullptr;
    size_t fraction = 0;
    if (end - p >= 2 && static_cast<unsigned char>(*p - '0') < 10 && p[1] == '.') [[likely]] {
        // One digit and a point, as most coordinates of a mesh are written
        // ("-3.59", "0.99"): the fraction is read from where it must start,
        // not from where the integer's digits are found to stop, so that its
        // load waits for nothing. Each word's end is where the next word's
        // search starts, and that latency adds up over the whole file.
        mantissa = static_cast<uint64_t>(*p - '0');
        integerEnd = p + 1;
        p = readDigits(p + 2, end, mantissa);
        fraction = static_cast<size_t>(p - (integerEnd + 1));
    } else {
        p = readDigits(p, end, mantissa);
        integerEnd = p;
        if (p < end && *p == '.') {
            const char* const fractionStart = p + 1;
            p = readDigits(fractionStart, end, mantissa);
            fraction = static_cast<size_t>(p - fractionStart);
        } else if ((p == end || endsWord(*p)) && static_cast<size_t>(p - first) - 1 < 19) {  // 1 to 19 digits
            return {p, mantissa, 0, static_cast<uint32_t>(p - first), negative, false, true};
        }
    }
    const size_t digits = static_cast<size_t>(integerEnd - first) + fraction;
    if constexpr (shape == WordShape::Plain) {
        if ((p == end || endsWord(*p)) && digits - 1 < 19)
            return {p, mantissa, -static_cast<int64_t>(fraction), static_cast<uint32_t>(digits), negative, false,
                p == integerEnd};
        return {};
    }
    if (digits == 0)
        return {};
    const char* const mantissaEnd = p;
    int64_t exponent = 0;
    if (p < end && !endsWord(*p)) {  // an exponent, or no number word
        if ((*p | 0x20) != 'e')
            return {};
        ++p;
        const bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        const char* const exponentStart = p;
        for (; p < end && isDigit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), digits_detail::kExponentLimit);
        if (p == exponentStart || (p < end && !endsWord(*p)))
            return {};
        if (negativeExponent)
            exponent = -exponent;
    }
    exponent -= static_cast<int64_t>(fraction);
    bool truncated = false;
    if (digits > 19) [[unlikely]] {
        const NineteenDigits kept = firstNineteenDigits(first, mantissaEnd, static_cast<uint32_t>(digits));
        if (kept.dropped != 0) {
            mantissa = kept.mantissa;
            exponent += kept.dropped;
            truncated = true;
        }
    }
    return {p, mantissa, exponent, static_cast<uint32_t>(digits), negative, truncated, p == integerEnd};
}

// The power of ten of the word's first significant digit ("123.4" 2, "0.001"
// -3, "5e-7" -7), and 0 where it has none ("0", "0.0e5").
int64_t leadingPower(const NumberWord& word);

}  // namespace xfile::detail

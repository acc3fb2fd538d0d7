// Numbers as the text encoding writes them: integers in decimal, floats in the
// bytes std::to_chars gives them (the shortest text that reads back to the same
// float), both written straight into a buffer that has room to spare.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xfile::detail {

// The room that writeShortest and writeDecimal need at `out`: they may write
// scratch bytes past the end they return.
constexpr size_t kNumberRoom = 32;

namespace number_detail {

inline constexpr uint32_t kPowersOfTen[10] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// How many decimal digits `v` has (1 for 0).
inline int decimalLength(uint32_t v)
{
    // 1233 / 4096 is just above log10(2): `t` is the length of the smallest
    // number of v's bit width, less one; v has one digit more if it reaches
    // 10^t. (v | 1 counts 0 as 1, and changes no comparison with 10^t.)
    v |= 1;
    const int t = (std::bit_width(v) * 1233) >> 12;
    return t + (v >= kPowersOfTen[t]);
}

// The eight digits of `v` (below 10^8, leading zeros and all) as characters, the
// first in the lowest byte. Made in one register, each step for all parts at
// once: two halves of four digits, four quarters of two, eight bytes of one.
// The quotients by 100 and 10 are multiplications that are exact in that range.
inline uint64_t eightDigits(uint32_t v)
{
    uint64_t x = v / 10000 | uint64_t {v % 10000} << 32;
    const uint64_t hundreds = (x * 10486 >> 20) & 0x0000007f0000007f;
    x = hundreds | (x - hundreds * 100) << 16;
    const uint64_t tens = (x * 103 >> 10) & 0x000f000f000f000f;
    x = tens | (x - tens * 10) << 8;
    return x + 0x3030303030303030;
}

// The eight bytes of `chars` (the first in the lowest byte) at `out`.
inline void store8(char* out, uint64_t chars)
{
    if constexpr (std::endian::native == std::endian::big) {
        uint64_t swapped = 0;
        for (int k = 0; k < 8; ++k)
            swapped |= ((chars >> (8 * k)) & 0xffu) << (8 * (7 - k));
        chars = swapped;
    }
    std::memcpy(out, &chars, 8);
}

}  // namespace number_detail

// The decimal digits of `v` at `out`; returns their end.
inline char* writeDecimal(char* out, uint32_t v)
{
    using namespace number_detail;
    if (v >= 100000000) {  // nine or ten digits
        const uint32_t high = v / 100000000;
        out[0] = static_cast<char>('0' + high / 10);
        out += high >= 10;
        out[0] = static_cast<char>('0' + high % 10);
        store8(out + 1, eightDigits(v % 100000000));
        return out + 9;
    }
    const int n = decimalLength(v);
    store8(out, eightDigits(v) >> (8 * (8 - n)));  // without the leading zeros
    return out + n;
}

// What std::to_chars(out, out + kNumberRoom, v) writes, at `out`; returns its end.
char* writeShortest(char* out, float v);

}  // namespace xfile::detail

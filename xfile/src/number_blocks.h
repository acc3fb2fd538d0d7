// The scan of a run of number words 64 bytes at a time, from masks of the
// bytes' classes; each processor's way of making the masks includes it.
// Everything here has internal linkage: the files that include it are built
// for different instruction sets, and no copy of one may stand in for another.
#pragma once

#if !defined(__GNUC__)
#include <bit>
#endif
#include <cstddef>
#include <cstdint>

namespace xfile::detail {

// How a block ended: the next one may follow; the run ends in it; or its first
// word is not one that the masks can take, and the byte-wise step must take it.
enum class BlockEnd { Next, RunEnds, ByteWise };

#if defined(XFILE_NUMBER_RUN_AVX2)
// scanBlocks with AVX2 (number_run_avx2.cpp), for processors that have it.
BlockEnd scanBlocksAvx2(const char* text, size_t size, size_t& pos, uint32_t& count);
#endif

namespace {

// A block of 64 bytes as masks, bit i for byte i.
struct BlockClasses {
    uint64_t number = 0;    // digits, '.', '+', '-', 'e', 'E'
    uint64_t space = 0;     // space and ',' ';', as skipSpaceAndSeparators skips them
    uint64_t dot = 0;       // '.'
    uint64_t sign = 0;      // '+' '-'
    uint64_t exponent = 0;  // 'e' 'E'
};

constexpr size_t kBlock = 64;

// Builtins where the compiler has them: a library function built with AVX2 here
// might be the copy that the rest of the program calls.
[[gnu::always_inline]] inline int leadingZeros(uint64_t x)  // x is not 0
{
#if defined(__GNUC__)
    return __builtin_clzll(x);
#else
    return std::countl_zero(x);
#endif
}

[[gnu::always_inline]] inline int countOnes(uint64_t x)
{
#if defined(__POPCNT__)
    return __builtin_popcountll(x);
#else
    // Without the instruction some compilers call a library function for std::popcount.
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

// Counts the number words of the block at `pos` that end before its last space
// byte, as long as only number bytes and space come before it, and moves `pos`
// past that space. Where one of those words is malformed, the run ends at it.
// Where the block holds no such word, the byte-wise step must take the next one.
//
// A word is a run of number bits. Marks inside words are found with carries:
// word + marks clears each marked bit's word from the mark to its end, so
// word & ~(word + marks) holds the mark and the rest of its word, and misses a
// second mark in the same word.
[[gnu::always_inline]] inline BlockEnd scanBlock(const BlockClasses& c, size_t& pos, uint32_t& count)
{
    const uint64_t other = ~(c.number | c.space);
    const uint64_t beforeOther = (other - 1) & ~other;  // all bits when there is no other byte
    const uint64_t spaces = c.space & beforeOther;
    if (spaces == 0)
        return BlockEnd::ByteWise;
    const int lastSpace = 63 - leadingZeros(spaces);
    const uint64_t region = ~uint64_t {0} >> (63 - lastSpace);
    const uint64_t word = c.number & region;
    const uint64_t dot = c.dot & word;
    const uint64_t sign = c.sign & word;
    const uint64_t exponent = c.exponent & word;
    const uint64_t first = word & ~(word << 1);  // the block starts where a word may start
    const uint64_t last = word & ~(word >> 1);   // a space byte follows each word of the region

    const uint64_t fromDot = word & ~(word + dot);
    uint64_t bad = (dot & ~fromDot)  // a second '.'
        | (sign & ~(first | exponent << 1));
    uint64_t mantissaEnd = last;
    if (exponent != 0) {
        const uint64_t fromExponent = word & ~(word + exponent);
        const uint64_t digit = word & ~(dot | sign | exponent);
        bad |= (exponent & ~fromExponent)     // a second 'e'
            | (dot & fromExponent)            // '.' in the exponent
            | (last & fromExponent & ~digit)  // an exponent without digits
            | (first & exponent);             // a word that starts with 'e'
        const uint64_t mantissa = word & ~fromExponent;
        mantissaEnd = mantissa & ~(mantissa >> 1);
    }
    // A mantissa without digits: a lone sign, '.' alone or after a sign.
    bad |= (mantissaEnd & sign) | (mantissaEnd & dot & (first | sign << 1));

    if (bad == 0) {
        count += static_cast<uint32_t>(countOnes(first));
        pos += static_cast<size_t>(lastSpace) + 1;
        return BlockEnd::Next;
    }
    const uint64_t upToBad = bad ^ (bad - 1);
    const int badStart = 63 - leadingZeros(first & upToBad);
    count += static_cast<uint32_t>(countOnes(first & ((uint64_t {1} << badStart) - 1)));
    pos += static_cast<size_t>(badStart);
    return BlockEnd::RunEnds;
}

// Blocks from `pos` for as long as each goes on to the next and 64 bytes remain.
// Next when fewer than 64 bytes remain.
template <typename Classify>
BlockEnd scanBlocks(const char* text, size_t size, size_t& pos, uint32_t& count, Classify classify)
{
    while (size - pos >= kBlock) {
        const BlockEnd end = scanBlock(classify(text + pos), pos, count);
        if (end != BlockEnd::Next)
            return end;
    }
    return BlockEnd::Next;
}

}  // namespace
}  // namespace xfile::detail

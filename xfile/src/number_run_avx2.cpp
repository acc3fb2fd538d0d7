// The block scan with AVX2, built with -mavx2 and called only where the
// processor has it (numberScanAvailable). Nothing else of the reader's may be
// built here: an inline function compiled with AVX2 could stand in for the
// others' copy at link time.
#include "number_blocks.h"

#include <immintrin.h>

namespace xfile::detail {

namespace {

// Each byte's classes from its two halves: a class is a set of (high half, low
// half) pairs, and a byte is of it when the table of each half has its bit.
// Space and separators take three bits, one for each high half they have.
constexpr char kSpaceHigh0 = static_cast<char>(0x80);  // NUL, \t to \r
constexpr char kSpaceHigh2 = 0x40;                     // ' ' ','
constexpr char kSpaceHigh3 = 0x20;                     // ';'
constexpr char kDigit = 0x10;
constexpr char kDot = 0x08;
constexpr char kSign = 0x04;
constexpr char kExponent = 0x02;

// By the low half of the byte. (Made where the scan runs: no AVX2 instruction
// may run before the processor's support is known, as in a static initialiser.)
__m256i byLowHalf()
{
    return _mm256_broadcastsi128_si256(_mm_setr_epi8(kSpaceHigh0 | kSpaceHigh2 | kDigit,  // 0
        kDigit, kDigit, kDigit, kDigit,                                                   // 1-4
        kDigit | kExponent,                                                               // 5
        kDigit, kDigit, kDigit,                                                           // 6-8
        kSpaceHigh0 | kDigit,                                                             // 9
        kSpaceHigh0,                                                                      // A
        kSpaceHigh0 | kSpaceHigh3 | kSign,                                                // B
        kSpaceHigh0 | kSpaceHigh2,                                                        // C
        kSpaceHigh0 | kSign,                                                              // D
        kDot,                                                                             // E
        0));                                                                              // F
}

// By the high half; bytes from 0x80 are of no class.
__m256i byHighHalf()
{
    return _mm256_broadcastsi128_si256(_mm_setr_epi8(kSpaceHigh0,  // 0
        0,                                                         // 1
        kSpaceHigh2 | kDot | kSign,                                // 2
        kSpaceHigh3 | kDigit,                                      // 3
        kExponent, 0, kExponent, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

struct ClassifyAvx2 {
    __m256i byLow = byLowHalf();
    __m256i byHigh = byHighHalf();

    // Masks of 32 bytes, in the low or the high half of the block's.
    void half(const char* p, int shift, BlockClasses& c, uint64_t& digit) const
    {
        const __m256i lowHalf = _mm256_set1_epi8(0x0F);
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i low = _mm256_and_si256(bytes, lowHalf);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), lowHalf);
        const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(byLow, low), _mm256_shuffle_epi8(byHigh, high));
        // A bit to the top of its byte for the mask; the space bits lift it there by carrying.
        auto bits = [shift](__m256i top) {
            return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(top))) << shift;
        };
        c.space |= bits(_mm256_adds_epu8(classes, _mm256_set1_epi8(0x60)));
        digit |= bits(_mm256_slli_epi16(classes, 3));
        c.dot |= bits(_mm256_slli_epi16(classes, 4));
        c.sign |= bits(_mm256_slli_epi16(classes, 5));
        c.exponent |= bits(_mm256_slli_epi16(classes, 6));
    }

    BlockClasses operator()(const char* p) const
    {
        BlockClasses c;
        uint64_t digit = 0;
        half(p, 0, c, digit);
        half(p + 32, 32, c, digit);
        c.number = digit | c.dot | c.sign | c.exponent;
        return c;
    }
};

}  // namespace

BlockEnd scanBlocksAvx2(const char* text, size_t size, size_t& pos, uint32_t& count)
{
    return scanBlocks(text, size, pos, count, ClassifyAvx2 {});
}

}  // namespace xfile::detail

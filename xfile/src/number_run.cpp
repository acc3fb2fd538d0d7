#include "number_run.h"

#include "number_blocks.h"
#include "number_word.h"
#include "text_chars.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define XFILE_NUMBER_RUN_SSE2 1
#elif defined(__aarch64__) && defined(__ARM_NEON) && defined(__BYTE_ORDER__) &&                                        \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <arm_neon.h>
#define XFILE_NUMBER_RUN_NEON 1
#endif

namespace xfile::detail {

using namespace text_chars;

namespace {

// One step of the byte-wise run: past space and separators, then over one
// number word. False where the run ends, with `pos` where it ends.
bool stepOverWord(std::string_view text, size_t& pos, uint32_t& count)
{
    pos = skipSpaceAndSeparators(text, pos);
    if (pos >= text.size() || !startsNumber(text[pos]))
        return false;  // comments and everything else are the lexer's
    const char* const end = parseNumberWord(text.data() + pos, text.data() + text.size()).end;
    if (!end)
        return false;  // the lexer gives it as a BadNumber
    ++count;
    pos = static_cast<size_t>(end - text.data());
    return true;
}

// The run, with `scan` taking blocks of 64 bytes while it can.
template <typename Scan>
NumberRun runByBlocks(std::string_view text, size_t pos, Scan scan)
{
    NumberRun run;
    bool more = true;
    while (more) {
        switch (scan(text, pos, run.count)) {
        case BlockEnd::Next:  // fewer than 64 bytes are left
            while (stepOverWord(text, pos, run.count)) { }
            more = false;
            break;
        case BlockEnd::RunEnds:
            more = false;
            break;
        case BlockEnd::ByteWise:
            more = stepOverWord(text, pos, run.count);
            break;
        }
    }
    run.end = pos;
    return run;
}

#if defined(XFILE_NUMBER_RUN_SSE2)

struct ClassifySse2 {
    BlockClasses operator()(const char* p) const
    {
        BlockClasses c;
        uint64_t digit = 0;
        for (int i = 0; i < 64; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            // Ranges by signed compares, after a bias that moves the range to the bottom.
            const __m128i digits = _mm_cmplt_epi8(
                _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - '0'))), _mm_set1_epi8(-128 + 10));
            const __m128i dot = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
            const __m128i sign =
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
            const __m128i exponent = _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('e'));
            const __m128i blankOrNul =
                _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xDF))), _mm_setzero_si128());
            const __m128i control = _mm_cmplt_epi8(
                _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - '\t'))), _mm_set1_epi8(-128 + 5));
            const __m128i separator =
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
            const __m128i space = _mm_or_si128(_mm_or_si128(blankOrNul, control), separator);
            auto bits = [i](__m128i mask) {
                return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(mask))) << i;
            };
            digit |= bits(digits);
            c.space |= bits(space);
            c.dot |= bits(dot);
            c.sign |= bits(sign);
            c.exponent |= bits(exponent);
        }
        c.number = digit | c.dot | c.sign | c.exponent;
        return c;
    }
};

#elif defined(XFILE_NUMBER_RUN_NEON)

struct ClassifyNeon {
    // The masks of four vectors of 0 or 0xFF bytes: each byte weighed by its
    // bit, then neighbours added until each byte holds eight.
    static uint64_t bits(uint8x16_t a, uint8x16_t b, uint8x16_t c, uint8x16_t d)
    {
        static const uint8_t kWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        const uint8x16_t weights = vld1q_u8(kWeights);
        const uint8x16_t ab = vpaddq_u8(vandq_u8(a, weights), vandq_u8(b, weights));
        const uint8x16_t cd = vpaddq_u8(vandq_u8(c, weights), vandq_u8(d, weights));
        const uint8x16_t abcd = vpaddq_u8(ab, cd);
        return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(abcd, abcd)), 0);
    }

    BlockClasses operator()(const char* p) const
    {
        uint8x16_t digit[4], space[4], dot[4], sign[4], exponent[4];
        for (int i = 0; i < 4; ++i) {
            const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const uint8_t*>(p) + 16 * i);
            digit[i] = vcltq_u8(vsubq_u8(bytes, vdupq_n_u8('0')), vdupq_n_u8(10));
            dot[i] = vceqq_u8(bytes, vdupq_n_u8('.'));
            sign[i] = vorrq_u8(vceqq_u8(bytes, vdupq_n_u8('+')), vceqq_u8(bytes, vdupq_n_u8('-')));
            exponent[i] = vceqq_u8(vorrq_u8(bytes, vdupq_n_u8(0x20)), vdupq_n_u8('e'));
            const uint8x16_t blankOrNul = vceqq_u8(vandq_u8(bytes, vdupq_n_u8(0xDF)), vdupq_n_u8(0));
            const uint8x16_t control = vcltq_u8(vsubq_u8(bytes, vdupq_n_u8('\t')), vdupq_n_u8(5));
            const uint8x16_t separator = vorrq_u8(vceqq_u8(bytes, vdupq_n_u8(',')), vceqq_u8(bytes, vdupq_n_u8(';')));
            space[i] = vorrq_u8(vorrq_u8(blankOrNul, control), separator);
        }
        BlockClasses c;
        c.space = bits(space[0], space[1], space[2], space[3]);
        c.dot = bits(dot[0], dot[1], dot[2], dot[3]);
        c.sign = bits(sign[0], sign[1], sign[2], sign[3]);
        c.exponent = bits(exponent[0], exponent[1], exponent[2], exponent[3]);
        c.number = bits(digit[0], digit[1], digit[2], digit[3]) | c.dot | c.sign | c.exponent;
        return c;
    }
};

#endif

}  // namespace

bool numberScanAvailable(NumberScan scan)
{
    switch (scan) {
    case NumberScan::ByteWise:
        return true;
    case NumberScan::Sse2:
#if defined(XFILE_NUMBER_RUN_SSE2)
        return true;
#else
        return false;
#endif
    case NumberScan::Avx2:
#if defined(XFILE_NUMBER_RUN_AVX2)
        static const bool hasAvx2 = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") != 0;
        }();
        return hasAvx2;
#else
        return false;
#endif
    case NumberScan::Neon:
#if defined(XFILE_NUMBER_RUN_NEON)
        return true;
#else
        return false;
#endif
    }
    return false;
}

NumberRun numberRunBy(NumberScan scan, std::string_view text, size_t pos)
{
    switch (scan) {
    case NumberScan::ByteWise:
        break;
    case NumberScan::Sse2:
#if defined(XFILE_NUMBER_RUN_SSE2)
        return runByBlocks(text, pos, [](std::string_view t, size_t& p, uint32_t& n) {
            return scanBlocks(t.data(), t.size(), p, n, ClassifySse2 {});
        });
#else
        break;
#endif
    case NumberScan::Avx2:
#if defined(XFILE_NUMBER_RUN_AVX2)
        if (numberScanAvailable(NumberScan::Avx2))
            return runByBlocks(text, pos,
                [](std::string_view t, size_t& p, uint32_t& n) { return scanBlocksAvx2(t.data(), t.size(), p, n); });
#endif
        break;
    case NumberScan::Neon:
#if defined(XFILE_NUMBER_RUN_NEON)
        return runByBlocks(text, pos, [](std::string_view t, size_t& p, uint32_t& n) {
            return scanBlocks(t.data(), t.size(), p, n, ClassifyNeon {});
        });
#else
        break;
#endif
    }
    NumberRun run;
    while (stepOverWord(text, pos, run.count)) { }
    run.end = pos;
    return run;
}

NumberRun numberRun(std::string_view text, size_t pos)
{
#if defined(XFILE_NUMBER_RUN_AVX2)
    if (numberScanAvailable(NumberScan::Avx2))
        return numberRunBy(NumberScan::Avx2, text, pos);
#endif
#if defined(XFILE_NUMBER_RUN_SSE2)
    return numberRunBy(NumberScan::Sse2, text, pos);
#elif defined(XFILE_NUMBER_RUN_NEON)
    return numberRunBy(NumberScan::Neon, text, pos);
#else
    // Elsewhere the bytes one at a time beat 64-bit integers as masks.
    return numberRunBy(NumberScan::ByteWise, text, pos);
#endif
}

}  // namespace xfile::detail

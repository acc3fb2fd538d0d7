#include "number_run.h"

#include "text_chars.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define XFILE_NUMBER_RUN_SSE2 1
#endif

namespace xfile::detail {

using namespace text_chars;

size_t numberWordEnd(std::string_view text, size_t pos)
{
    size_t i = pos;
    const size_t size = text.size();
    auto digits = [&] {
        const size_t start = i;
        while (i < size && isDigit(text[i]))
            ++i;
        return i - start;
    };
    if (i < size && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t mantissa = digits();
    if (i < size && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::string_view::npos;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < size && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return std::string_view::npos;
    }
    return i == size || endsWord(text[i]) ? i : std::string_view::npos;
}

namespace {

// One step of the byte-wise run: past space and separators, then over one
// number word. False where the run ends, with `pos` where it ends.
bool stepOverWord(std::string_view text, size_t& pos, uint32_t& count)
{
    pos = skipSpaceAndSeparators(text, pos);
    if (pos >= text.size() || !startsNumber(text[pos]))
        return false;  // comments and everything else are the lexer's
    const size_t end = numberWordEnd(text, pos);
    if (end == std::string_view::npos)
        return false;  // the lexer gives it as a BadNumber
    ++count;
    pos = end;
    return true;
}

// A block of 64 bytes as masks, bit i for byte i.
struct BlockClasses {
    uint64_t number = 0;    // digits, '.', '+', '-', 'e', 'E'
    uint64_t space = 0;     // space and ',' ';', as skipSpaceAndSeparators skips them
    uint64_t dot = 0;       // '.'
    uint64_t sign = 0;      // '+' '-'
    uint64_t exponent = 0;  // 'e' 'E'
};

constexpr size_t kBlock = 64;

int countOnes(uint64_t x)
{
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    // Without the instruction some compilers call a library function for std::popcount.
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

enum class BlockEnd { Next, RunEnds, ByteWise };

// Counts the number words of the block at `pos` that end before its last space
// byte, as long as only number bytes and space come before it, and moves `pos`
// past that space. Where one of those words is malformed, the run ends at it.
// Where the block holds no such word, the byte-wise step must take the next one.
//
// A word is a run of number bits. Marks inside words are found with carries:
// word + marks clears each marked bit's word from the mark to its end, so
// word & ~(word + marks) holds the mark and the rest of its word, and misses a
// second mark in the same word.
BlockEnd scanBlock(const BlockClasses& c, size_t& pos, uint32_t& count)
{
    const uint64_t other = ~(c.number | c.space);
    const uint64_t beforeOther = (other - 1) & ~other;  // all bits when there is no other byte
    const uint64_t spaces = c.space & beforeOther;
    if (spaces == 0)
        return BlockEnd::ByteWise;
    const int lastSpace = 63 - std::countl_zero(spaces);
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
        bad |= (exponent & ~fromExponent)    // a second 'e'
            | (dot & fromExponent)           // '.' in the exponent
            | (last & fromExponent & ~digit) // an exponent without digits
            | (first & exponent);            // a word that starts with 'e'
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
    const int badStart = 63 - std::countl_zero(first & upToBad);
    count += static_cast<uint32_t>(countOnes(first & ((uint64_t {1} << badStart) - 1)));
    pos += static_cast<size_t>(badStart);
    return BlockEnd::RunEnds;
}

// The run with `classify(bytes)` giving the masks of 64 bytes.
template <typename Classify>
NumberRun runByBlocks(std::string_view text, size_t pos, Classify classify)
{
    NumberRun run;
    bool more = true;
    while (more && text.size() - pos >= kBlock) {
        switch (scanBlock(classify(text.data() + pos), pos, run.count)) {
        case BlockEnd::Next:
            break;
        case BlockEnd::RunEnds:
            more = false;
            break;
        case BlockEnd::ByteWise:
            more = stepOverWord(text, pos, run.count);
            break;
        }
    }
    // Fewer than 64 bytes are left.
    while (more && stepOverWord(text, pos, run.count)) { }
    run.end = pos;
    return run;
}

// Bytes as 64-bit integers: the high bit of each byte that is of a class.
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHigh = 0x8080808080808080u;
constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu;

uint64_t byteIs(uint64_t bytes, uint8_t value)
{
    const uint64_t x = bytes ^ (kOnes * value);
    return ~(((x & kLow) + kLow) | x) & kHigh;
}

// Bytes in [lo, hi], both below 0x80.
uint64_t byteIn(uint64_t bytes, uint64_t low7, uint8_t lo, uint8_t hi)
{
    const uint64_t atLeastLo = low7 + kOnes * (0x80u - lo);
    const uint64_t aboveHi = low7 + kOnes * (0x7Fu - hi);
    return atLeastLo & ~aboveHi & ~bytes & kHigh;
}

// The high bits of 8 bytes as 8 bits, byte 0 in bit 0.
uint64_t gatherHighBits(uint64_t high)
{
    return ((high >> 7) * 0x0102040810204080u) >> 56;
}

uint64_t loadLittleEndian(const char* p)
{
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    if constexpr (std::endian::native == std::endian::big) {
        uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i)
            swapped |= ((x >> (8 * i)) & 0xFF) << (56 - 8 * i);
        x = swapped;
    }
    return x;
}

BlockClasses classifyPortable(const char* p)
{
    BlockClasses c;
    for (size_t i = 0; i < kBlock; i += 8) {
        const uint64_t bytes = loadLittleEndian(p + i);
        const uint64_t low7 = bytes & kLow;
        const uint64_t digit = byteIn(bytes, low7, '0', '9');
        const uint64_t dot = byteIs(bytes, '.');
        const uint64_t sign = byteIs(bytes, '+') | byteIs(bytes, '-');
        const uint64_t exponent = byteIs(bytes | (kOnes * 0x20), 'e');
        const uint64_t space = byteIn(bytes, low7, '\t', '\r') | byteIs(bytes, 0) | byteIs(bytes, ' ')
            | byteIs(bytes, ',') | byteIs(bytes, ';');
        c.number |= gatherHighBits(digit | dot | sign | exponent) << i;
        c.space |= gatherHighBits(space) << i;
        c.dot |= gatherHighBits(dot) << i;
        c.sign |= gatherHighBits(sign) << i;
        c.exponent |= gatherHighBits(exponent) << i;
    }
    return c;
}

#if defined(XFILE_NUMBER_RUN_SSE2)

BlockClasses classifySse2(const char* p)
{
    const __m128i digitBias = _mm_set1_epi8(static_cast<char>(0x80 - '0'));
    const __m128i digitLimit = _mm_set1_epi8(static_cast<char>(0x80 + 10));
    const __m128i controlBias = _mm_set1_epi8(static_cast<char>(0x80 - '\t'));
    const __m128i controlLimit = _mm_set1_epi8(static_cast<char>(0x80 + ('\r' - '\t' + 1)));
    BlockClasses c;
    for (size_t i = 0; i < kBlock; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Signed compares after a bias that moves the range to the bottom.
        const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(bytes, digitBias), digitLimit);
        const __m128i dot = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
        const __m128i sign
            = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
        const __m128i exponent = _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('e'));
        const __m128i blankOrNul
            = _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xDF))), _mm_setzero_si128());
        const __m128i control = _mm_cmplt_epi8(_mm_add_epi8(bytes, controlBias), controlLimit);
        const __m128i separator
            = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
        const __m128i space = _mm_or_si128(_mm_or_si128(blankOrNul, control), separator);
        const __m128i number = _mm_or_si128(_mm_or_si128(digit, dot), _mm_or_si128(sign, exponent));
        auto bits = [&](__m128i mask) {
            return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(mask))) << i;
        };
        c.number |= bits(number);
        c.space |= bits(space);
        c.dot |= bits(dot);
        c.sign |= bits(sign);
        c.exponent |= bits(exponent);
    }
    return c;
}

#endif

}  // namespace

NumberRun numberRunByteWise(std::string_view text, size_t pos)
{
    NumberRun run;
    while (stepOverWord(text, pos, run.count)) { }
    run.end = pos;
    return run;
}

NumberRun numberRunPortable(std::string_view text, size_t pos)
{
    return runByBlocks(text, pos, classifyPortable);
}

NumberRun numberRun(std::string_view text, size_t pos)
{
#if defined(XFILE_NUMBER_RUN_SSE2)
    return runByBlocks(text, pos, classifySse2);
#else
    return runByBlocks(text, pos, classifyPortable);
#endif
}

}  // namespace xfile::detail

// The grammar of number words and the decimal that parsing one gives: the
// lexer, the byte-wise run and the cursor all take words by it, and the floats
// and integers of a text file are made from its mantissa and exponent.
#include "number_word.h"

#include "decimal_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <string_view>
#include <vector>

namespace xfile::detail {
namespace {

// The word parsed over exactly its bytes (the sanitiser build reports a read past them).
NumberWord parsed(std::string_view text, size_t& length)
{
    static std::vector<char> bytes;
    bytes.assign(text.begin(), text.end());
    const NumberWord word = parseNumberWord(bytes.data(), bytes.data() + bytes.size());
    length = word.end ? static_cast<size_t>(word.end - bytes.data()) : 0;
    return word;
}

struct Decimal {
    std::string_view text;
    size_t length;  // of the word, where the text goes on after it
    bool negative;
    uint64_t mantissa;
    int64_t exponent;
    uint32_t digits;
    bool truncated;
    bool integer;
    int64_t leadingPower;
};

constexpr Decimal kWords[] = {
    {"-4.97996", 8, true, 497996, -5, 6, false, false, 0},
    {"0.011657086", 11, false, 11657086, -9, 10, false, false, -2},
    {"+12", 3, false, 12, 0, 2, false, true, 1},
    {"4294967296", 10, false, 4294967296u, 0, 10, false, true, 9},
    {"5.", 2, false, 5, 0, 1, false, false, 0},
    {".5e1", 4, false, 5, 0, 1, false, false, 0},
    {"1E+5", 4, false, 1, 5, 1, false, false, 5},
    {"2e-3", 4, false, 2, -3, 1, false, false, -3},
    {"-0", 2, true, 0, 0, 1, false, true, 0},
    {"0.0e5", 5, false, 0, 4, 2, false, false, 0},
    {"123.4", 5, false, 1234, -1, 4, false, false, 2},
    {"12.5e-7", 7, false, 125, -8, 3, false, false, -6},
    // Many digits: leading zeros do not count towards the 19 a mantissa holds.
    {"0000000000000000000000012.5", 27, false, 125, -1, 26, false, false, 1},
    {"0.000000000000000000000000000001", 32, false, 1, -30, 31, false, false, -30},
    {"1234567890123456789", 19, false, 1234567890123456789u, 0, 19, false, true, 18},
    {"12345678901234567890123", 23, false, 1234567890123456789u, 4, 23, true, true, 22},
    {"-0.1234567890123456789012e3", 27, true, 1234567890123456789u, -16, 23, true, false, 2},
    {"000.00123456789012345678901", 27, false, 1234567890123456789u, -21, 26, true, false, -3},
    // An exponent beyond any float's stops counting.
    {"1e99999999", 10, false, 1, 1000000, 1, false, false, 1000000},
    {"1e-99999999", 11, false, 1, -1000000, 1, false, false, -1000000},
    // The word ends at the end of the text or at a byte that ends words.
    {"1;2", 1, false, 1, 0, 1, false, true, 0},
    {"1.5}", 3, false, 15, -1, 2, false, false, 0},
    {"-7 8", 2, true, 7, 0, 1, false, true, 0},
    {"3\"a\"", 1, false, 3, 0, 1, false, true, 0},
    {"3<", 1, false, 3, 0, 1, false, true, 0},
    {std::string_view("9\0", 2), 1, false, 9, 0, 1, false, true, 0},
};

TEST(NumberWord, ParsesToItsDecimal)
{
    for (const Decimal& d : kWords) {
        size_t length = 0;
        const NumberWord word = parsed(d.text, length);
        ASSERT_NE(word.end, nullptr) << d.text;
        EXPECT_EQ(length, d.length) << d.text;
        EXPECT_EQ(word.negative, d.negative) << d.text;
        EXPECT_EQ(word.mantissa, d.mantissa) << d.text;
        EXPECT_EQ(word.exponent, d.exponent) << d.text;
        EXPECT_EQ(word.digits, d.digits) << d.text;
        EXPECT_EQ(word.truncated, d.truncated) << d.text;
        EXPECT_EQ(word.integer, d.integer) << d.text;
        EXPECT_EQ(leadingPower(word), d.leadingPower) << d.text;
    }
}

// Words that start like numbers and are none: the lexer's BadNumber, where a run ends.
TEST(NumberWord, RefusesWhatIsNoNumber)
{
    for (const std::string_view text : {"+", "-", ".", "+.", "-.e5", ".e5", "e5", "E", "1e", "1e+", "1e-", "1E;",
             "1e+-5", "1.2.3", "..5", "1e5e5", "1ee5", "1e5.0", "1-2", "1+", "--1", "+-1", "1.5-", "1a", "0x10", "1>",
             "1/", "1#", "1\x80", "1\x01", "nan", "inf"}) {
        size_t length = 0;
        EXPECT_EQ(parsed(text, length).end, nullptr) << text;
    }
}

// 8 digits at a time and one at a time meet at every place of a long mantissa.
TEST(NumberWord, DigitsAtEveryPlace)
{
    for (size_t integerDigits = 0; integerDigits <= 19; ++integerDigits) {
        for (size_t fractionDigits = 0; integerDigits + fractionDigits <= 19; ++fractionDigits) {
            if (integerDigits + fractionDigits == 0)
                continue;
            std::string text;
            uint64_t value = 0;
            for (size_t k = 0; k < integerDigits + fractionDigits; ++k) {
                if (k == integerDigits)
                    text += '.';
                const auto digit = static_cast<char>('1' + k % 9);
                text += digit;
                value = value * 10 + static_cast<uint64_t>(digit - '0');
            }
            for (const std::string& word : {text, text + ";", text + "e1 "}) {
                size_t length = 0;
                const NumberWord parsedWord = parsed(word, length);
                ASSERT_NE(parsedWord.end, nullptr) << word;
                EXPECT_EQ(length, word.size() - (word.back() == ';' || word.back() == ' ')) << word;
                EXPECT_EQ(parsedWord.mantissa, value) << word;
                EXPECT_EQ(parsedWord.exponent,
                    -static_cast<int64_t>(fractionDigits) + (word.find('e') != std::string::npos ? 1 : 0))
                    << word;
                EXPECT_FALSE(parsedWord.truncated) << word;
            }
        }
    }
}

// The shapes of word that the cursor parses on its common way give the full
// parse's word where it is of that shape, and nothing otherwise: integers of up
// to 19 digits and no sign for counts and indices, words of up to 19 digits with
// or without a '.' and no exponent for floats.
template <WordShape shape>
void expectAgreesWithTheFullParse(const std::string& text)
{
    size_t length = 0;
    const NumberWord full = parsed(text, length);
    const NumberWord word = parseNumberWord<shape>(text.data(), text.data() + text.size());
    const bool ofTheShape = full.end && full.digits <= 19 &&
        (shape == WordShape::Integer ? full.integer && text[0] != '+' && text[0] != '-'
                                     : text.substr(0, length).find_first_of("eE") == std::string::npos);
    if (!ofTheShape) {
        EXPECT_EQ(word.end, nullptr) << text;
        return;
    }
    ASSERT_NE(word.end, nullptr) << text;
    EXPECT_EQ(static_cast<size_t>(word.end - text.data()), length) << text;
    EXPECT_EQ(word.negative, full.negative) << text;
    EXPECT_EQ(word.mantissa, full.mantissa) << text;
    EXPECT_EQ(word.exponent, full.exponent) << text;
    EXPECT_EQ(word.digits, full.digits) << text;
    EXPECT_EQ(word.truncated, full.truncated) << text;
    EXPECT_EQ(word.integer, full.integer) << text;
    if constexpr (shape == WordShape::Plain) {
        // The division alone that plainFloat does for such words gives what it gives for any word.
        float fromShape = 0.25f;
        float fromAny = 0.25f;
        EXPECT_EQ(plainFloat<WordShape::Plain>(word, fromShape), plainFloat(full, fromAny)) << text;
        EXPECT_EQ(std::bit_cast<uint32_t>(fromShape), std::bit_cast<uint32_t>(fromAny)) << text;
    }
}

TEST(NumberWord, ShapesAgreeWithTheFullParse)
{
    std::vector<std::string> texts = {"0", "7", "+7", "-7", "12 ", "4294967295", "4294967296;", "1234567890123456789",
        "12345678901234567890", "00000000000000000001", "1.", "1.0", ".5", "1e5", "1E", "1a", "1;", "-", "+", "12,",
        "3\"a\"", "1-2", "1/", "1\x80", "-0.5", "+.5;", "5.", "1.5e0", "1.25E-0", "0.1234567890123456789",
        "0.12345678901234567890", "-12.5}", "1.2.3", ".", "-.", "1.5a", "9007199254740993", "9007199254740992.5",
        "0.000000000000000001", "1234567.891", "-0.0", "3.4028235"};
    for (const Decimal& d : kWords)
        texts.emplace_back(d.text);
    for (const std::string& text : texts) {
        expectAgreesWithTheFullParse<WordShape::Integer>(text);
        expectAgreesWithTheFullParse<WordShape::Plain>(text);
    }
}

}  // namespace
}  // namespace xfile::detail

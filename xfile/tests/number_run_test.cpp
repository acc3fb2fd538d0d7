// The run of number words that the text lexer steps over: every scan this
// build and processor have, against the words' grammar, at every place of a
// 64-byte block, and against the byte-wise scan on random text.
#include "number_run.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace xfile::detail {
namespace {

constexpr NumberScan kScans[] = {NumberScan::ByteWise, NumberScan::Sse2, NumberScan::Avx2, NumberScan::Neon};

const char* nameOf(NumberScan scan)
{
    switch (scan) {
    case NumberScan::ByteWise:
        return "byte-wise";
    case NumberScan::Sse2:
        return "SSE2";
    case NumberScan::Avx2:
        return "AVX2";
    case NumberScan::Neon:
        return "NEON";
    }
    return "?";
}

std::vector<NumberScan> availableScans()
{
    std::vector<NumberScan> scans;
    for (NumberScan scan : kScans) {
        if (numberScanAvailable(scan))
            scans.push_back(scan);
    }
    return scans;
}

// The run over exactly these bytes: a scan that reads past them reads past the
// allocation, which the sanitiser build reports.
NumberRun runOver(NumberScan scan, std::string_view text)
{
    const std::vector<char> bytes(text.begin(), text.end());
    return numberRunBy(scan, {bytes.data(), bytes.size()}, 0);
}

struct Case {
    std::string_view text;
    uint32_t count;  // number words in the run
    size_t end;      // where it ends in `text`
};

// Each run ends where written, whether the text ends there or a '}' and more numbers follow.
constexpr Case kCases[] = {
    {"1;2;3;", 3, 6},
    {"-4.97996;0.011657086;", 2, 21},
    {"3;0,1,500;,\n  ", 4, 14},
    {"1; 2; 3", 3, 7},  // the text ends in a word
    {".5 5. +.5 -5. +0", 5, 16},
    {"1e5 1E+5 1e-05 2.5e3 .5e1 5.e1 -1.e-1", 7, 37},
    {"1;\t2;\r\n3;\v4;\f5", 5, 14},
    {std::string_view("1;\0"
                      "2",
         4),
        2, 4},             // NUL is space
    {"1; 2; # 3;", 2, 6},  // a comment ends the run
    {"1; 2//3;", 1, 3},    // '/' in a word
    {"1; // 2;", 1, 3},
    {"1;2{", 2, 3},  // a brace ends the last word and the run
    {"1;2}", 2, 3},
    {"1;2\"", 2, 3},
    {"1;2<", 2, 3},
    {"1;2>", 1, 2},  // '>' does not end a word
    {"1;2a", 1, 2},
    {"1;abc", 1, 2},
    {"1;1.2.3;", 1, 2},
    {"1;..5;", 1, 2},
    {"1;1e5e5;", 1, 2},
    {"1;1ee5;", 1, 2},
    {"1;1e5.0;", 1, 2},
    {"1;1e;", 1, 2},
    {"1;1e", 1, 2},  // the text ends in an exponent without digits
    {"1;1e+;", 1, 2},
    {"1;1e-", 1, 2},
    {"1;1e+-5;", 1, 2},
    {"1;e5;", 1, 2},
    {"1;E;", 1, 2},
    {"1;+;", 1, 2},
    {"1;-", 1, 2},
    {"1;.;", 1, 2},
    {"1;+.;", 1, 2},
    {"1;-.e5;", 1, 2},
    {"1;.e5;", 1, 2},
    {"1;+e5;", 1, 2},
    {"1;1-2;", 1, 2},
    {"1;1+;", 1, 2},
    {"1;--1;", 1, 2},
    {"1;+-1;", 1, 2},
    {"1;1.5-;", 1, 2},
    {"1;\x80;", 1, 2},
    {"1;\x01;", 1, 2},  // a control byte other than space
    {"1;\x0E;", 1, 2},
    {"1;\x1F;", 1, 2},
    {"1;;;,,, \n\n", 1, 10},
    {"", 0, 0},
    {"}", 0, 0},
};

// Good words and space making up exactly `length` bytes, and how many words they are.
std::pair<std::string, uint32_t> paddingOf(size_t length)
{
    static constexpr std::string_view kWords[] = {"-4.97996;", "0.011657086;", "3;", "500,", "1e-7;", "+.25;"};
    std::string text;
    uint32_t words = 0;
    for (size_t k = 0;; ++k) {
        const std::string_view word = kWords[k % 6];
        const std::string_view space = k % 3 == 2 ? "\n " : " ";
        if (text.size() + word.size() + space.size() > length)
            break;
        text += word;
        text += space;
        words += 1;
    }
    text.append(length - text.size(), ' ');
    return {text, words};
}

TEST(NumberRun, EveryCaseEndsWhereWrittenAtEveryPlaceOfABlock)
{
    for (NumberScan scan : availableScans()) {
        for (const Case& c : kCases) {
            for (size_t shift = 0; shift < 140; ++shift) {
                const auto [padding, words] = paddingOf(shift);
                ASSERT_EQ(padding.size(), shift);
                const std::string alone = padding + std::string(c.text);
                const std::string followed = alone + "}1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;";
                for (const std::string& text : {alone, followed}) {
                    const NumberRun run = runOver(scan, text);
                    ASSERT_EQ(run.count, words + c.count)
                        << nameOf(scan) << " on \"" << c.text << "\" after " << shift << " bytes"
                        << (text.size() > alone.size() ? ", followed" : "");
                    ASSERT_EQ(run.end, shift + c.end) << nameOf(scan) << " on \"" << c.text << "\" after " << shift
                                                      << " bytes" << (text.size() > alone.size() ? ", followed" : "");
                }
            }
        }
    }
}

// Long words cross one block or more; a malformed one after many good ones ends the run there.
TEST(NumberRun, WordsLongerThanABlockAndMalformedOnesAfterMany)
{
    const std::string digits(150, '7');
    for (NumberScan scan : availableScans()) {
        for (size_t good = 0; good < 40; ++good) {
            std::string text;
            for (size_t k = 0; k < good; ++k)
                text += (k % 2 ? digits.substr(0, k * 4) : "0.5") + ";";
            const size_t badAt = text.size();
            for (const std::string& tail : {digits + ";", digits + "." + digits + "e+" + digits + " ", digits + ".."}) {
                const NumberRun run = runOver(scan, text + tail + "1;");
                if (tail.ends_with("..")) {
                    EXPECT_EQ(run.count, good) << nameOf(scan) << " after " << good << " words";
                    EXPECT_EQ(run.end, badAt) << nameOf(scan) << " after " << good << " words";
                } else {
                    EXPECT_EQ(run.count, good + 2) << nameOf(scan) << " after " << good << " words";
                    EXPECT_EQ(run.end, text.size() + tail.size() + 2) << nameOf(scan) << " after " << good << " words";
                }
            }
        }
    }
}

// From other places than the start too: the scans start where the lexer is, after a word.
TEST(NumberRun, AgreesWithTheByteWiseScanOnRandomText)
{
    static constexpr char kAlphabet[] = "0123456789.-+eE \t\n\r,;#/{}\"<>ax\x01\x0E\x80\xE5";
    static constexpr std::string_view kWords[] = {"-4.97996", "0.011657086", "3", "1e-5", "-2.5E+10", ".5", "5.", "+1"};
    static constexpr std::string_view kSpaces[] = {";", ",", ";,\n ", " ", ";;", "\t", "\r\n"};
    std::mt19937 random(20261222);
    const std::vector<NumberScan> scans = availableScans();
    size_t words = 0;
    for (int k = 0; k < 20000; ++k) {
        std::string text;
        const size_t length = random() % 300;
        while (text.size() < length) {
            if (random() % 6 == 0) {
                text += kAlphabet[random() % (sizeof kAlphabet - 1)];
            } else {
                text += kWords[random() % std::size(kWords)];
                text += kSpaces[random() % std::size(kSpaces)];
            }
        }
        const std::vector<char> bytes(text.begin(), text.end());
        const std::string_view view(bytes.data(), bytes.size());
        const size_t from = random() % 4 == 0 ? random() % (text.size() + 1) : 0;
        const NumberRun expected = numberRunBy(NumberScan::ByteWise, view, from);
        words += expected.count;
        for (NumberScan scan : scans) {
            const NumberRun run = numberRunBy(scan, view, from);
            ASSERT_EQ(run.count, expected.count) << nameOf(scan) << " from " << from << " on \"" << text << "\"";
            ASSERT_EQ(run.end, expected.end) << nameOf(scan) << " from " << from << " on \"" << text << "\"";
        }
    }
    EXPECT_GT(words, 100000u);  // the runs are long enough to cross blocks
}

}  // namespace
}  // namespace xfile::detail

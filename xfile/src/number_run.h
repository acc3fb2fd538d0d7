// The run of number words that TextLexer::skipNumbers steps over: words that are
// decimal numbers, with space and ',' ';' between them. The run ends before
// anything else (a comment, a brace, a name, a malformed number), which is left
// to the lexer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xfile::detail {

// Where the lexer goes on (past the last number word and the space and
// separators after it), and how many number words it stepped over.
struct NumberRun {
    size_t end = 0;
    uint32_t count = 0;
};

// The ways to find a run: the words one at a time by their grammar
// (parseNumberWord, number_word.h), which the others must agree with; or 64
// bytes at a time as masks of their classes, made with SSE2, AVX2 or NEON.
enum class NumberScan { ByteWise, Sse2, Avx2, Neon };

// Whether this build and this processor have `scan`.
bool numberScanAvailable(NumberScan scan);

// The run from `pos` by `scan`; by ByteWise where `scan` is not available.
NumberRun numberRunBy(NumberScan scan, std::string_view text, size_t pos);

// The run from `pos`, which is where a word may begin (the start of the text, or
// a byte after a word), by the fastest scan available.
NumberRun numberRun(std::string_view text, size_t pos);

}  // namespace xfile::detail

// The run of number words that TextLexer::skipNumbers steps over: words that are
// decimal numbers, with space and ',' ';' between them. The run ends before
// anything else (a comment, a brace, a name, a malformed number), which is left
// to the lexer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xfile::detail {

struct NumberRun {
    size_t end = 0;      // where the lexer goes on: past the last number word and what follows it of space and separators
    uint32_t count = 0;  // number words in the run
};

// Where the number word at `pos` ends (at a byte that ends words, or at the end
// of the text), found in the same pass that checks it; npos when it is none.
size_t numberWordEnd(std::string_view text, size_t pos);

// The run from `pos`, which is where a word may begin (the start of the text, or
// a byte after a word). Reads 64 bytes at a time where 64 bytes remain.
NumberRun numberRun(std::string_view text, size_t pos);

// The same, one byte at a time: what numberRun must agree with.
NumberRun numberRunByteWise(std::string_view text, size_t pos);

// The same as numberRun with the bytes classified in 64-bit integers: what
// numberRun does where the processor has no vector instructions it knows.
NumberRun numberRunPortable(std::string_view text, size_t pos);

}  // namespace xfile::detail

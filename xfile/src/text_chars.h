// The bytes of the text format as its lexer sees them, looked up once per byte:
// shared by the lexer and by the cursor that reads values straight from the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xfile::detail::text_chars {

enum CharClass : uint8_t {
    kSpace = 1,     // skipped between tokens
    kEndsWord = 2,  // ends a word: space, braces, separators, '"', '<'
    kDigit = 4,
    kHexOrDash = 8,
    kSeparator = 16,     // ',' ';'
    kStartsNumber = 32,  // a digit, a sign or '.'
};

inline constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> classes {};
    for (const char c : {' ', '\t', '\r', '\n', '\f', '\v', '\0'})
        classes[static_cast<unsigned char>(c)] |= kSpace | kEndsWord;
    for (const char c : {'{', '}', ';', ',', '"', '<'})
        classes[static_cast<unsigned char>(c)] |= kEndsWord;
    classes[static_cast<unsigned char>(',')] |= kSeparator;
    classes[static_cast<unsigned char>(';')] |= kSeparator;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] |= kDigit | kHexOrDash | kStartsNumber;
    for (int c = 'a'; c <= 'f'; ++c)
        classes[c] |= kHexOrDash;
    for (int c = 'A'; c <= 'F'; ++c)
        classes[c] |= kHexOrDash;
    classes['-'] |= kHexOrDash | kStartsNumber;
    classes['+'] |= kStartsNumber;
    classes['.'] |= kStartsNumber;
    return classes;
}();

inline bool is(char c, uint8_t classes)
{
    return (kClasses[static_cast<unsigned char>(c)] & classes) != 0;
}

inline bool isSpace(char c)
{
    return is(c, kSpace);
}

inline bool endsWord(char c)
{
    return is(c, kEndsWord);
}

inline bool isDigit(char c)
{
    return is(c, kDigit);
}

inline bool isHexOrDash(char c)
{
    return is(c, kHexOrDash);
}

inline bool startsNumber(char c)
{
    return is(c, kStartsNumber);
}

// From `pos`, past space and ',' ';'.
inline size_t skipSpaceAndSeparators(std::string_view text, size_t pos)
{
    while (pos < text.size() && is(text[pos], kSpace | kSeparator))
        ++pos;
    return pos;
}

// Where the word that starts at `pos` ends.
inline size_t wordEnd(std::string_view text, size_t pos)
{
    while (pos < text.size() && !endsWord(text[pos]))
        ++pos;
    return pos;
}

}  // namespace xfile::detail::text_chars

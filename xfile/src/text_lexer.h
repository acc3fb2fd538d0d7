// Lexer of the text format: identifiers, numbers, quoted strings, GUIDs in
// angle brackets, braces, ',' and ';', comments from "//" or "#" to the end of the line.
#pragma once

#include "token.h"

#include <string_view>

namespace xfile::detail {

class TextLexer final : public Lexer {
public:
    // `text` is the stream after the 16-byte header.
    explicit TextLexer(std::string_view text) : text_(text) { }
    Token next() override;
    uint32_t skipNumbers() override;
    uint32_t where() const override { return static_cast<uint32_t>(pos_); }
    void seek(uint32_t offset) override { pos_ = offset; }

private:
    void skipSpaceAndComments();
    Token readString();
    Token readGuid();
    Token readWord();

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace xfile::detail

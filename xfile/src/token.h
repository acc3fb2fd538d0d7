// The token stream shared by the text and the binary lexers, so that one
// parser builds the object tree for both formats. Tokens point into the stream
// (the data after the 16-byte header) instead of copying it: a text's place is
// its byte offset, turned into a line number only for an error message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace xfile::detail {

enum class TokenKind {
    End,
    Name,       // identifier: object type, object name, reference target
    String,     // quoted string (text: the bytes between the quotes, escapes still in) / TOKEN_STRING
    Number,     // text: a word that is a decimal number
    BadNumber,  // text: a word that starts like a number but is none (0x10, nan, 1e, 1-2)
    Integer,    // binary TOKEN_INTEGER; `integer` holds it
    IntegerList,
    FloatList,  // binary lists: `begin` is the first item's offset, `length` the item count
    Guid,
    OpenBrace,
    CloseBrace,
    Separator,  // ',' or ';'
    Template,   // start of a template declaration
    Other,      // punctuation and type keywords of template bodies (binary)
};

struct Token {
    TokenKind kind = TokenKind::End;
    uint32_t where = 0;    // offset of the token in the stream
    uint32_t begin = 0;    // Name, String, Number, BadNumber: offset of its text
    uint32_t length = 0;   // ... and its length in bytes
    uint32_t integer = 0;  // Integer
};

class Lexer {
public:
    virtual ~Lexer() = default;
    virtual Token next() = 0;
    // Text: goes past the number words that come next, with the separators
    // and space between them, and stops before anything else (a comment, a
    // word that is not a number, ...); returns how many numbers it passed.
    // Binary lists are single tokens already.
    virtual uint32_t skipNumbers() { return 0; }
    // Where the lexer stands now (for errors at the end of input).
    virtual uint32_t where() const = 0;
    // Goes on from `offset`, which must be where a token starts.
    virtual void seek(uint32_t offset) = 0;
};

// The lexer of either format over `stream`; `floatBytes` (4 or 8) is for binary.
std::unique_ptr<Lexer> makeLexer(std::span<const std::byte> stream, bool binary, unsigned floatBytes);

}  // namespace xfile::detail

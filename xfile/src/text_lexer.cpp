#include "text_lexer.h"

#include "number_run.h"
#include "number_word.h"
#include "parse_error.h"
#include "text_chars.h"
#include <xfile/xfile.h>

namespace xfile::detail {

using namespace text_chars;

void TextLexer::skipSpaceAndComments()
{
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (isSpace(c)) {
            ++pos_;
        } else if (c == '#' || (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
            while (pos_ < text_.size() && text_[pos_] != '\n')
                ++pos_;
        } else {
            return;
        }
    }
}

uint32_t TextLexer::skipNumbers()
{
    const NumberRun run = numberRun(text_, pos_);
    pos_ = run.end;
    return run.count;
}

Token TextLexer::next()
{
    skipSpaceAndComments();
    Token token;
    token.where = where();
    if (pos_ >= text_.size())
        return token;
    switch (text_[pos_]) {
    case '{':
        ++pos_;
        token.kind = TokenKind::OpenBrace;
        return token;
    case '}':
        ++pos_;
        token.kind = TokenKind::CloseBrace;
        return token;
    case ';':
    case ',':
        ++pos_;
        token.kind = TokenKind::Separator;
        return token;
    case '"':
        return readString();
    case '<':
        return readGuid();
    default:
        return readWord();
    }
}

// The bytes between the quotes; \\ and \" stand for \ and ", which the reader of the value undoes.
Token TextLexer::readString()
{
    Token token;
    token.kind = TokenKind::String;
    token.where = where();
    token.begin = static_cast<uint32_t>(++pos_);  // after the opening quote
    while (pos_ < text_.size()) {
        const char c = text_[pos_++];
        if (c == '"') {
            token.length = static_cast<uint32_t>(pos_ - 1 - token.begin);
            return token;
        }
        if (c == '\\' && pos_ < text_.size() && (text_[pos_] == '\\' || text_[pos_] == '"'))
            ++pos_;
    }
    throw ParseError(token.where, "unterminated string");
}

Token TextLexer::readGuid()
{
    Token token;
    token.kind = TokenKind::Guid;
    token.where = where();
    ++pos_;  // '<'
    size_t length = 0;
    while (pos_ < text_.size() && text_[pos_] != '>') {
        if (!isHexOrDash(text_[pos_]) || ++length > 36)
            throw ParseError(where(), "malformed GUID");
        ++pos_;
    }
    if (pos_ >= text_.size())
        throw ParseError(token.where, "unterminated GUID");
    ++pos_;  // '>'
    return token;
}

Token TextLexer::readWord()
{
    Token token;
    token.where = where();
    const size_t start = pos_;
    while (pos_ < text_.size() && !endsWord(text_[pos_]))
        ++pos_;
    if (pos_ == start)  // a lone '>' or similar
        throw ParseError(where(), "unexpected character " + quoted(text_.substr(pos_, 1)));
    token.begin = static_cast<uint32_t>(start);
    token.length = static_cast<uint32_t>(pos_ - start);
    if (startsNumber(text_[start]))
        token.kind = parseNumberWord(text_.data() + start, text_.data() + text_.size()).end ? TokenKind::Number
                                                                                            : TokenKind::BadNumber;
    else
        token.kind = TokenKind::Name;
    return token;
}

}  // namespace xfile::detail

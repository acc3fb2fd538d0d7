#include "text_lexer.h"

#include "parse_error.h"
#include "text_chars.h"
#include <xfile/xfile.h>

namespace xfile::detail {

using namespace text_chars;

bool isDecimalNumber(std::string_view word)
{
    size_t i = 0;
    auto digits = [&] {
        const size_t start = i;
        while (i < word.size() && isDigit(word[i]))
            ++i;
        return i - start;
    };
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    size_t mantissa = digits();
    if (i < word.size() && word[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == word.size();
}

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

namespace {

// skipNumbers as an automaton: one table step per byte over a run of number
// words and what separates them, with the words of isDecimalNumber as the
// only ones it accepts.
enum NumberClass : uint8_t {
    kDigitByte,
    kSignByte,
    kPointByte,
    kExponentByte,  // e E
    kBetween,       // space, ',' ';': between words
    kBoundary,      // the other bytes that end a word: { } " <
    kOther,         // anything else: part of a word that is no number
    kNumberClasses,
};

enum NumberState : uint8_t {
    kStart,  // between words
    kSign,
    kInteger,
    kPoint,     // '.' with no digit yet
    kFraction,  // a digit before or after the point
    kExponent,
    kExponentSign,
    kExponentDigits,
    // Where the run ends:
    kBad,       // inside a word that is no number: it is left to next()
    kNotValue,  // a byte no number starts with, between words
    kEndsRun,   // a boundary right after a number
};

constexpr std::array<uint8_t, 256> kNumberClass = [] {
    std::array<uint8_t, 256> classes {};
    classes.fill(kOther);
    for (int c = 0; c < 256; ++c) {
        if (is(static_cast<char>(c), kSpace | kSeparator))
            classes[c] = kBetween;
        else if (endsWord(static_cast<char>(c)))
            classes[c] = kBoundary;
    }
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = kDigitByte;
    classes['+'] = classes['-'] = kSignByte;
    classes['.'] = kPointByte;
    classes['e'] = classes['E'] = kExponentByte;
    return classes;
}();

using NumberRow = std::array<uint8_t, kNumberClasses>;
// Columns: digit, sign, point, exponent, between, boundary, other.
constexpr std::array<NumberRow, 8> kNumberStep {{
    /* start */ {kInteger, kSign, kPoint, kNotValue, kStart, kNotValue, kNotValue},
    /* sign */ {kInteger, kBad, kPoint, kBad, kBad, kBad, kBad},
    /* integer */ {kInteger, kBad, kFraction, kExponent, kStart, kEndsRun, kBad},
    /* point */ {kFraction, kBad, kBad, kBad, kBad, kBad, kBad},
    /* fraction */ {kFraction, kBad, kBad, kExponent, kStart, kEndsRun, kBad},
    /* exponent */ {kExponentDigits, kExponentSign, kBad, kBad, kBad, kBad, kBad},
    /* exponent sign */ {kExponentDigits, kBad, kBad, kBad, kBad, kBad, kBad},
    /* exponent digits */ {kExponentDigits, kBad, kBad, kBad, kStart, kEndsRun, kBad},
}};

bool acceptsEnd(uint8_t state)
{
    return state == kStart || state == kInteger || state == kFraction || state == kExponentDigits;
}

}  // namespace

uint32_t TextLexer::skipNumbers()
{
    const auto* const text = reinterpret_cast<const unsigned char*>(text_.data());
    const size_t size = text_.size();
    uint32_t count = 0;
    size_t wordStart = pos_;
    uint8_t state = kStart;
    size_t pos = pos_;
    for (; pos < size; ++pos) {
        const uint8_t next = kNumberStep[state][kNumberClass[text[pos]]];
        if (state == kStart && next != kStart) {
            wordStart = pos;
            ++count;
        }
        state = next;
        if (state >= kBad)
            break;
    }
    if (state == kBad || (pos == size && !acceptsEnd(state))) {
        pos_ = wordStart;  // next() gives the word as a BadNumber
        return count - 1;
    }
    if (state == kNotValue)
        --count;  // no word was started there: comments and the rest are next()'s
    pos_ = pos;
    return count;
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
        token.kind = isDecimalNumber(text_.substr(start, pos_ - start)) ? TokenKind::Number : TokenKind::BadNumber;
    else
        token.kind = TokenKind::Name;
    return token;
}

}  // namespace xfile::detail

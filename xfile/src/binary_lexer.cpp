#include "binary_lexer.h"

#include "binary_tokens.h"
#include "parse_error.h"

#include <string>

namespace xfile::detail {
namespace {

using namespace binary_token;

bool isStandAlone(uint16_t code)
{
    return (code >= 12 && code <= 18) || (code >= 40 && code <= 52);
}

}  // namespace

void BinaryLexer::need(size_t bytes, const char* what) const
{
    if (data_.size() - pos_ < bytes)
        throw ParseError(where(), std::string(what) + " passes the end of the data");
}

uint16_t BinaryLexer::readWord()
{
    need(2, "token");
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t BinaryLexer::readDword()
{
    need(4, "token record");
    const uint32_t value = le32(data_.data() + pos_);
    pos_ += 4;
    return value;
}

Token BinaryLexer::next()
{
    Token token;
    token.where = where();
    if (pos_ >= data_.size())
        return token;
    const uint16_t code = readWord();
    switch (code) {
    case kName:
    case kString: {
        const uint32_t length = readDword();
        need(length, code == kName ? "name" : "string");
        token.kind = code == kName ? TokenKind::Name : TokenKind::String;
        token.begin = static_cast<uint32_t>(pos_);
        token.length = length;
        pos_ += length;
        if (code == kString && data_.size() - pos_ >= 2) {
            // A string record ends with its separator token.
            const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
            const uint16_t end = static_cast<uint16_t>(p[0] | (p[1] << 8));
            if (end == kComma || end == kSemicolon)
                pos_ += 2;
        }
        return token;
    }
    case kInteger:
        token.kind = TokenKind::Integer;
        token.integer = readDword();
        return token;
    case kGuid:
        need(16, "GUID");
        pos_ += 16;
        token.kind = TokenKind::Guid;
        return token;
    case kIntegerList:
    case kFloatList: {
        const uint32_t count = readDword();
        const size_t itemBytes = code == kIntegerList ? 4 : floatBytes_;
        if (count > (data_.size() - pos_) / itemBytes)
            throw ParseError(token.where, "list of " + std::to_string(count) + " items passes the end of the data");
        token.kind = code == kIntegerList ? TokenKind::IntegerList : TokenKind::FloatList;
        token.begin = static_cast<uint32_t>(pos_);
        token.length = count;
        pos_ += count * itemBytes;
        return token;
    }
    case kOpenBrace:
        token.kind = TokenKind::OpenBrace;
        return token;
    case kCloseBrace:
        token.kind = TokenKind::CloseBrace;
        return token;
    case kComma:
    case kSemicolon:
        token.kind = TokenKind::Separator;
        return token;
    case kTemplate:
        token.kind = TokenKind::Template;
        return token;
    default:
        if (isStandAlone(code)) {
            token.kind = TokenKind::Other;
            return token;
        }
        throw ParseError(token.where, "unknown token code " + std::to_string(code));
    }
}

}  // namespace xfile::detail

#include "value_cursor.h"

#include "binary_lexer.h"
#include "decimal_float.h"
#include "float_items.h"
#include "huge_pages.h"
#include "read_stats.h"
#include "text_chars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace xfile::detail {
namespace {

// The power of ten of a decimal number's first significant digit ("123.4" 2,
// "0.001" -3, "5e-7" -7, "0" 0). The word is a decimal number (isDecimalNumber).
long decimalExponent(std::string_view word)
{
    auto isDigit = [&](size_t k) { return k < word.size() && word[k] >= '0' && word[k] <= '9'; };
    size_t i = (word.front() == '+' || word.front() == '-') ? 1 : 0;
    const size_t integerStart = i;
    while (isDigit(i))
        ++i;
    const size_t integerEnd = i;
    std::optional<long> lead;
    for (size_t k = integerStart; k < integerEnd && !lead; ++k) {
        if (word[k] != '0')
            lead = static_cast<long>(integerEnd - k) - 1;
    }
    if (i < word.size() && word[i] == '.') {
        const size_t fractionStart = ++i;
        while (isDigit(i))
            ++i;
        for (size_t k = fractionStart; k < i && !lead; ++k) {
            if (word[k] != '0')
                lead = -static_cast<long>(k - fractionStart) - 1;
        }
    }
    if (!lead)
        return 0;
    long exponent = 0;
    if (i < word.size()) {  // 'e' or 'E'
        ++i;
        const bool negative = word[i] == '-';
        if (word[i] == '+' || word[i] == '-')
            ++i;
        for (; i < word.size(); ++i)
            exponent = std::min(exponent * 10 + (word[i] - '0'), 1000000L);
        if (negative)
            exponent = -exponent;
    }
    return *lead + exponent;
}

}  // namespace

ValueCursor::ValueCursor(const Document& document, const Node& node)
    : doc_(document),
      node_(node),
      lexer_(makeLexer(document.stream, document.binary, document.floatBytes)),
      run_(node.firstRun),
      left_(node.valueCount),
      last_(node.where)
{
    if (!document.binary)
        text_ = document.text(0, static_cast<uint32_t>(document.stream.size()));
}

ValueCursor::~ValueCursor()
{
    valuesDecoded += decoded_;
    releaseUsedItems();
}

void ValueCursor::releaseUsedItems()
{
    if (!releaseAsRead_ || listNext_ <= listBegin_)
        return;
    const std::byte* const stream = doc_.stream.data();
    const std::byte* const from = stream + std::max(listBegin_, releasedTo_);
    releasedTo_ = static_cast<uint32_t>(releasePages(from, stream + listNext_) - stream);
}

void ValueCursor::startRun()
{
    const ValueRun& run = doc_.runs[run_++];
    pos_ = run.begin;
    runLeft_ = run.count;
}

inline size_t ValueCursor::nextTextNumber()
{
    if (next_ || text_.empty() || left_ == 0)
        return std::string_view::npos;
    if (runLeft_ == 0)
        startRun();
    return plainTextStart();
}

bool ValueCursor::fill()
{
    if (left_ == 0)
        return false;
    if (runLeft_ == 0)
        startRun();
    if (!text_.empty()) {
        // A number after space and separators, as most values are: the parser
        // has checked every word of the run, so its end is all there is to find.
        using namespace text_chars;
        const size_t at = skipSpaceAndSeparators(text_, pos_);
        if (at < text_.size() && startsNumber(text_[at])) {
            const size_t end = wordEnd(text_, at);
            --left_;
            --runLeft_;
            ++decoded_;
            const auto begin = static_cast<uint32_t>(at);
            next_ = Value {TokenKind::Number, begin, begin, static_cast<uint32_t>(end - at), 0};
            pos_ = end;
            return true;
        }
    }
    return fillFromLexer();
}

bool ValueCursor::fillFromLexer()
{
    --left_;
    ++decoded_;
    if (listLeft_ > 0) {
        Value value {listKind_ == TokenKind::IntegerList ? TokenKind::Integer : TokenKind::FloatList, listNext_,
            listNext_, 0, 0};
        if (listKind_ == TokenKind::IntegerList) {
            value.integer = integerItem(doc_.stream, listNext_);
            listNext_ += 4;
        } else {
            listNext_ += doc_.floatBytes;
        }
        --listLeft_;
        --runLeft_;
        next_ = value;
        return true;
    }
    lexer_->seek(static_cast<uint32_t>(pos_));
    for (;;) {
        const Token token = lexer_->next();
        pos_ = lexer_->where();
        switch (token.kind) {
        case TokenKind::Number:
        case TokenKind::String:
        case TokenKind::Integer:
            --runLeft_;
            next_ = Value {token.kind, token.where, token.begin, token.length, token.integer};
            return true;
        case TokenKind::IntegerList:
        case TokenKind::FloatList:
            if (token.length == 0)
                break;
            releaseUsedItems();  // the list before it, all read
            listKind_ = token.kind;
            listBegin_ = token.begin;
            releasedTo_ = token.begin;
            listNext_ = token.begin;
            listLeft_ = token.length;
            ++left_;  // taken again by the item
            --decoded_;
            return fillFromLexer();
        case TokenKind::Separator:
        case TokenKind::Guid:
            break;
        default:
            // The parser counted the values of each run; anything else is a fault of the reader.
            throw ParseError(token.where, std::string(typeName(node_.type())) + ": values out of step");
        }
    }
}

uint32_t ValueCursor::where()
{
    if (!next_ && !fill())
        return last_;
    return next_->where;
}

ValueCursor::Value ValueCursor::take(const char* what)
{
    if (!next_ && !fill())
        throw ParseError(last_, std::string(typeName(node_.type())) + " ends before its " + what);
    const Value value = *next_;
    next_.reset();
    last_ = value.where;
    return value;
}

std::string ValueCursor::problem(const char* what, const std::string& text) const
{
    return std::string(typeName(node_.type())) + ": " + what + text;
}

uint32_t ValueCursor::integerOf(const Value& value, const char* what) const
{
    if (value.kind == TokenKind::Integer)
        return value.integer;
    if (value.kind == TokenKind::Number) {
        const std::string_view word = doc_.text(value.begin, value.length);
        // An optional '+' and at least one digit (the word is a decimal number), below 2^32.
        uint64_t n = 0;
        size_t i = word.front() == '+' ? 1 : 0;
        for (; i < word.size() && word[i] >= '0' && word[i] <= '9' && n <= UINT32_MAX; ++i)
            n = n * 10 + static_cast<uint64_t>(word[i] - '0');
        if (i == word.size() && n <= UINT32_MAX)
            return static_cast<uint32_t>(n);
        throw ParseError(value.where, problem(what, " is not a non-negative integer (" + shown(word) + ")"));
    }
    throw ParseError(value.where, problem(what, " is not a non-negative integer"));
}

std::pair<uint32_t, uint32_t> ValueCursor::takeIntegerTheLongWay(const char* what)
{
    uint32_t n = 0;
    if (const size_t at = nextTextNumber(); at != std::string_view::npos && takePlainInteger(at, n))
        return {n, static_cast<uint32_t>(at)};
    const Value value = take(what);
    return {integerOf(value, what), value.where};
}

void ValueCursor::throwTooMany(const char* what, uint32_t n, size_t valuesPerItem, uint32_t at) const
{
    throw ParseError(at,
        std::string(typeName(node_.type())) + " declares " + std::to_string(n) + " " + what +
            ", its data holds at most " + std::to_string(remaining() / valuesPerItem));
}

void ValueCursor::throwOutOfRange(const char* what, uint32_t i, uint32_t limit, uint32_t at) const
{
    throw ParseError(at,
        std::string(typeName(node_.type())) + ": " + what + " " + std::to_string(i) + " out of range (" +
            std::to_string(limit) + ")");
}

float ValueCursor::checkedFloat(double d, uint32_t where, const char* what) const
{
    if (!std::isfinite(d)) {
        const char* text = std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf";
        throw ParseError(where, problem(what, std::string(" is not a finite number (") + text + ")"));
    }
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", d);
        throw ParseError(where, problem(what, std::string(" ") + text + " is too large for a 32-bit float"));
    }
    return static_cast<float>(d);
}

float ValueCursor::numberTheLongWay(const char* what)
{
    if (const size_t at = nextTextNumber(); at != std::string_view::npos) {
        float f = 0;
        const char* const begin = text_.data() + at;
        const char* const last = text_.data() + text_.size();
        if (const char* end = nearestFloat(begin, last, f); end && (end == last || text_chars::endsWord(*end))) {
            tookTextNumber(at, static_cast<size_t>(end - text_.data()));
            return f;
        }
    }
    const Value value = take(what);
    switch (value.kind) {
    case TokenKind::Integer:
        return static_cast<float>(value.integer);
    case TokenKind::Number: {
        const std::string_view word = doc_.text(value.begin, value.length);
        float f = 0;
        if (nearestFloat(word.data(), word.data() + word.size(), f) == word.data() + word.size())
            return f;
        const std::string_view body = word.front() == '+' ? word.substr(1) : word;
        const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), f);
        if (error == std::errc() && end == body.data() + body.size())
            return f;
        // Out of range: a number too close to zero rounds to zero, as any
        // rounding to a float does; one too large has no float at all.
        if (error == std::errc::result_out_of_range && decimalExponent(word) < 0)
            return body.front() == '-' ? -0.0f : 0.0f;
        throw ParseError(value.where, problem(what, " " + shown(word) + " is too large for a 32-bit float"));
    }
    case TokenKind::FloatList:
        return checkedFloat(floatItem(doc_.stream, value.begin, doc_.floatBytes), value.where, what);
    default:
        throw ParseError(value.where, problem(what, " is not a number"));
    }
}

void ValueCursor::numbers(std::byte* out, size_t count, std::span<const char* const> what)
{
    const unsigned itemBytes = doc_.floatBytes;
    for (size_t i = 0; i < count;) {
        if (next_ || listLeft_ == 0 || listKind_ != TokenKind::FloatList) {
            // Text, or the next list not reached yet: one value, which also starts that list.
            const float f = number(what[i % what.size()]);
            std::memcpy(out + 4 * i, &f, 4);
            ++i;
            continue;
        }
        // A list at a time, or kItemsAtOnce of it where its items are given back as they are read.
        const auto n =
            static_cast<uint32_t>(std::min({count - i, size_t {listLeft_}, releaseAsRead_ ? kItemsAtOnce : SIZE_MAX}));
        const std::byte* const from = doc_.stream.data() + listNext_;
        std::byte* const to = out + 4 * i;
        const size_t good = itemBytes == 8 ? convertDoubleItems(from, to, n) : copyFloatItems(from, to, n);
        if (good < n) {
            // Taken as number() would have taken them, up to the one it refuses.
            const auto at = static_cast<uint32_t>(listNext_ + good * itemBytes);
            decoded_ += good + 1;
            last_ = at;
            static_cast<void>(checkedFloat(floatItem(doc_.stream, at, itemBytes), at, what[(i + good) % what.size()]));
        }
        listNext_ += n * itemBytes;
        listLeft_ -= n;
        runLeft_ -= n;
        left_ -= n;
        decoded_ += n;
        last_ = listNext_ - itemBytes;
        i += n;
        releaseUsedItems();
    }
}

void ValueCursor::tookIntegerItems(uint32_t n)
{
    if (n == 0)
        return;
    listNext_ += 4 * n;
    listLeft_ -= n;
    runLeft_ -= n;
    left_ -= n;
    decoded_ += n;
    last_ = listNext_ - 4;
    releaseUsedItems();
}

std::string ValueCursor::string(const char* what)
{
    const Value value = take(what);
    if (value.kind != TokenKind::String)
        throw ParseError(value.where, problem(what, " is not a string"));
    const std::string_view raw = doc_.text(value.begin, value.length);
    if (doc_.binary)
        return std::string(raw);
    // Text strings write \\ and \" for \ and ".
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '\\' || raw[i + 1] == '"'))
            ++i;
        text.push_back(raw[i]);
    }
    return text;
}

}  // namespace xfile::detail

#include "value_cursor.h"

#include "binary_lexer.h"
#include "decimal_float.h"
#include "float_items.h"
#include "huge_pages.h"
#include "read_stats.h"
#include "text_chars.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace xfile::detail {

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
            const auto begin = static_cast<uint32_t>(at);
            took(begin);
            next_ = Value {TokenKind::Number, begin, begin, static_cast<uint32_t>(end - at), 0};
            pos_ = end;
            return true;
        }
    }
    return fillFromLexer();
}

bool ValueCursor::fillFromLexer()
{
    if (listLeft_ == 0) {
        lexer_->seek(static_cast<uint32_t>(pos_));
        for (bool list = false; !list;) {
            const Token token = lexer_->next();
            pos_ = lexer_->where();
            switch (token.kind) {
            case TokenKind::Number:
            case TokenKind::String:
            case TokenKind::Integer:
                took(token.where);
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
                list = true;
                break;
            case TokenKind::Separator:
            case TokenKind::Guid:
                break;
            default:
                // The parser counted the values of each run; anything else is a fault of the reader.
                throw ParseError(token.where, std::string(typeName(node_.type())) + ": values out of step");
            }
        }
    }
    const bool integers = listKind_ == TokenKind::IntegerList;
    const uint32_t at = takeNextListItem();
    next_ = Value {
        integers ? TokenKind::Integer : TokenKind::FloatList, at, at, 0, integers ? integerItem(doc_.stream, at) : 0};
    return true;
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
    return value;
}

std::string ValueCursor::problem(const char* what, const std::string& text) const
{
    return std::string(typeName(node_.type())) + ": " + what + text;
}

std::pair<uint32_t, uint32_t> ValueCursor::takeIntegerTheLongWay(const char* what)
{
    if (const size_t at = nextTextNumber(); at != std::string_view::npos) {
        if (const NumberWord word = takeTextWord(at); word.end)
            return {integerOf(word, text_.data() + at, static_cast<uint32_t>(at), what), static_cast<uint32_t>(at)};
    }
    const Value value = take(what);
    if (value.kind == TokenKind::Integer)
        return {value.integer, value.where};
    if (value.kind == TokenKind::Number) {
        const std::string_view text = doc_.text(value.begin, value.length);
        const NumberWord word = parseNumberWord(text.data(), text.data() + text.size());
        if (!word.end)  // the lexer took it for one
            throwNotAnInteger(text, value.where, what);
        return {integerOf(word, text.data(), value.where, what), value.where};
    }
    throw ParseError(value.where, problem(what, " is not a non-negative integer"));
}

void ValueCursor::throwNotAnInteger(std::string_view word, uint32_t where, const char* what) const
{
    throw ParseError(where, problem(what, " is not a non-negative integer (" + shown(word) + ")"));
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

float ValueCursor::floatOf(const char* begin, const char* end, uint32_t where, const char* what) const
{
    float f = 0;
    if (const NumberWord word = parseNumberWord(begin, end); word.end == end && nearestFloat(word, begin, f))
        return f;
    const std::string_view text(begin, static_cast<size_t>(end - begin));
    throw ParseError(where, problem(what, " " + shown(text) + " is too large for a 32-bit float"));
}

float ValueCursor::numberTheLongWay(const char* what)
{
    if (const size_t at = nextTextNumber(); at != std::string_view::npos) {
        if (const NumberWord word = takeTextWord(at); word.end) {
            float f = 0;
            if (plainFloat(word, f))
                return f;
            return floatOf(text_.data() + at, word.end, static_cast<uint32_t>(at), what);
        }
    }
    const Value value = take(what);
    switch (value.kind) {
    case TokenKind::Integer:
        return static_cast<float>(value.integer);
    case TokenKind::Number: {
        const std::string_view text = doc_.text(value.begin, value.length);
        return floatOf(text.data(), text.data() + text.size(), value.where, what);
    }
    case TokenKind::FloatList:
        return checkedFloat(floatItem(doc_.stream, value.begin, doc_.floatBytes), value.where, what);
    default:
        break;
    }
    throw ParseError(value.where, problem(what, " is not a number"));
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
            const uint32_t at =
                takeListItems(static_cast<uint32_t>(good + 1)) + static_cast<uint32_t>(good * itemBytes);
            static_cast<void>(checkedFloat(floatItem(doc_.stream, at, itemBytes), at, what[(i + good) % what.size()]));
        }
        takeListItems(n);
        i += n;
        releaseUsedItems();
    }
}

void ValueCursor::tookIntegerItems(uint32_t n)
{
    if (n == 0)
        return;
    takeListItems(n);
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

// Reads the data values of one object in order, straight from the stream, with
// the checks every reader of a count, an index or a number needs. Every number
// it gives is finite: a value out of the range of a 32-bit float, a NaN or an
// infinity is an error that names the object, the value and the place.
#pragma once

#include "binary_lexer.h"
#include "decimal_float.h"
#include "document.h"
#include "parse_error.h"
#include "text_chars.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace xfile::detail {

class ValueCursor {
public:
    ValueCursor(const Document& document, const Node& node);
    ~ValueCursor();
    ValueCursor(const ValueCursor&) = delete;
    ValueCursor& operator=(const ValueCursor&) = delete;

    size_t remaining() const { return left_ + (next_ ? 1 : 0); }
    // Where the next value starts; where the last one started when none is left.
    uint32_t where();

    // The values most objects are made of are read here, inline, where they
    // are plain number words of a text file; the rest goes the long way.
    uint32_t integer(const char* what) { return takeInteger(what).first; }
    // A count of items that take at least `valuesPerItem` values each: refused
    // when the rest of the object cannot hold them, before anyone allocates for it.
    uint32_t count(const char* what, size_t valuesPerItem)
    {
        const auto [n, at] = takeInteger(what);
        if (n > remaining() / valuesPerItem)
            throwTooMany(what, n, valuesPerItem, at);
        return n;
    }
    uint32_t index(const char* what, uint32_t limit)
    {
        const auto [i, at] = takeInteger(what);
        if (i >= limit)
            throwOutOfRange(what, i, limit, at);
        return i;
    }
    float number(const char* what)
    {
        if (const uint32_t at = takeListItem(TokenKind::FloatList); at != kNone) {
            const double d = floatItem(doc_.stream, at, doc_.floatBytes);
            if (std::fabs(d) <= std::numeric_limits<float>::max())  // not for NaN either
                return static_cast<float>(d);
            return checkedFloat(d, at, what);
        }
        if (const size_t at = plainTextStart(); at != std::string_view::npos) {
            const char* const begin = text_.data() + at;
            const char* const end = text_.data() + text_.size();
            float f = 0;
            if (const char* stop = plainFloat(begin, end, f); stop && (stop == end || text_chars::endsWord(*stop))) {
                tookTextNumber(at, static_cast<size_t>(stop - text_.data()));
                return f;
            }
        }
        return numberTheLongWay(what);
    }
    // `count` numbers into `out`, 4 bytes each as the host holds a float, each
    // as number() gives it: those that are items of a binary float list are
    // taken a whole list at a time (float_items.h). Number i is named
    // `what[i % what.size()]` where it is refused ({"u", "v"}: pairs).
    void numbers(std::byte* out, size_t count, std::span<const char* const> what);
    std::string string(const char* what);

    // Items of a list taken at once: as many as the lower caches hold, so that
    // what is used is given back as reading goes on (releaseAsRead).
    static constexpr size_t kItemsAtOnce = size_t {1} << 16;

    // The next items of the binary integer list being read, from the next value
    // on (4 bytes each, little-endian), at most kItemsAtOnce of them; empty where
    // the next value is none.
    std::span<const std::byte> integerItemsLeft() const
    {
        if (next_ || listLeft_ == 0 || listKind_ != TokenKind::IntegerList)
            return {};
        return doc_.stream.subspan(listNext_, std::min<size_t>(listLeft_, kItemsAtOnce) * 4);
    }
    // The first `n` of integerItemsLeft() have been used, as integer() would have taken them.
    void tookIntegerItems(uint32_t n);

    // The object's values are read by this cursor alone and never again: the
    // binary lists' items are given back to the system as they are used up,
    // where the stream is the reader's own. A binary file is mostly such lists,
    // so that the file and the arrays made of it are not held at once.
    void releaseAsRead() { releaseAsRead_ = doc_.binary && doc_.streamReleasable; }

private:
    struct Value {
        TokenKind kind;  // Number, String (text or binary), Integer, or FloatList for one float item
        uint32_t where;
        uint32_t begin;  // Number, String: the text; FloatList: the item
        uint32_t length;
        uint32_t integer;  // Integer (a TOKEN_INTEGER or an item of an integer list)
    };

    // The next value, where it is an item of the binary list being read, of `kind`
    // (IntegerList or FloatList): taken, and its offset given; otherwise kNone.
    uint32_t takeListItem(TokenKind kind)
    {
        if (next_ || listLeft_ == 0 || listKind_ != kind)
            return kNone;
        const uint32_t at = listNext_;
        listNext_ += kind == TokenKind::IntegerList ? 4 : doc_.floatBytes;
        --listLeft_;
        --runLeft_;
        --left_;
        ++decoded_;
        last_ = at;
        return at;
    }
    // A binary list's float as the mesh holds it: finite, within a float's range.
    float checkedFloat(double d, uint32_t where, const char* what) const;
    // Text: where the next value starts when it is a number word after space
    // and separators, as most values are (nothing taken yet); npos otherwise.
    size_t nextTextNumber();
    // nextTextNumber within the current run; npos where a new run starts (or anything else).
    size_t plainTextStart()
    {
        if (next_ || runLeft_ == 0 || text_.empty())
            return std::string_view::npos;
        using namespace text_chars;
        pos_ = skipSpaceAndSeparators(text_, pos_);
        return pos_ < text_.size() && startsNumber(text_[pos_]) ? pos_ : std::string_view::npos;
    }
    // The number at `at`, which ends at `end`, is taken.
    void tookTextNumber(size_t at, size_t end)
    {
        pos_ = end;
        --left_;
        --runLeft_;
        ++decoded_;
        last_ = static_cast<uint32_t>(at);
    }
    // The integer word at `at`, if it is digits after a '+' if any: taken, and true.
    // Up to 19 digits cannot wrap around; more go the long way.
    bool takePlainInteger(size_t at, uint32_t& value)
    {
        const char* const first = text_.data() + (text_[at] == '+' ? at + 1 : at);
        const char* const end = text_.data() + text_.size();
        uint64_t n = 0;
        const char* const stop = readDigits(first, end, n);
        if (stop == first || stop - first > 19 || n > UINT32_MAX || (stop != end && !text_chars::endsWord(*stop)))
            return false;
        tookTextNumber(at, static_cast<size_t>(stop - text_.data()));
        value = static_cast<uint32_t>(n);
        return true;
    }
    // An integer value and where it starts.
    std::pair<uint32_t, uint32_t> takeInteger(const char* what)
    {
        if (const uint32_t at = takeListItem(TokenKind::IntegerList); at != kNone)
            return {integerItem(doc_.stream, at), at};
        uint32_t n = 0;
        if (const size_t at = plainTextStart(); at != std::string_view::npos && takePlainInteger(at, n))
            return {n, static_cast<uint32_t>(at)};
        return takeIntegerTheLongWay(what);
    }
    std::pair<uint32_t, uint32_t> takeIntegerTheLongWay(const char* what);
    float numberTheLongWay(const char* what);
    [[noreturn]] void throwTooMany(const char* what, uint32_t n, size_t valuesPerItem, uint32_t at) const;
    [[noreturn]] void throwOutOfRange(const char* what, uint32_t i, uint32_t limit, uint32_t at) const;
    void startRun();
    bool fill();  // reads the next value into next_; false when the object has none left
    bool fillFromLexer();
    Value take(const char* what);
    uint32_t integerOf(const Value& value, const char* what) const;
    std::string problem(const char* what, const std::string& text) const;
    // releaseAsRead: gives back the items of the list being read that are used.
    void releaseUsedItems();

    const Document& doc_;
    const Node& node_;
    std::unique_ptr<Lexer> lexer_;
    std::string_view text_;  // the stream of a text file, read here without the lexer where it can be
    size_t pos_ = 0;         // text: where reading goes on
    uint64_t decoded_ = 0;   // values taken from the stream, added to valuesDecoded at the end
    uint32_t run_;           // the next run of values to read
    uint32_t runLeft_ = 0;   // values left in the current run
    size_t left_;            // values left in the object, beyond next_
    TokenKind listKind_ = TokenKind::End;
    uint32_t listNext_ = 0;  // offset of the next item of the list being read
    uint32_t listLeft_ = 0;
    uint32_t listBegin_ = 0;  // its first item
    bool releaseAsRead_ = false;
    uint32_t releasedTo_ = 0;  // where what releaseUsedItems gave back of it ends
    std::optional<Value> next_;
    uint32_t last_;  // where the last value taken started
};

}  // namespace xfile::detail

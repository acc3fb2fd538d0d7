// Reads the data values of one object in order, straight from the stream, with
// the checks every reader of a count, an index or a number needs. Every number
// it gives is finite: a value out of the range of a 32-bit float, a NaN or an
// infinity is an error that names the object, the value and the place.
#pragma once

#include "binary_lexer.h"
#include "decimal_float.h"
#include "document.h"
#include "number_word.h"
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
    [[gnu::always_inline]] uint32_t index(const char* what, uint32_t limit)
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
        // Digits with a '.' among them, as most floats are written, are read here;
        // any other word is parsed in full the long way.
        if (const size_t at = plainTextStart(); at != std::string_view::npos) {
            const NumberWord word = parseNumberWord<WordShape::Plain>(text_.data() + at, text_.data() + text_.size());
            // Where plainFloat cannot tell the float, the long way parses the word again.
            if (float f = 0; word.end && plainFloat<WordShape::Plain>(word, f)) {
                tookText(at, word.end);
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

    // The one step by which a value leaves the stream, whichever way it is
    // read: the object and the current run have one fewer left, one more
    // value counts as decoded, and `where` is where the last one started.
    void took(uint32_t where)
    {
        --left_;
        --runLeft_;
        ++decoded_;
        last_ = where;
    }
    // The same for `n` values at once, the last of them at `lastWhere`.
    void took(uint32_t lastWhere, uint32_t n)
    {
        left_ -= n;
        runLeft_ -= n;
        decoded_ += n;
        last_ = lastWhere;
    }
    // The text word from `at` to `end`, taken: reading goes on after it.
    void tookText(size_t at, const char* end)
    {
        pos_ = static_cast<size_t>(end - text_.data());
        took(static_cast<uint32_t>(at));
    }
    // The next `n` items of the binary list being read, taken at once; the offset of the first.
    uint32_t takeListItems(uint32_t n)
    {
        const uint32_t first = listNext_;
        const uint32_t itemBytes = listKind_ == TokenKind::IntegerList ? 4 : doc_.floatBytes;
        listNext_ += n * itemBytes;
        listLeft_ -= n;
        took(listNext_ - itemBytes, n);
        return first;
    }
    // The next item of the binary list being read, taken; its offset.
    uint32_t takeNextListItem()
    {
        const uint32_t at = listNext_;
        listNext_ += listKind_ == TokenKind::IntegerList ? 4 : doc_.floatBytes;
        --listLeft_;
        took(at);
        return at;
    }
    // The next value, where it is an item of the binary list being read, of `kind`
    // (IntegerList or FloatList): taken, and its offset given; otherwise kNone.
    uint32_t takeListItem(TokenKind kind)
    {
        if (next_ || listLeft_ == 0 || listKind_ != kind)
            return kNone;
        return takeNextListItem();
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
    // The word at `at` (where plainTextStart or nextTextNumber found one),
    // parsed, and taken where it is a number word.
    [[gnu::always_inline]] NumberWord takeTextWord(size_t at)
    {
        const NumberWord word = parseNumberWord(text_.data() + at, text_.data() + text_.size());
        if (word.end) {
            tookText(at, word.end);
        }
        return word;
    }
    // An integer value and where it starts.
    [[gnu::always_inline]] std::pair<uint32_t, uint32_t> takeInteger(const char* what)
    {
        if (const uint32_t at = takeListItem(TokenKind::IntegerList); at != kNone)
            return {integerItem(doc_.stream, at), at};
        // Digits alone, up to 19, as counts and indices are written, are taken
        // here; anything else is parsed in full the long way, and refused there.
        if (const size_t at = plainTextStart(); at != std::string_view::npos) {
            const NumberWord word = parseNumberWord<WordShape::Integer>(text_.data() + at, text_.data() + text_.size());
            if (word.end && word.mantissa <= UINT32_MAX) {
                tookText(at, word.end);
                return {static_cast<uint32_t>(word.mantissa), static_cast<uint32_t>(at)};
            }
        }
        return takeIntegerTheLongWay(what);
    }
    // The value of a number word, whose text starts at `begin` and which the
    // stream has at `where`: a non-negative integer below 2^32.
    uint32_t integerOf(const NumberWord& word, const char* begin, uint32_t where, const char* what) const
    {
        // A truncated mantissa, of 19 digits, is never below 2^32.
        if (word.integer && !word.negative && word.mantissa <= UINT32_MAX)
            return static_cast<uint32_t>(word.mantissa);
        throwNotAnInteger(std::string_view(begin, static_cast<size_t>(word.end - begin)), where, what);
    }
    // The float nearest to the number word from `begin` to `end`, which the
    // stream has at `where`, where plainFloat cannot tell it. The word is
    // parsed again here: passed on, the parsed word would be kept in memory
    // on the common way too.
    float floatOf(const char* begin, const char* end, uint32_t where, const char* what) const;
    std::pair<uint32_t, uint32_t> takeIntegerTheLongWay(const char* what);
    float numberTheLongWay(const char* what);
    [[noreturn]] void throwTooMany(const char* what, uint32_t n, size_t valuesPerItem, uint32_t at) const;
    [[noreturn]] void throwOutOfRange(const char* what, uint32_t i, uint32_t limit, uint32_t at) const;
    [[noreturn]] void throwNotAnInteger(std::string_view word, uint32_t where, const char* what) const;
    void startRun();
    bool fill();  // reads the next value into next_; false when the object has none left
    bool fillFromLexer();
    Value take(const char* what);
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
    uint32_t last_;  // where the last value read from the stream started
};

}  // namespace xfile::detail

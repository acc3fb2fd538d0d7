// Reads the data values of one object in order, straight from the stream, with
// the checks every reader of a count, an index or a number needs. Every number
// it gives is finite: a value out of the range of a 32-bit float, a NaN or an
// infinity is an error that names the object, the value and the place.
#pragma once

#include "document.h"
#include "parse_error.h"

#include <memory>
#include <optional>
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

    uint32_t integer(const char* what);
    // A count of items that take at least `valuesPerItem` values each: refused
    // when the rest of the object cannot hold them, before anyone allocates for it.
    uint32_t count(const char* what, size_t valuesPerItem);
    uint32_t index(const char* what, uint32_t limit);
    float number(const char* what);
    std::string string(const char* what);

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
    // The number at `at`, which ends at `end`, is taken.
    void tookTextNumber(size_t at, size_t end);
    // An integer value and where it starts.
    std::pair<uint32_t, uint32_t> takeInteger(const char* what);
    void startRun();
    bool fill();  // reads the next value into next_; false when the object has none left
    bool fillFromLexer();
    Value take(const char* what);
    uint32_t integerOf(const Value& value, const char* what) const;
    std::string problem(const char* what, const std::string& text) const;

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
    std::optional<Value> next_;
    uint32_t last_;  // where the last value taken started
};

}  // namespace xfile::detail

// Lexer of the binary token format: little-endian 16-bit token codes, some
// followed by a record (names, strings, integers, GUIDs, integer and float lists).
// A list comes out as one token that says where its items are and how many; a
// list whose declared length passes the end of the input is an error.
#pragma once

#include "token.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace xfile::detail {

class BinaryLexer final : public Lexer {
public:
    // `data` is the stream after the header; `floatBytes` is 4 or 8.
    BinaryLexer(std::span<const std::byte> data, unsigned floatBytes) : data_(data), floatBytes_(floatBytes) { }
    Token next() override;
    uint32_t where() const override { return static_cast<uint32_t>(pos_); }
    void seek(uint32_t offset) override { pos_ = offset; }

private:
    uint16_t readWord();
    uint32_t readDword();
    void need(size_t bytes, const char* what) const;

    std::span<const std::byte> data_;
    unsigned floatBytes_;
    size_t pos_ = 0;
};

inline uint32_t le32(const std::byte* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
        (static_cast<uint32_t>(b[3]) << 24);
}

// The items of a list token, which the lexer has checked to lie inside the data.
inline uint32_t integerItem(std::span<const std::byte> data, uint32_t offset)
{
    return le32(data.data() + offset);
}

inline double floatItem(std::span<const std::byte> data, uint32_t offset, unsigned floatBytes)
{
    if (floatBytes == 8) {
        const uint64_t bits = le32(data.data() + offset) | (uint64_t {le32(data.data() + offset + 4)} << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    const uint32_t bits = le32(data.data() + offset);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace xfile::detail

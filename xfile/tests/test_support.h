// Helpers of the xfile tests: reading snippets, vertex access, a writer of
// binary token streams and an MSZIP compressor for hand-made inputs.
#pragma once

#include <xfile/xfile.h>

#include <zlib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xfile::test {

inline std::filesystem::path corpus()
{
    return XFILE_TEST_DATA;
}

inline std::vector<std::byte> bytesOf(std::string_view text)
{
    const auto* p = reinterpret_cast<const std::byte*>(text.data());
    return {p, p + text.size()};
}

inline ReadResult readText(std::string_view body, const char* header = "xof 0303txt 0032\n")
{
    return readMemory(bytesOf(std::string(header) + std::string(body)), "snippet.x");
}

inline std::array<float, 3> position(const Mesh& mesh, uint32_t v)
{
    std::array<float, 3> p;
    std::memcpy(p.data(), mesh.vertices.data() + size_t {v} * mesh.layout.stride(), 12);
    return p;
}

inline std::array<float, 3> normal(const Mesh& mesh, uint32_t v)
{
    std::array<float, 3> n;
    std::memcpy(n.data(), mesh.vertices.data() + size_t {v} * mesh.layout.stride() + mesh.layout.normalOffset(), 12);
    return n;
}

// Little-endian binary token stream after a header of our choice.
class TokenWriter {
public:
    explicit TokenWriter(std::string_view header = "xof 0303bin 0032") { raw(header.data(), header.size()); }
    TokenWriter& word(uint16_t v) { return le(v, 2); }
    TokenWriter& dword(uint32_t v) { return le(v, 4); }
    TokenWriter& name(std::string_view s)
    {
        word(1).dword(static_cast<uint32_t>(s.size()));
        return raw(s.data(), s.size());
    }
    TokenWriter& string(std::string_view s)
    {
        word(2).dword(static_cast<uint32_t>(s.size()));
        raw(s.data(), s.size());
        return word(20);
    }
    TokenWriter& integer(uint32_t v) { return word(3).dword(v); }
    TokenWriter& integers(std::initializer_list<uint32_t> values)
    {
        word(6).dword(static_cast<uint32_t>(values.size()));
        for (uint32_t v : values)
            dword(v);
        return *this;
    }
    TokenWriter& floats(std::initializer_list<float> values)
    {
        word(7).dword(static_cast<uint32_t>(values.size()));
        for (float v : values) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            dword(bits);
        }
        return *this;
    }
    TokenWriter& doubles(std::initializer_list<double> values)
    {
        word(7).dword(static_cast<uint32_t>(values.size()));
        for (double v : values) {
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            le(bits, 8);
        }
        return *this;
    }
    TokenWriter& open(std::string_view type) { return name(type).word(10); }
    TokenWriter& close() { return word(11); }
    const std::vector<std::byte>& bytes() const { return data_; }

private:
    TokenWriter& le(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            data_.push_back(static_cast<std::byte>(v >> (8 * i)));
        return *this;
    }
    TokenWriter& raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const std::byte*>(p);
        data_.insert(data_.end(), b, b + n);
        return *this;
    }
    std::vector<std::byte> data_;
};

// MSZIP: the header with "bzip"/"tzip" and the uncompressed size, then blocks of
// at most `blockBytes`, each deflated (at zlib's `level`) with the previous block as dictionary.
inline std::vector<std::byte> compress(const std::vector<std::byte>& file, size_t blockBytes = 32768, int level = 9)
{
    std::vector<std::byte> out(file.begin(), file.begin() + 16);
    const bool binary = std::memcmp(file.data() + 8, "bin ", 4) == 0;
    std::memcpy(out.data() + 8, binary ? "bzip" : "tzip", 4);
    auto le = [&out](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<std::byte>(v >> (8 * i)));
    };
    le(static_cast<uint32_t>(file.size()), 4);
    for (size_t start = 16; start < file.size(); start += blockBytes) {
        const size_t length = std::min(blockBytes, file.size() - start);
        z_stream z {};
        if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflate");
        if (start > 16) {
            const size_t dict = std::min(blockBytes, start - 16);
            deflateSetDictionary(
                &z, reinterpret_cast<const Bytef*>(file.data() + start - dict), static_cast<uInt>(dict));
        }
        std::vector<unsigned char> packed(deflateBound(&z, static_cast<uLong>(length)) + 16);
        z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(file.data() + start));
        z.avail_in = static_cast<uInt>(length);
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        const int status = deflate(&z, Z_FINISH);
        const size_t packedBytes = packed.size() - z.avail_out;
        deflateEnd(&z);
        if (status != Z_STREAM_END)
            throw std::runtime_error("deflate");
        le(static_cast<uint32_t>(length), 2);
        le(static_cast<uint32_t>(packedBytes + 2), 2);
        out.push_back(std::byte {'C'});
        out.push_back(std::byte {'K'});
        for (size_t i = 0; i < packedBytes; ++i)
            out.push_back(static_cast<std::byte>(packed[i]));
    }
    return out;
}

}  // namespace xfile::test

#include "mszip.h"

#include "file_header.h"
#include "huge_pages.h"
#include "parse_error.h"

#include <zlib.h>

#include <string>

namespace xfile::detail {
namespace {

constexpr size_t kBlockBytes = 32768;

// Deflate codes each literal, match length and distance in at least one bit,
// and a match copies at most 258 bytes: no byte of deflate data inflates to
// more than 4 * 258 bytes. A block that claims more cannot be true.
constexpr size_t kMaxInflatedPerByte = 1032;

uint32_t readLe(std::span<const std::byte> data, size_t pos, size_t bytes)
{
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(data[pos + i]) << (8 * i);
    return value;
}

// A raw-deflate stream, ended on every path.
class Inflater {
public:
    Inflater()
    {
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK)
            throw ParseError(0, "cannot start the inflater");
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates one block into `out` (kBlockBytes + 1 bytes of room); returns the bytes produced.
    size_t block(std::span<const std::byte> in, std::span<const std::byte> dictionary, std::byte* out, size_t room,
        uint32_t where)
    {
        if (inflateReset(&stream_) != Z_OK)
            throw ParseError(where, "cannot reset the inflater");
        if (!dictionary.empty() &&
            inflateSetDictionary(&stream_, reinterpret_cast<const Bytef*>(dictionary.data()),
                static_cast<uInt>(dictionary.size())) != Z_OK) {
            throw ParseError(where, "cannot set the inflate dictionary");
        }
        stream_.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(in.data()));
        stream_.avail_in = static_cast<uInt>(in.size());
        stream_.next_out = reinterpret_cast<Bytef*>(out);
        stream_.avail_out = static_cast<uInt>(room);
        const int status = inflate(&stream_, Z_FINISH);
        if (status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK) {
            throw ParseError(
                where, std::string("corrupt compressed block: ") + (stream_.msg ? stream_.msg : "inflate error"));
        }
        return room - stream_.avail_out;
    }

private:
    z_stream stream_ {};
};

}  // namespace

std::vector<std::byte> inflateMszip(std::span<const std::byte> data)
{
    size_t pos = kHeaderBytes;
    if (data.size() - pos < 4)
        throw ParseError(static_cast<uint32_t>(pos), "compressed file has no size field");
    const uint32_t declared = readLe(data, pos, 4);
    if (declared < kHeaderBytes || declared > kMaxInflatedBytes) {
        throw ParseError(
            static_cast<uint32_t>(pos), "declared uncompressed size " + std::to_string(declared) + " is out of bounds");
    }
    const size_t expected = declared - kHeaderBytes;
    pos += 4;

    // The blocks' own sizes, summed before anything is inflated, so that the
    // output is allocated once at its size (a growing buffer would hold up to
    // twice that while it moves). Each block header is checked as it is read,
    // and what the blocks claim is held against what their bytes can inflate
    // to and against the declared size: the allocation never runs ahead of what
    // the input can fill.
    size_t total = 0;
    for (size_t at = pos; at < data.size();) {
        const auto where = static_cast<uint32_t>(at);
        if (data.size() - at < 6)
            throw ParseError(where, "truncated compressed block header");
        const uint32_t rawSize = readLe(data, at, 2);
        const uint32_t packedSize = readLe(data, at + 2, 2);
        at += 4;
        if (rawSize > kBlockBytes)
            throw ParseError(where, "compressed block larger than 32 KiB");
        if (packedSize < 2 || packedSize > data.size() - at)
            throw ParseError(where, "compressed block passes the end of the file");
        if (rawSize > expected - total)
            throw ParseError(where, "compressed data inflates beyond the declared size");
        if (rawSize > (packedSize - 2) * kMaxInflatedPerByte) {
            throw ParseError(where,
                "compressed block of " + std::to_string(packedSize - 2) + " bytes cannot inflate to " +
                    std::to_string(rawSize));
        }
        total += rawSize;
        at += packedSize;
    }
    // Known before a byte is inflated: refused here, the output is never allocated.
    if (total != expected) {
        throw ParseError(static_cast<uint32_t>(data.size()),
            "compressed data inflates to " + std::to_string(total) + " bytes, the header declares " +
                std::to_string(expected));
    }

    Inflater inflater;
    std::vector<std::byte> out;
    reserveFilled(out, total);
    std::vector<std::byte> block(kBlockBytes + 1);
    size_t previousStart = 0;  // the last block's output is the next block's dictionary
    while (pos < data.size()) {
        const auto where = static_cast<uint32_t>(pos);
        if (data.size() - pos < 6)
            throw ParseError(where, "truncated compressed block header");
        const uint32_t rawSize = readLe(data, pos, 2);
        const uint32_t packedSize = readLe(data, pos + 2, 2);
        pos += 4;
        if (rawSize > kBlockBytes)
            throw ParseError(where, "compressed block larger than 32 KiB");
        if (packedSize < 2 || packedSize > data.size() - pos) {
            throw ParseError(where, "compressed block passes the end of the file");
        }
        if (data[pos] != std::byte {'C'} || data[pos + 1] != std::byte {'K'}) {
            throw ParseError(static_cast<uint32_t>(pos), "compressed block does not start with \"CK\"");
        }
        if (rawSize > expected - out.size()) {
            throw ParseError(where, "compressed data inflates beyond the declared size");
        }
        const auto dictionary = std::span<const std::byte>(out).subspan(previousStart);
        const size_t produced =
            inflater.block(data.subspan(pos + 2, packedSize - 2), dictionary, block.data(), block.size(), where);
        if (produced != rawSize) {
            throw ParseError(where,
                "compressed block inflates to " + std::to_string(produced) + " bytes, not " + std::to_string(rawSize));
        }
        previousStart = out.size();
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(produced));
        pos += packedSize;
    }
    if (out.size() != expected) {
        throw ParseError(static_cast<uint32_t>(pos),
            "compressed data inflates to " + std::to_string(out.size()) + " bytes, the header declares " +
                std::to_string(expected));
    }
    return out;
}

}  // namespace xfile::detail

// MSZIP decompression of "tzip"/"bzip" files. After the header come a 32-bit
// size of the whole uncompressed file (header included), then blocks of:
// 16-bit uncompressed size, 16-bit compressed size, "CK", raw deflate data that
// uses the previous block's output as its dictionary. Each block inflates to at
// most 32 KiB.
#pragma once

#include <xfile/xfile.h>

#include <cstddef>
#include <span>
#include <vector>

namespace xfile::detail {

// The largest uncompressed file accepted (header included).
inline constexpr size_t kMaxInflatedBytes = static_cast<size_t>(kMaxFileBytes);

// `data` is the whole file. Returns the stream after the header; throws
// ParseError with the byte offset in the compressed file.
std::vector<std::byte> inflateMszip(std::span<const std::byte> data);

}  // namespace xfile::detail

// The bytes of a file that a renderer loads (a mesh, a texture): read through
// the .x reader's read of a stranger's file, so a FIFO, a device or a folder is
// refused at once instead of blocking, and a file above the cap is not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::uintmax_t kMaxLoadBytes = std::uintmax_t {64} << 20;

// Throws Failure "<operation>: cannot read "<path>": <reason>".
std::vector<std::byte> ReadFileToLoad(const std::string& path, const char* operation);

}  // namespace platform

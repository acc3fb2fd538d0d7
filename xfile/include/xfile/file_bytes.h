// Reading a file that came from a stranger: only a regular file is read, the
// open never blocks (a FIFO, a device or a folder is refused, not waited on),
// and a file larger than the caller's cap is refused before its bytes are
// read. The viewer, keyframe-gen and keyframe-check read every mesh, texture
// and glTF file through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace xfile {

// Reads the whole of `path` into `bytes`. Empty string on success; else what
// is wrong, without the file's name ("not a regular file", "larger than
// 64 MiB", "cannot open: No such file or directory", ...), and `bytes` is
// empty. A file that grows past `maxBytes` while it is read is refused too.
std::string readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::vector<std::byte>& bytes);

// "64 MiB", "256 KiB", "100 bytes": a size cap as messages give it.
std::string sizeText(std::uintmax_t bytes);

}  // namespace xfile

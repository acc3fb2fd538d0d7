// The bytes of a file that a renderer loads (a mesh, a texture): read through
// the .x reader's read of a stranger's file, so a FIFO, a device or a folder is
// refused at once instead of blocking, and a file above the cap is not read; a
// texture that a mesh names, beneath the mesh's folder.
#pragma once

#include <xfile/xfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Textures and the other files a renderer or the viewer loads.
inline constexpr std::uintmax_t kMaxLoadBytes = std::uintmax_t {64} << 20;
// Meshes: as large as the .x reader reads.
inline constexpr std::uintmax_t kMaxMeshLoadBytes = xfile::kMaxFileBytes;

// Throws Failure "<operation>: cannot read "<path>": <reason>".
std::vector<std::byte> ReadFileToLoad(
    const std::string& path, const char* operation, std::uintmax_t maxBytes = kMaxLoadBytes);

// The file `name` beneath `folder` (xfile/file_beneath.h: through no symbolic
// link, nothing outside the folder). Throws Failure "<operation>: cannot read
// "<folder><name>": <reason>".
std::vector<std::byte> ReadFileBeneathToLoad(
    const std::string& folder, const std::string& name, const char* operation, std::uintmax_t maxBytes = kMaxLoadBytes);

}  // namespace platform

// Files held in memory in place of files on disk: a graphics system whose
// utility object loads a mesh or texture of a path it holds through the
// memory variants (LoadMeshFromXInMemory, CreateTextureFromFileInMemoryEx),
// and every other path, and everything else, as the system it wraps does.
#pragma once

#include "platform/graphics.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shell {

// The bytes of each file, by its full path.
using MemoryFiles = std::map<std::string, std::vector<std::byte>>;

// `inner` must outlive the system made here; the files are shared with every utility object it makes.
std::unique_ptr<platform::GraphicsSystem> WithMemoryFiles(platform::GraphicsSystem& inner, MemoryFiles files);

}  // namespace shell

// Files held in memory in place of files on disk: a graphics system whose
// utility object loads a mesh or texture of a path that the files have through
// the memory variants (LoadMeshFromXInMemory, CreateTextureFromFileInMemoryEx),
// and every other path, and everything else, as the system it wraps does.
// The files may be made when they are read (a glTF file's key frames, one
// pose at a time): their bytes are dropped as soon as the load is done.
#pragma once

#include "platform/graphics.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shell {

class MemoryFiles {
public:
    virtual ~MemoryFiles() = default;
    // Whether `path` (in full) is one of these files.
    virtual bool Has(const std::string& path) const = 0;
    // The bytes of a file that Has; throws platform::Failure when they cannot be made.
    virtual std::vector<std::byte> Read(const std::string& path) = 0;
};

// Files whose bytes are all held, by their full path.
class HeldFiles final : public MemoryFiles {
public:
    std::map<std::string, std::vector<std::byte>> files;

    bool Has(const std::string& path) const override { return files.count(path) != 0; }
    std::vector<std::byte> Read(const std::string& path) override { return files.at(path); }
};

// `inner` must outlive the system made here; the files are shared with every utility object it makes.
std::unique_ptr<platform::GraphicsSystem> WithMemoryFiles(
    platform::GraphicsSystem& inner, std::shared_ptr<MemoryFiles> files);

}  // namespace shell

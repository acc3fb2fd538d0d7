// One file that the import or export makes, as bytes: where it goes is the caller's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace keyframes::gltf {

struct OutputFile {
    std::string name;  // a plain file name, no folders
    std::vector<std::byte> bytes;
};

}  // namespace keyframes::gltf

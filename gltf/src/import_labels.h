// How the import's messages and notes name the parts of a glTF file:
// `mesh 2 ("Bird")`, the name escaped (message_text.h), and short numbers.
#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <string>

namespace keyframes::gltf {

// `kind` and `index`, then the name in quotes when it has one.
std::string itemLabel(const char* kind, size_t index, const std::string& name);
std::string meshLabel(const tinygltf::Model& model, int mesh);
std::string animationLabel(const tinygltf::Model& model, int animation);

// `value` to four significant digits.
std::string shortNumber(double value);

}  // namespace keyframes::gltf

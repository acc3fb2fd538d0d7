// Reading a glTF accessor's elements with every offset, stride, count and
// index checked against the buffers that the file holds, and every read
// charged to the import's budget (4 bytes for each component, as it is held).
#pragma once

#include <gltf/import_budget.h>

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace keyframes::gltf {

class AccessorReader {
public:
    AccessorReader(const tinygltf::Model& model, ImportBudget& budget);

    // Reads accessor `index` as `width` floats per element into `out`; its
    // type must have exactly `width` components. Float components are taken
    // as they are; integer components only when `allowNormalized` and the
    // accessor is normalised, converted to 0..1 or -1..1 as glTF defines.
    // Sparse accessors are applied. Returns an empty string, else what is
    // wrong, starting "accessor N"; throws ImportError when over budget.
    std::string floats(int index, int width, bool allowNormalized, std::vector<float>& out);

    // Reads an index accessor (unsigned byte, short or int scalars).
    std::string indices(int index, std::vector<uint32_t>& out);

    // The bytes of buffer view `view`, checked against its buffer. Empty
    // string on success, else what is wrong.
    std::string viewBytes(int view, std::span<const unsigned char>& out) const;

private:
    const tinygltf::Model& model_;
    ImportBudget& budget_;
    std::size_t bufferBytes_ = 0;  // of all buffers together
};

}  // namespace keyframes::gltf

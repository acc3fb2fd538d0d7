// The import's third step: the chosen mesh's primitives merged into one
// key-frame mesh. Primitives that name the same accessors share their
// vertices (a block); every triangle is numbered in the merged mesh. The
// vertices stay as the accessors hold them, with each block's morph targets
// beside them; each pose is worked out from them when it is built.
#pragma once

#include "accessor_data.h"
#include "frame.h"
#include <gltf/import_budget.h>

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace keyframes::gltf {

// Vertices that primitives share when they name the same accessors.
struct VertexBlock {
    std::vector<int> key;  // POSITION, NORMAL, then POSITION and NORMAL of each target (-1: none)
    size_t first = 0;      // index of its first vertex in the merged mesh
    size_t count = 0;
    const std::vector<float>* positions = nullptr;  // 3 per vertex
    const std::vector<float>* normals = nullptr;    // 3 per vertex; none when absent
    // Per target, 3 per vertex, or none; the targets with data, in order.
    std::vector<const std::vector<float>*> targetPositions, targetNormals;
    std::vector<size_t> movingPositions, movingNormals;
};

// Accessors as floats, each read once however many blocks and targets name it.
class FloatArrays {
public:
    explicit FloatArrays(AccessorReader& reader) : reader_(reader) { }
    // The accessor's VEC3 elements; throws ImportError with `failure` and
    // what is wrong when they cannot be read.
    const std::vector<float>& vec3s(int index, bool allowNormalized, const std::string& failure);

private:
    AccessorReader& reader_;
    std::unordered_map<std::uint64_t, std::vector<float>> arrays_;  // its elements never move
};

struct MeshGeometry {
    explicit MeshGeometry(AccessorReader& reader) : arrays(std::make_unique<FloatArrays>(reader)) { }
    std::unique_ptr<FloatArrays> arrays;  // what the blocks point into
    std::vector<VertexBlock> blocks;
    size_t vertexCount = 0;
    size_t targetCount = 0;
    std::vector<std::array<uint32_t, 3>> triangles;  // glTF index order
    std::vector<uint32_t> triangleMaterials;         // into `materials`
    std::vector<int> materials;                      // glTF material index, -1 for the default
    bool someWithoutNormals() const
    {
        return std::any_of(blocks.begin(), blocks.end(), [](const VertexBlock& b) { return !b.normals; });
    }
};

// Mesh `meshIndex` merged; throws ImportError when its primitives cannot be
// merged (unlike morph targets, points or lines, accessors that do not fit).
MeshGeometry gatherGeometry(const tinygltf::Model& model, AccessorReader& reader, ImportBudget& budget, int meshIndex);

// Vertex `v` of `block` under a pose's weights: the base plus each target,
// in target order, a weight of 0 too (it turns a -0 into 0, as it always
// did). Both passes over the poses take their positions from here, so they
// agree to the bit.
inline Vec3d posedPosition(const VertexBlock& block, size_t v, const std::vector<double>& weights)
{
    Vec3d p {};
    for (size_t k = 0; k < 3; ++k) {
        p[k] = (*block.positions)[v * 3 + k];
        for (const size_t t : block.movingPositions)
            p[k] += weights[t] * (*block.targetPositions[t])[v * 3 + k];
    }
    return p;
}

inline Vec3d posedNormal(const VertexBlock& block, size_t v, const std::vector<double>& weights)
{
    Vec3d n {};
    for (size_t k = 0; k < 3; ++k) {
        n[k] = (*block.normals)[v * 3 + k];
        for (const size_t t : block.movingNormals)
            n[k] += weights[t] * (*block.targetNormals[t])[v * 3 + k];
    }
    return n;
}

}  // namespace keyframes::gltf

#include "import_geometry.h"

#include "import_costs.h"
#include "import_labels.h"

#include <limits>
#include <map>

namespace keyframes::gltf {
namespace {

int attribute(const std::map<std::string, int>& attributes, const char* name)
{
    const auto it = attributes.find(name);
    return it == attributes.end() ? -1 : it->second;
}

// The block's accessors, read; `where` begins each failure.
void readBlock(FloatArrays& arrays, VertexBlock& block, const std::string& where)
{
    block.positions = &arrays.vec3s(block.key[0], false, where + "POSITION: ");
    block.count = block.positions->size() / 3;
    auto checkCount = [&](const std::vector<float>& values, const std::string& what) {
        if (values.size() != block.positions->size())
            fail(where + what + " has " + std::to_string(values.size() / 3) + " elements for " +
                std::to_string(block.count) + " vertices");
    };
    if (block.key[1] >= 0) {
        block.normals = &arrays.vec3s(block.key[1], false, where + "NORMAL: ");
        checkCount(*block.normals, "NORMAL");
    }
    const size_t targets = (block.key.size() - 2) / 2;
    block.targetPositions.assign(targets, nullptr);
    block.targetNormals.assign(targets, nullptr);
    for (size_t t = 0; t < targets; ++t) {
        const std::string target = "morph target " + std::to_string(t) + " ";
        const int position = block.key[2 + 2 * t], normal = block.key[3 + 2 * t];
        if (position >= 0) {
            block.targetPositions[t] = &arrays.vec3s(position, true, where + target + "POSITION: ");
            checkCount(*block.targetPositions[t], target + "POSITION");
            block.movingPositions.push_back(t);
        }
        if (normal >= 0 && block.normals) {
            block.targetNormals[t] = &arrays.vec3s(normal, true, where + target + "NORMAL: ");
            checkCount(*block.targetNormals[t], target + "NORMAL");
            block.movingNormals.push_back(t);
        }
    }
}

// The primitive's vertex numbers: its indices, or one per vertex.
std::vector<uint32_t> primitiveIndices(AccessorReader& reader, ImportBudget& budget,
    const tinygltf::Primitive& primitive, size_t vertexCount, const std::string& where)
{
    std::vector<uint32_t> indices;
    if (primitive.indices >= 0) {
        if (std::string problem = reader.indices(primitive.indices, indices); !problem.empty())
            fail(where + "indices: " + problem);
        for (const uint32_t i : indices)
            if (i >= vertexCount)
                fail(
                    where + "index " + std::to_string(i) + " is past its " + std::to_string(vertexCount) + " vertices");
        return indices;
    }
    budget.spend(vertexCount, sizeof(uint32_t), "the indices of a primitive without them");
    indices.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i)
        indices[i] = static_cast<uint32_t>(i);
    return indices;
}

// The primitive's triangles in its own vertex numbers, as glTF's modes define them.
std::vector<std::array<uint32_t, 3>> primitiveTriangles(AccessorReader& reader, ImportBudget& budget,
    const tinygltf::Primitive& primitive, size_t vertexCount, const std::string& where)
{
    const std::vector<uint32_t> indices = primitiveIndices(reader, budget, primitive, vertexCount, where);
    const size_t n = indices.size();
    if (n >= 3)
        budget.spend(n - 2, kTriangleBytes + sizeof(uint32_t), "the triangles");
    std::vector<std::array<uint32_t, 3>> out;
    switch (primitive.mode) {
    case TINYGLTF_MODE_TRIANGLES:
        if (n % 3 != 0)
            fail(where + std::to_string(n) + " indices are not a whole number of triangles");
        for (size_t i = 0; i + 2 < n; i += 3)
            out.push_back({indices[i], indices[i + 1], indices[i + 2]});
        break;
    case TINYGLTF_MODE_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < n; ++i)
            out.push_back(i % 2 == 0 ? std::array {indices[i], indices[i + 1], indices[i + 2]}
                                     : std::array {indices[i + 1], indices[i], indices[i + 2]});
        break;
    case TINYGLTF_MODE_TRIANGLE_FAN:
        for (size_t i = 0; i + 2 < n; ++i)
            out.push_back({indices[i + 1], indices[i + 2], indices[0]});
        break;
    case TINYGLTF_MODE_POINTS:
        fail(where + "draws points");
    default:
        fail(where + "draws lines");
    }
    return out;
}

struct KeyHash {
    size_t operator()(const std::vector<int>& key) const
    {
        size_t hash = key.size();
        for (const int i : key)
            hash = hash * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(i));
        return hash;
    }
};

// The primitive's checks before its vertices are read.
void checkPrimitive(const tinygltf::Primitive& primitive, size_t targetCount, const std::string& where)
{
    if (primitive.targets.size() != targetCount)
        fail(where + "has " + std::to_string(primitive.targets.size()) + " morph targets but primitive 0 has " +
            std::to_string(targetCount) + ": the primitives cannot be merged into one key-frame mesh");
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
        primitive.mode != TINYGLTF_MODE_TRIANGLE_FAN)
        fail(where + (primitive.mode == TINYGLTF_MODE_POINTS ? "draws points" : "draws lines") +
            ": only triangles can be merged into the key-frame mesh");
}

// POSITION, NORMAL, then POSITION and NORMAL of each target: the accessors of a block.
std::vector<int> blockKey(const tinygltf::Primitive& primitive, const std::string& where)
{
    std::vector<int> key {attribute(primitive.attributes, "POSITION"), attribute(primitive.attributes, "NORMAL")};
    if (key[0] < 0)
        fail(where + "has no POSITION");
    for (const auto& target : primitive.targets) {
        key.push_back(attribute(target, "POSITION"));
        key.push_back(attribute(target, "NORMAL"));
    }
    return key;
}

}  // namespace

const std::vector<float>& FloatArrays::vec3s(int index, bool allowNormalized, const std::string& failure)
{
    const auto key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(index)) << 1) | allowNormalized;
    if (auto found = arrays_.find(key); found != arrays_.end())
        return found->second;
    std::vector<float> values;
    if (std::string problem = reader_.floats(index, 3, allowNormalized, values); !problem.empty())
        fail(failure + problem);
    return arrays_.emplace(key, std::move(values)).first->second;
}

MeshGeometry gatherGeometry(const tinygltf::Model& model, AccessorReader& reader, ImportBudget& budget, int meshIndex)
{
    const tinygltf::Mesh& mesh = model.meshes[static_cast<size_t>(meshIndex)];
    const std::string name = meshLabel(model, meshIndex);
    MeshGeometry geometry(reader);
    geometry.targetCount = mesh.primitives.front().targets.size();
    std::unordered_map<std::vector<int>, size_t, KeyHash> blockOf;
    std::unordered_map<int, uint32_t> materialOf;
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
        const tinygltf::Primitive& primitive = mesh.primitives[p];
        const std::string where = name + " primitive " + std::to_string(p) + ": ";
        checkPrimitive(primitive, geometry.targetCount, where);
        budget.spend(2 + 2 * primitive.targets.size(), kKeyBytes, "the merge of the primitives");
        std::vector<int> key = blockKey(primitive, where);
        auto found = blockOf.find(key);
        if (found == blockOf.end()) {
            VertexBlock fresh;
            fresh.key = key;
            fresh.first = geometry.vertexCount;
            readBlock(*geometry.arrays, fresh, where);
            geometry.vertexCount += fresh.count;
            if (geometry.vertexCount > std::numeric_limits<uint32_t>::max())
                fail(where + "the mesh has more vertices than a key frame can hold");
            geometry.blocks.push_back(std::move(fresh));
            found = blockOf.emplace(std::move(key), geometry.blocks.size() - 1).first;
        }
        const VertexBlock& block = geometry.blocks[found->second];
        const std::vector<std::array<uint32_t, 3>> triangles =
            primitiveTriangles(reader, budget, primitive, block.count, where);
        if (primitive.material >= 0 && static_cast<size_t>(primitive.material) >= model.materials.size())
            fail(where + "uses material " + std::to_string(primitive.material) + ", which does not exist");
        auto material = materialOf.find(primitive.material);
        if (material == materialOf.end()) {
            material = materialOf.emplace(primitive.material, static_cast<uint32_t>(geometry.materials.size())).first;
            geometry.materials.push_back(primitive.material);
        }
        for (auto t : triangles) {
            for (auto& i : t)
                i += static_cast<uint32_t>(block.first);
            geometry.triangles.push_back(t);
            geometry.triangleMaterials.push_back(material->second);
        }
    }
    if (geometry.triangles.empty())
        fail(name + " has no triangles");
    return geometry;
}

}  // namespace keyframes::gltf

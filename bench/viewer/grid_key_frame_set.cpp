#include "grid_key_frame_set.h"

#include "test_models.h"
#include <gltf/gltf_import.h>
#include <keyset/files.h>
#include <xfile/xfile.h>

#include <tiny_gltf.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace bench_viewer {

namespace {

namespace testing = keyframes::gltf::testing;

int AddVec3s(tinygltf::Model& model, const std::vector<float>& values)
{
    return testing::addFloats(model, values, TINYGLTF_TYPE_VEC3);
}

// side x side vertices in the unit square, indexed (32-bit), two triangles a
// quad; the target lifts the grid into one sine wave across it and tilts the
// normals with it, so that every pose differs from its neighbours.
tinygltf::Model RippledGrid(std::size_t side)
{
    std::vector<float> positions, normals, targetPositions, targetNormals;
    for (std::size_t j = 0; j < side; ++j)
        for (std::size_t i = 0; i < side; ++i) {
            const float x = static_cast<float>(i) / static_cast<float>(side - 1);
            const float z = static_cast<float>(j) / static_cast<float>(side - 1);
            positions.insert(positions.end(), {x, 0, z});
            normals.insert(normals.end(), {0, 1, 0});
            targetPositions.insert(targetPositions.end(), {0, 0.1f * std::sin(6.283f * (x + z)), 0});
            targetNormals.insert(targetNormals.end(), {-0.3f * std::cos(6.283f * (x + z)), 0, 0});
        }
    std::vector<uint32_t> indices;
    for (std::size_t j = 0; j + 1 < side; ++j)
        for (std::size_t i = 0; i + 1 < side; ++i) {
            const auto a = static_cast<uint32_t>(j * side + i), b = a + 1, c = a + static_cast<uint32_t>(side),
                       d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    tinygltf::Model model;
    model.asset.version = "2.0";
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.attributes["POSITION"] = AddVec3s(model, positions);
    primitive.attributes["NORMAL"] = AddVec3s(model, normals);
    primitive.targets.push_back(
        {{"POSITION", AddVec3s(model, targetPositions)}, {"NORMAL", AddVec3s(model, targetNormals)}});
    primitive.indices = testing::addAccessor(model, indices.data(), indices.size(), TINYGLTF_TYPE_SCALAR,
        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, indices.size() * sizeof(uint32_t));
    testing::addMeshOnNode(model, primitive);
    testing::addWeightAnimation(model);
    return model;
}

std::filesystem::path NewFolder(const std::filesystem::path& parent)
{
    std::string pattern = (parent / "bench-viewer-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder in " + parent.string());
    return std::filesystem::absolute(pattern);
}

// The import's poses written into `folder` as the set's binary .x files.
void ImportInto(const std::filesystem::path& glb, const std::filesystem::path& folder)
{
    keyframes::gltf::ImportOptions options;
    options.program = "bench_viewer";
    keyframes::gltf::ImportSink sink;
    sink.pose = [&](int keyFrame, const xfile::SourceMesh& pose) {
        return xfile::writeFile(folder / keyset::fileName(keyFrame), pose, xfile::Format::Binary);
    };
    sink.texture = [](keyframes::gltf::OutputFile) -> std::string { return "the grid has no textures"; };
    std::vector<std::string> notes;
    if (const std::string problem = keyframes::gltf::importGltf(glb, options, sink, notes); !problem.empty())
        throw std::runtime_error(problem);
}

}  // namespace

std::size_t GridSide(std::size_t vertices)
{
    const auto side = static_cast<std::size_t>(std::llround(std::sqrt(static_cast<double>(vertices))));
    return side < 2 ? 2 : side;
}

GridKeyFrameSet::GridKeyFrameSet(std::size_t vertices, const std::filesystem::path& parent) : folder_(NewFolder(parent))
{
    const std::size_t side = GridSide(vertices);
    gridVertices_ = side * side;
    try {
        // The .glb goes once its poses are out: only the set stays while the viewer runs.
        const std::filesystem::path glb = folder_ / "grid.glb";
        testing::writeGlb(RippledGrid(side), glb);
        ImportInto(glb, folder_);
        std::filesystem::remove(glb);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
}

GridKeyFrameSet::~GridKeyFrameSet()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string GridKeyFrameSet::folder() const
{
    return folder_.string();
}

bool MemoryHolds(std::size_t bytes, std::string& why)
{
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        unsigned long long kib = 0;
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kib) != 1)
            continue;
        const std::uint64_t available = std::uint64_t {kib} * 1024;
        if (available >= bytes)
            return true;
        why = "needs about " + std::to_string(bytes >> 20) + " MiB, " + std::to_string(available >> 20) +
            " MiB available";
        return false;
    }
    why = "cannot read MemAvailable in /proc/meminfo";
    return false;
}

}  // namespace bench_viewer

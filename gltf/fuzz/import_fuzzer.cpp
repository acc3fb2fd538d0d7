// libFuzzer target: the glTF import on any bytes must return (no crash, no
// exception, within the budget's time and memory), with one message of one
// line that names the input when it refuses it, notes of one line each, and
// a set the viewer can play when it takes it: 13 poses of the same vertices
// and triangles, every index in range, every value finite, normals of our
// gull's length. The files its URIs name are looked for in a folder that does
// not exist, so nothing outside the input is read.
#include <gltf/gltf_import.h>
#include <gltf/keyframe_times.h>
#include <keyset/normal_length.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    keyframes::gltf::ImportedSet set;
    const std::string problem = keyframes::gltf::importGltfBytes(
        {reinterpret_cast<const std::byte*>(data), size}, "fuzz.glb", "/nonexistent-keyframe-fuzz", {}, set);
    for (const std::string& note : set.notes)
        if (note.find('\n') != std::string::npos)
            std::abort();
    if (!problem.empty()) {
        if (!set.poses.empty() || !set.textures.empty() || problem.rfind("fuzz.glb: ", 0) != 0 ||
            problem.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    if (set.poses.size() != static_cast<size_t>(keyset::kFileCount))
        std::abort();
    const xfile::SourceMesh& first = set.poses.front();
    for (const xfile::SourceMesh& pose : set.poses) {
        if (pose.positions.size() != first.positions.size() || pose.normals.size() != pose.positions.size() ||
            pose.triangles != first.triangles || pose.triangleMaterials.size() != pose.triangles.size())
            std::abort();
        for (const auto& t : pose.triangles)
            for (const uint32_t i : t)
                if (i >= pose.positions.size())
                    std::abort();
        for (const uint32_t m : pose.triangleMaterials)
            if (m >= pose.materials.size())
                std::abort();
        for (size_t v = 0; v < pose.positions.size(); ++v) {
            double length = 0;
            for (size_t k = 0; k < 3; ++k) {
                if (!std::isfinite(pose.positions[v][k]))
                    std::abort();
                length += double(pose.normals[v][k]) * pose.normals[v][k];
            }
            if (std::abs(std::sqrt(length) - keyset::kNormalLength) > 1e-4)
                std::abort();
        }
    }
    return 0;
}

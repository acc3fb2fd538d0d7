#include "gltf/import_pose.h"

#include "gltf/import_costs.h"
#include "gltf/reference_size.h"
#include "model/gull_model.h"
#include "model/smooth_normals.h"
#include <keyset/files.h>

#include <cmath>
#include <string>

namespace keyframes::gltf {
namespace {

// The vertex's normal in the viewer's frame, as long as our gull's (the
// viewer lights normals as long as they are).
std::array<float, 3> viewerNormal(const Vec3d& gltfNormal, const NormalTransform& turn)
{
    const Vec3d normal = gltfToViewer(transformNormal(turn, gltfNormal));
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    const double factor = kNormalLength / length;
    if (length > 0 && std::isfinite(length))
        return {static_cast<float>(normal[0] * factor), static_cast<float>(normal[1] * factor),
            static_cast<float>(normal[2] * factor)};
    return {0, 0, kNormalLength};
}

// Vertices that came without normals get smooth ones from the pose's faces.
void addSmoothNormals(const MeshGeometry& geometry, xfile::SourceMesh& mesh)
{
    const auto smooth = smoothNormals(mesh.positions, mesh.triangles);
    for (const VertexBlock& block : geometry.blocks)
        if (!block.normals)
            for (size_t v = block.first; v < block.first + block.count; ++v)
                for (size_t k = 0; k < 3; ++k)
                    mesh.normals[v][k] = smooth[v][k] * kNormalLength;
}

}  // namespace

void chargePoses(const MeshGeometry& geometry, ImportBudget& budget)
{
    const std::string what = "the " + std::to_string(keyset::kFileCount) + " poses of " +
        std::to_string(geometry.vertexCount) + " vertices and " + std::to_string(geometry.targetCount) +
        " morph target(s)";
    for (int f = 0; f < keyset::kFileCount; ++f) {
        for (const VertexBlock& block : geometry.blocks) {
            const std::uint64_t positions = block.movingPositions.size(), normals = block.movingNormals.size();
            budget.spend(block.count, kBoxVertexBytes + kTargetBytes * positions, what);
            budget.spend(block.count, kPoseVertexBytes + kTargetBytes * (positions + normals), what);
        }
        budget.spend(geometry.triangles.size(), kTriangleBytes, what);
        if (geometry.someWithoutNormals())
            budget.spend(geometry.vertexCount, kSmoothNormalBytes, what);
    }
}

xfile::SourceMesh buildPose(const PoseParts& parts, const std::vector<double>& weights)
{
    const MeshGeometry& geometry = parts.geometry;
    const ReferenceBox& reference = gullReferenceBox();
    const NormalTransform turn = normalTransform(parts.world);
    xfile::SourceMesh mesh;
    mesh.positions.resize(geometry.vertexCount);
    mesh.normals.resize(geometry.vertexCount);
    for (const VertexBlock& block : geometry.blocks) {
        for (size_t v = 0; v < block.count; ++v) {
            const Vec3d p = gltfToViewer(transformPoint(parts.world, posedPosition(block, v, weights)));
            auto& position = mesh.positions[block.first + v];
            for (size_t k = 0; k < 3; ++k)
                position[k] = static_cast<float>((p[k] - parts.fit.from[k]) * parts.fit.scale + reference.centre[k]);
            if (block.normals)
                mesh.normals[block.first + v] = viewerNormal(posedNormal(block, v, weights), turn);
        }
    }
    mesh.triangles = parts.triangles;
    if (geometry.someWithoutNormals())
        addSmoothNormals(geometry, mesh);
    mesh.triangleMaterials = geometry.triangleMaterials;
    mesh.materials = parts.materials;
    return mesh;
}

}  // namespace keyframes::gltf

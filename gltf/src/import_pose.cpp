#include "import_pose.h"

#include "import_costs.h"
#include "import_labels.h"
#include <gltf/reference_size.h>
#include <keyset/files.h>
#include <keyset/key_frame_steps.h>
#include <keyset/normal_length.h>
#include <keyset/smooth_normals.h>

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
    const double factor = keyset::kNormalLength / length;
    if (length > 0 && std::isfinite(length))
        return {static_cast<float>(normal[0] * factor), static_cast<float>(normal[1] * factor),
            static_cast<float>(normal[2] * factor)};
    return {0, 0, keyset::kNormalLength};
}

// Vertex `v` of `block` under `weights`, where the fit puts it: one place for both passes that make positions.
std::array<float, 3> fittedPosition(
    const PoseParts& parts, const VertexBlock& block, size_t v, const std::vector<double>& weights)
{
    return fittedPoint(parts.fit, gltfToViewer(transformPoint(parts.world, posedPosition(block, v, weights))));
}

void fittedPositions(const PoseParts& parts, const std::vector<double>& weights, std::vector<Position>& out)
{
    out.resize(parts.geometry.vertexCount);
    for (const VertexBlock& block : parts.geometry.blocks)
        for (size_t v = 0; v < block.count; ++v)
            out[block.first + v] = fittedPosition(parts, block, v, weights);
}

// Vertices that came without normals get smooth ones from the pose's faces.
void addSmoothNormals(const MeshGeometry& geometry, xfile::SourceMesh& mesh)
{
    const auto smooth = smoothNormals(mesh.positions, mesh.triangles);
    for (const VertexBlock& block : geometry.blocks)
        if (!block.normals)
            for (size_t v = block.first; v < block.first + block.count; ++v)
                for (size_t k = 0; k < 3; ++k)
                    mesh.normals[v][k] = smooth[v][k] * keyset::kNormalLength;
}

}  // namespace

void chargePoses(const MeshGeometry& geometry, std::size_t poseCount, ImportBudget& budget)
{
    const std::string what = "the " + std::to_string(poseCount) + " poses of " + std::to_string(geometry.vertexCount) +
        " vertices and " + std::to_string(geometry.targetCount) + " morph target(s)";
    for (std::size_t f = 0; f < poseCount; ++f) {
        for (const VertexBlock& block : geometry.blocks) {
            const std::uint64_t positions = block.movingPositions.size(), normals = block.movingNormals.size();
            budget.spend(block.count, kBoxVertexBytes + kTargetBytes * positions, what);
            budget.spend(block.count, kCheckVertexBytes + kTargetBytes * positions, what);
            budget.spend(block.count, kPoseVertexBytes + kTargetBytes * (positions + normals), what);
        }
        budget.spend(geometry.triangles.size(), kTriangleBytes, what);
        if (geometry.someWithoutNormals())
            budget.spend(geometry.vertexCount, kSmoothNormalBytes, what);
    }
}

void checkPoseSteps(const PoseParts& parts, const KeyFrameWeights& weights)
{
    const auto check = [](size_t from, size_t to, const std::vector<Position>& a, const std::vector<Position>& b) {
        const KeyFrameStep step = largestStep(a, b);
        if (!step.plausible())
            fail("from key frame " + std::to_string(from) + " to key frame " + std::to_string(to) + ", vertex " +
                std::to_string(step.vertex) + " moves " + shortNumber(step.step) + ", " +
                shortNumber(step.percentOfSize()) + "% of the model's size, which keyframe-check takes for files " +
                "whose vertex order differs (more than " + shortNumber(100 * kLargestPlausibleStep) +
                "%): the weights move the mesh too far between the viewer's key frames");
    };
    std::vector<Position> previous, current;
    for (size_t f = 0; f < weights.size(); ++f) {
        fittedPositions(parts, weights[f], current);
        if (f > 0)
            check(f - 1, f, previous, current);
        std::swap(previous, current);
    }
}

xfile::SourceMesh buildPose(const PoseParts& parts, const std::vector<double>& weights)
{
    const MeshGeometry& geometry = parts.geometry;
    const NormalTransform turn = normalTransform(parts.world);
    xfile::SourceMesh mesh;
    mesh.positions.resize(geometry.vertexCount);
    mesh.normals.resize(geometry.vertexCount);
    for (const VertexBlock& block : geometry.blocks) {
        for (size_t v = 0; v < block.count; ++v) {
            mesh.positions[block.first + v] = fittedPosition(parts, block, v, weights);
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

#include "import_fit.h"

#include "import_labels.h"
#include <gltf/import_budget.h>
#include <gltf/reference_size.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace keyframes::gltf {
namespace {

struct Box {
    Vec3d low {
        std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    Vec3d high {
        -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    void add(const Vec3d& p)
    {
        for (size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    double diagonal() const
    {
        return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
            (high[2] - low[2]) * (high[2] - low[2]));
    }
    Vec3d centre() const { return {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2}; }
};

}  // namespace

PoseFit fitPoses(const tinygltf::Model& model, int mesh, const MeshGeometry& geometry, const KeyFrameWeights& poses,
    const Mat4& world)
{
    Box box;
    for (const std::vector<double>& pose : poses)
        for (const VertexBlock& block : geometry.blocks)
            for (size_t v = 0; v < block.count; ++v)
                box.add(gltfToViewer(transformPoint(world, posedPosition(block, v, pose))));
    const double size = box.diagonal();
    if (!(size > 0) || !std::isfinite(size))
        fail(meshLabel(model, mesh) + " has no extent: every vertex is at one point");
    // The largest scale that keeps the box inside the gull's.
    const ReferenceBox& reference = gullReferenceBox();
    PoseFit fit;
    fit.scale = std::numeric_limits<double>::max();
    for (size_t k = 0; k < 3; ++k)
        if (box.high[k] > box.low[k])
            fit.scale = std::min(fit.scale, reference.extent[k] / (box.high[k] - box.low[k]));
    fit.from = box.centre();
    return fit;
}

}  // namespace keyframes::gltf

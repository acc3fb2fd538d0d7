#include "import_fit.h"

#include "import_labels.h"
#include <gltf/import_budget.h>

namespace keyframes::gltf {
PoseFit fitPoses(const tinygltf::Model& model, int mesh, const MeshGeometry& geometry, const KeyFrameWeights& poses,
    const Mat4& world)
{
    FitBox box;
    for (const std::vector<double>& pose : poses)
        for (const VertexBlock& block : geometry.blocks)
            for (size_t v = 0; v < block.count; ++v)
                box.add(gltfToViewer(transformPoint(world, posedPosition(block, v, pose))));
    PoseFit fit;
    if (!fitIntoGullBox(box, fit))
        fail(meshLabel(model, mesh) + " has no extent: every vertex is at one point");
    return fit;
}

}  // namespace keyframes::gltf

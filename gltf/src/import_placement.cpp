#include "import_placement.h"

#include <gltf/import_budget.h>

#include <cmath>
#include <string>
#include <utility>

namespace keyframes::gltf {

Placement placeNode(const tinygltf::Model& model, int node)
{
    Placement placement;
    if (std::string problem = worldMatrix(model, node, placement.world); !problem.empty())
        fail(problem);
    placement.determinant = determinant3(placement.world);
    if (!std::isfinite(placement.determinant) || placement.determinant == 0)
        fail("the transform of node " + std::to_string(node) + " flattens the mesh");
    return placement;
}

std::vector<std::array<uint32_t, 3>> viewerTriangles(const MeshGeometry& geometry, const Placement& placement)
{
    std::vector<std::array<uint32_t, 3>> triangles = geometry.triangles;
    if (placement.determinant > 0)
        for (auto& t : triangles)
            std::swap(t[1], t[2]);
    return triangles;
}

}  // namespace keyframes::gltf

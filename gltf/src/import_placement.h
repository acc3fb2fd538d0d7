// Where the chosen node puts the mesh in the scene: its transform, checked,
// and the index order that keeps the triangles' faces outward once the
// vertices are in the viewer's frame (frame.h).
#pragma once

#include "frame.h"
#include "import_geometry.h"

#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <vector>

namespace keyframes::gltf {

struct Placement {
    Mat4 world {};  // the node's transform in the scene
    double determinant = 0;
};

// Throws ImportError when the node hierarchy is broken or the transform flattens the mesh.
Placement placeNode(const tinygltf::Model& model, int node);

// The geometry's triangles, each reversed when the frame change (a
// reflection) and the node's transform together keep orientation.
std::vector<std::array<uint32_t, 3>> viewerTriangles(const MeshGeometry& geometry, const Placement& placement);

}  // namespace keyframes::gltf

// The import's poses: key frame by key frame, the merged mesh under the
// frame's weights, moved by its node, turned into the viewer's frame and
// fitted, normals given our gull's length. Built one at a time, each handed
// on before the next: the import holds one pose, not thirteen.
#pragma once

#include "gltf/frame.h"
#include "gltf/import_budget.h"
#include "gltf/import_fit.h"
#include "gltf/import_geometry.h"
#include <xfile/xfile.h>

#include <array>
#include <cstdint>
#include <vector>

namespace keyframes::gltf {

// Charges both passes over the poses (the fit's and the build's) before the first begins.
void chargePoses(const MeshGeometry& geometry, ImportBudget& budget);

// What every pose shares.
struct PoseParts {
    const MeshGeometry& geometry;
    Mat4 world;
    PoseFit fit;
    std::vector<std::array<uint32_t, 3>> triangles;  // in the viewer's index order
    std::vector<xfile::Material> materials;
};

// The second pass: one key frame, built whole under `weights`.
xfile::SourceMesh buildPose(const PoseParts& parts, const std::vector<double>& weights);

}  // namespace keyframes::gltf

// The import's poses: key frame by key frame, the merged mesh under the
// frame's weights, moved by its node, turned into the viewer's frame and
// fitted, normals given our gull's length. Built one at a time, each handed
// on before the next: the import holds one pose, not thirteen. Before the
// first is handed on, a pass over their positions alone checks the set as
// keyframe-check does (check/key_frame_steps.h).
#pragma once

#include "frame.h"
#include "import_fit.h"
#include "import_geometry.h"
#include "import_track.h"
#include <gltf/import_budget.h>
#include <xfile/xfile.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace keyframes::gltf {

// Charges the three passes over the poses (the fit's, the check's and the build's) before the first begins.
void chargePoses(const MeshGeometry& geometry, std::size_t poseCount, ImportBudget& budget);

// What every pose shares.
struct PoseParts {
    const MeshGeometry& geometry;
    Mat4 world;
    PoseFit fit;
    std::vector<std::array<uint32_t, 3>> triangles;  // in the viewer's index order
    std::vector<xfile::Material> materials;
};

// The second pass: each key frame's positions, exactly as buildPose makes them,
// against those of the key frame before it, as keyframe-check pairs the files.
// Throws ImportError at the first pair in which a vertex moves so far that
// keyframe-check would take the two for files whose vertex order differs:
// weights that move the mesh by far more than its size between two key frames
// (a pose that dwarfs the others, so that the fit squeezes them towards a
// point). The jump from the last key frame back to the first is left out: an
// animation whose last pose differs from its first jumps back, as it does in
// any player that loops it. Holds two poses' positions.
void checkPoseSteps(const PoseParts& parts, const KeyFrameWeights& weights);

// The third pass: one key frame, built whole under `weights`.
xfile::SourceMesh buildPose(const PoseParts& parts, const std::vector<double>& weights);

}  // namespace keyframes::gltf

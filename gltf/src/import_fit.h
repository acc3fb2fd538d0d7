// The import's fit: the scale and centre that put the whole set inside our
// gull's bounding box (which the camera has in view from every point of its
// orbit), from the bounding box of every pose in the viewer's frame.
#pragma once

#include "frame.h"
#include "import_geometry.h"
#include "import_track.h"

#include <gltf/viewer_fit.h>
#include <tiny_gltf.h>

namespace keyframes::gltf {

// The first pass over the poses, each pose's positions dropped as soon as
// they are in the box. Throws ImportError when the set has no extent.
PoseFit fitPoses(const tinygltf::Model& model, int mesh, const MeshGeometry& geometry, const KeyFrameWeights& poses,
    const Mat4& world);

}  // namespace keyframes::gltf

// The size and place that an imported set takes: those of our gull, whose
// key frames are made to fill the viewer's fixed camera.
#pragma once

#include <array>

namespace keyframes::gltf {

struct ReferenceBox {
    std::array<double, 3> centre;  // of the bounding box over all 13 poses
    std::array<double, 3> extent;  // of that box along x, y, z
};

// The box of our gull over its 13 poses (the gull model's tests hold it to the model).
const ReferenceBox& gullReferenceBox();

}  // namespace keyframes::gltf

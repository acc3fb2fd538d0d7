// Faults that velorin-capture can put into what it draws (--fault), for the
// tests that the comparison of the renderers catches them: the viewer's mesh
// without one of its subsets, every mesh without the last triangles of each
// subset, every projection moved by a fraction of a pixel.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace capture {

struct Faults {
    std::optional<int32_t> skipSubset;  // this subset of the viewer's mesh is never drawn
    int32_t droppedTriangles = 0;       // each mesh's subsets lack this many of their last triangles
    float projectionShift = 0;          // pixels, right and down
};

// Adds "skip-subset=N", "drop-last-triangles=N" or "shift-projection=PIXELS" to faults. An error
// message for anything else, or an empty string.
std::string AddFault(Faults& faults, const std::string& text);

// The projection with the picture moved `pixels` right and down on a back
// buffer of width x height pixels.
platform::Matrix4 ShiftedProjection(const platform::Matrix4& projection, float pixels, int32_t width, int32_t height);

}  // namespace capture

// A graphics system whose meshes each lack the last triangles of every subset:
// the viewer's model and the scenes' meshes with a few faces left out (a notch
// at the gull's beak), for the comparison's fault tests.
#pragma once

#include "platform/graphics.h"

#include <cstdint>
#include <memory>

namespace capture {

// `chosen` with every mesh it loads (from a file or from memory) first read,
// stripped of the last `triangles` triangles of each subset (of all of a smaller
// one) and written again; textures, fonts and text go through unchanged.
std::unique_ptr<platform::GraphicsSystem> DroppingTriangles(
    std::unique_ptr<platform::GraphicsSystem> chosen, int32_t triangles);

}  // namespace capture

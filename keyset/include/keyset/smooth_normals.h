// Per-vertex normals: the area-weighted mean of the face normals around each vertex.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace keyframes {

// Face normals are cross(b - a, c - a) of each triangle (a, b, c); a vertex
// that no triangle with area uses gets (0, 0, 1).
std::vector<std::array<float, 3>> smoothNormals(
    const std::vector<std::array<float, 3>>& positions, const std::vector<std::array<uint32_t, 3>>& triangles);

}  // namespace keyframes

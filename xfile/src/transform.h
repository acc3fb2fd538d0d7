// Frame transforms: 4x4 matrices applied to row vectors (p' = p * M), as .x files store them.
#pragma once

#include <array>

namespace xfile::detail {

struct Transform {
    std::array<double, 16> m {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row-major
    bool identity = true;

    static Transform fromRows(const std::array<float, 16>& rows);
    // this (a child's own transform) followed by parent.
    Transform then(const Transform& parent) const;

    std::array<float, 3> point(const std::array<float, 3>& p) const;
    // By the inverse transpose of the upper 3x3, renormalised (zero stays zero).
    std::array<float, 3> normal(const std::array<float, 3>& n) const;
};

// A composed transform as it is kept for the meshes it places: the three
// columns that points, normals and a child frame's composition read. Its fourth
// column reaches no result (a child's own fourth column does), so it is not kept.
struct KeptTransform {
    std::array<double, 12> columns;  // row-major, 4 rows of 3

    static KeptTransform of(const Transform& transform);
    // Not the identity; the fourth column is 0.
    Transform expanded() const;
};

}  // namespace xfile::detail

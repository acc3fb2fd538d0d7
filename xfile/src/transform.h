// Frame transforms: 4x4 matrices applied to row vectors (p' = p * M), as .x files store them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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

// The transforms of the frames that place meshes, as the walk meets them:
// each frame's own matrix and the transform that it follows, 68 bytes. A
// transform is composed when a placement asks for it, along its chain of
// frames; placements come in file order, and the chain of the last one asked
// for is kept, so that its neighbours, which share most of it, compose little.
class FrameTransforms {
public:
    static constexpr size_t kBytes = 16 * sizeof(float) + sizeof(uint32_t);

    FrameTransforms() { own_.emplace_back(); }  // 0: the identity
    void reserve(size_t count) { own_.reserve(1 + count); }
    // A frame's own matrix (not the identity) followed by transform `parent`: its index.
    uint32_t add(const std::array<float, 16>& rows, uint32_t parent);
    // Transform `index` composed; valid until the next call.
    const Transform& at(uint32_t index);
    void release();

private:
    struct Own {
        std::array<float, 16> rows;
        uint32_t parent;
    };
    static_assert(sizeof(Own) == kBytes);
    std::vector<Own> own_;
    std::vector<uint32_t> chain_;                       // of the transform asked for, innermost first
    std::vector<std::pair<uint32_t, Transform>> path_;  // composed, outermost first
    Transform identity_;
};

}  // namespace xfile::detail

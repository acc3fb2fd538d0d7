// What the merged mesh and the poses cost the import's budget (import_budget.h).
#pragma once

#include <cstdint>

namespace keyframes::gltf {

// In bytes per vertex of each pose, or per item.
inline constexpr std::uint64_t kBoxVertexBytes = 12;     // the first pass: a position
inline constexpr std::uint64_t kCheckVertexBytes = 12;   // the second: a position
inline constexpr std::uint64_t kPoseVertexBytes = 24;    // the third: a position and a normal
inline constexpr std::uint64_t kTargetBytes = 12;        // one target attribute applied to one vertex
inline constexpr std::uint64_t kTriangleBytes = 12;      // a triangle of a pose
inline constexpr std::uint64_t kSmoothNormalBytes = 12;  // a smooth normal worked out for a pose
inline constexpr std::uint64_t kKeyBytes = 8;            // an accessor that names a block of vertices

}  // namespace keyframes::gltf

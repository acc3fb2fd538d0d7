// The glTF import places and sizes a set as our gull: the box it keeps for
// that (gltf/src/reference_size.cpp) must be the model's own, exactly.
#include "model/gull_model.h"
#include <gltf/reference_size.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace keyframes {
namespace {

TEST(GullReferenceBox, IsTheBoxOfTheModelsPoses)
{
    std::array<double, 3> low {1e300, 1e300, 1e300}, high {-1e300, -1e300, -1e300};
    for (int pose = 0; pose < kPoseCount; ++pose) {
        for (const auto& p : buildGullPose(pose).positions) {
            for (size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], static_cast<double>(p[k]));
                high[k] = std::max(high[k], static_cast<double>(p[k]));
            }
        }
    }
    const gltf::ReferenceBox& box = gltf::gullReferenceBox();
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(box.centre[k], (low[k] + high[k]) / 2) << "axis " << k;
        EXPECT_EQ(box.extent[k], high[k] - low[k]) << "axis " << k;
    }
}

}  // namespace
}  // namespace keyframes

// Imported sets under the viewer's own camera: whole in view from every point
// of the orbit in every pose, whatever the model's shape and size, and
// filling a good share of the screen as our gull does.
#include "temp_folder.h"
#include "test_models.h"
#include "viewer_camera.h"
#include <gltf/gltf_import.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace keyframes::gltf {
namespace {

TEST(ImportCameraFit, ModelsOfAnyShapeAreWholeInView)
{
    const struct {
        const char* name;
        std::vector<double> scale;  // of the tetrahedron's node
    } cases[] = {
        {"small", {0.01, 0.01, 0.01}},
        {"long across", {500, 1, 1}},
        {"tall", {1, 80, 1}},
        {"deep", {1, 1, 3000}},
    };
    keyframes::testing::TempFolder temp("camera-fit");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tinygltf::Model model = testing::tetrahedron();
        model.nodes[0].scale = c.scale;
        testing::writeGlb(model, temp.path() / "t.glb");
        ImportedSet set;
        ASSERT_EQ(importGltf(temp.path() / "t.glb", {}, set), "");
        double largestShare = 0;
        for (float angle = 0; angle < 360; angle += 5) {
            const keyframes::testing::ViewerCamera camera(angle);
            for (const auto& pose : set.poses) {
                double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
                for (const auto& p : pose.positions) {
                    const auto q = camera.project(p);
                    ASSERT_GT(q.depth, 0.0);
                    ASSERT_LT(q.depth, 1.0);
                    left = std::min(left, q.x);
                    right = std::max(right, q.x);
                    bottom = std::min(bottom, q.y);
                    top = std::max(top, q.y);
                }
                ASSERT_GT(left, -1.0) << "angle " << angle;
                ASSERT_LT(right, 1.0) << "angle " << angle;
                ASSERT_GT(bottom, -1.0) << "angle " << angle;
                ASSERT_LT(top, 1.0) << "angle " << angle;
                largestShare = std::max(largestShare, std::max(right - left, top - bottom) / 2);
            }
        }
        RecordProperty(std::string("largest_screen_share_") + c.name, std::to_string(largestShare));
        EXPECT_GT(largestShare, 0.4);
    }
}

}  // namespace
}  // namespace keyframes::gltf

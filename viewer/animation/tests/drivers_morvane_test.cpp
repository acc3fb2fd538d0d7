// The drivers with the real Morvane library: the vertices that reach the mesh.
#include "animation/drivers.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace animation {
namespace {

using platform::recording::Platform;

constexpr int kVertices = 5;

class DriversWithMorvane : public ::testing::TestWithParam<int> {
protected:
    Platform p;
    KeyFrameStore store = testing::SampleStore(p, kVertices);
    MorvaneBinding morvane {MORVANE_LIBRARY_PATH};

    void RunAt(int32_t elapsed)
    {
        store.AnimStart = 50;
        p.SetTickCount(static_cast<uint32_t>(50 + elapsed));
        switch (GetParam()) {
        case 0:
            AnimateLinear(store, p.Clock(), morvane);
            break;
        case 1:
            AnimateHermite(store, p.Clock(), morvane);
            break;
        default:
            AnimateCatmullRom(store, p.Clock(), morvane);
            break;
        }
    }
    void ExpectPose(const std::vector<KeyFrameVertexEx>& expected)
    {
        const auto bytes = testing::BytesOf(expected);
        EXPECT_EQ(testing::BytesOf(store.RenderFrame.Vertices), bytes);
        EXPECT_EQ(platform::recording::VertexBytes(*store.RenderFrame.Mesh), bytes);
    }
};

TEST_P(DriversWithMorvane, TheCycleStartsOnKeyFrameZeroAndEndsOnTheLast)
{
    RunAt(0);
    ExpectPose(store.KeyFrames[0].Vertices);
    RunAt(3462);
    ExpectPose(store.KeyFrames[9].Vertices);
    RunAt(5000);
    ExpectPose(store.KeyFrames[13].Vertices);
    RunAt(5001);  // restart
    ExpectPose(store.KeyFrames[0].Vertices);
}

INSTANTIATE_TEST_SUITE_P(Modes, DriversWithMorvane, ::testing::Values(0, 1, 2));

TEST(LinearDriverWithMorvane, BlendsTheTwoKeyFramesAroundTheMoment)
{
    Platform p;
    KeyFrameStore store = testing::SampleStore(p, kVertices);
    MorvaneBinding morvane {MORVANE_LIBRARY_PATH};
    store.AnimStart = 0;
    p.SetTickCount(1000);
    AnimateLinear(store, p.Clock(), morvane);
    const float t = static_cast<float>(231.0 / 385.0);
    const auto& a = store.KeyFrames[2].Vertices;
    const auto& b = store.KeyFrames[3].Vertices;
    for (int v = 0; v < kVertices; ++v) {
        const auto blend = [t](float x, float y) { return static_cast<float>((static_cast<double>(y) - x) * t + x); };
        EXPECT_EQ(store.RenderFrame.Vertices[v].x, blend(a[v].x, b[v].x));
        EXPECT_EQ(store.RenderFrame.Vertices[v].y, blend(a[v].y, b[v].y));
        EXPECT_EQ(store.RenderFrame.Vertices[v].z, blend(a[v].z, b[v].z));
    }
    EXPECT_EQ(platform::recording::VertexBytes(*store.RenderFrame.Mesh), testing::BytesOf(store.RenderFrame.Vertices));
}

}  // namespace
}  // namespace animation

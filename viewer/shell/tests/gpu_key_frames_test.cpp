// --gpu-blend on the recording platform: the key frames handed to the graphics
// system's holder and the drivers' blends handed to it, or one line on why not
// and the CPU's blends as without the option.
#include "viewer_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace shell::testing {
namespace {

// The graphics system's holder: what it was given to hold, and each blend.
class HolderStandIn final : public platform::HeldKeyFrames {
public:
    std::vector<std::vector<float>>* held;
    int* blends;
    bool failHold = false;

    HolderStandIn(std::vector<std::vector<float>>* heldFrames, int* blendCount, bool fail)
        : held(heldFrames), blends(blendCount), failHold(fail)
    {
    }
    void Hold(const std::vector<std::span<const float>>& frames) override
    {
        if (failHold)
            throw platform::Failure("out of GPU memory");
        for (const std::span<const float> frame : frames)
            held->emplace_back(frame.begin(), frame.end());
    }
    void BlendInto(platform::Mesh&, platform::BlendScheme, const std::array<int32_t, 4>&, std::size_t, float) override
    {
        ++*blends;
    }
};

enum class Holder { None, Refusing, Failing, Working };

struct GpuCase {
    const char* name;
    Holder holder;
    std::optional<std::string> message;  // the one line told, or none
};

class GpuKeyFramesTest : public ::testing::TestWithParam<GpuCase> {
protected:
    GpuKeyFramesTest() { AddKeyFrameFiles(p, {TestMaterial(1)}, {""}); }

    platform::recording::Platform p;
    animation::MorvaneBinding morvane {VELORIN_MORVANE_FILE};
    std::vector<std::vector<float>> held;
    int blends = 0;
    std::vector<std::string> told;
};

TEST_P(GpuKeyFramesTest, HoldsTheKeyFramesOrSaysWhyAndBlendsOnTheCpu)
{
    const GpuCase& c = GetParam();
    const platform::HeldKeyFramesMaker maker = [&](const platform::FloatBlends& cpu,
                                                   std::string& why) -> std::unique_ptr<platform::HeldKeyFrames> {
        // The library's own functions, bound by name, as the probe's reference.
        EXPECT_TRUE(cpu.linear && cpu.hermite && cpu.catmullRom);
        if (c.holder == Holder::Refusing) {
            why = "the GPU blends differ from the CPU library";
            return nullptr;
        }
        return std::make_unique<HolderStandIn>(&held, &blends, c.holder == Holder::Failing);
    };
    ViewerPlatform parts = PartsOf(p);
    parts.holdKeyFrames = c.holder == Holder::None ? nullptr : &maker;
    ViewerOptions options;
    options.gpuBlend = true;
    FrmMain frm(parts, morvane, options, [&](const std::string& line) { told.push_back(line); });
    ASSERT_EQ(frm.Initialise(), kTrue);
    EXPECT_EQ(told, c.message ? std::vector<std::string> {*c.message} : std::vector<std::string> {});

    p.ClearLog();
    frm.AnimMode = ModeHermite;
    frm.RunDriver();
    if (c.holder == Holder::Working) {
        // Every key frame, all six floats of each vertex, in the store's order.
        ASSERT_EQ(held.size(), frm.Store.KeyFrames.size());
        for (std::size_t k = 0; k < held.size(); ++k) {
            const auto& vertices = frm.Store.KeyFrames[k].Vertices;
            ASSERT_EQ(held[k].size(), vertices.size() * 6);
            EXPECT_EQ(held[k][0], vertices[0].x);
            EXPECT_EQ(held[k][held[k].size() - 1], vertices.back().nz);
        }
        EXPECT_EQ(blends, 1);
        EXPECT_EQ(p.Count("WriteVertexData"), 0);
    } else {
        EXPECT_EQ(blends, 0);
        EXPECT_EQ(p.Count("WriteVertexData"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, GpuKeyFramesTest,
    ::testing::Values(
        GpuCase {"NoHolder", Holder::None, "--gpu-blend: this renderer does not blend on the GPU; blending on the CPU"},
        GpuCase {"ProbeFails", Holder::Refusing,
            "--gpu-blend: the GPU blends differ from the CPU library; blending on the CPU"},
        GpuCase {"HoldFails", Holder::Failing, "--gpu-blend: out of GPU memory; blending on the CPU"},
        GpuCase {"Holds", Holder::Working, std::nullopt}),
    [](const ::testing::TestParamInfo<GpuCase>& info) { return std::string(info.param.name); });

TEST(GpuBlendOption, WithoutTheOptionNothingIsHeld)
{
    platform::recording::Platform p;
    AddKeyFrameFiles(p, {TestMaterial(1)}, {""});
    animation::MorvaneBinding morvane {VELORIN_MORVANE_FILE};
    int made = 0;
    const platform::HeldKeyFramesMaker maker = [&](const platform::FloatBlends&, std::string&) {
        ++made;
        return std::unique_ptr<platform::HeldKeyFrames>();
    };
    ViewerPlatform parts = PartsOf(p);
    parts.holdKeyFrames = &maker;
    FrmMain frm(parts, morvane);
    ASSERT_EQ(frm.Initialise(), kTrue);
    EXPECT_EQ(made, 0);
}

}  // namespace
}  // namespace shell::testing

// The checks every renderer makes alike (renderer_checks.h): the device's
// window, the scene bracket and whose an object is.
#include "platform/renderer_checks.h"

#include "platform/graphics.h"
#include "platform/tests/failure_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(RendererChecks, ADeviceDrawsOnlyOnThePlatformsWindow)
{
    constexpr WindowHandle kOurs = 0x2000, kOther = 0x3000;
    const std::string refused = "CreateDevice: the window is not the one this platform was made for";
    const struct {
        WindowHandle focus, deviceWindow;
        bool allowed;
    } cases[] = {
        {kOurs, 0, true},
        {kOurs, kOurs, true},
        {0, kOurs, true},
        {0, 0, false},
        {kOther, 0, false},
        {kOther, kOurs, false},
        {kOurs, kOther, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "focus " << c.focus << ", device window " << c.deviceWindow);
        PresentParameters parameters {};
        parameters.DeviceWindow = c.deviceWindow;
        EXPECT_EQ(
            FailureOf([&] { CheckDeviceWindow(kOurs, c.focus, parameters); }), c.allowed ? "no failure" : refused);
    }
}

TEST(RendererChecks, TheSceneBracketOpensOnceClosesOnceAndGuardsDrawAndPresent)
{
    SceneBracket scene;
    std::vector<std::string> done;
    EXPECT_EQ(
        FailureOf([&] { scene.RequireOpen("DrawSubset"); }), "DrawSubset: drawing needs an open scene (BeginScene)");
    EXPECT_EQ(FailureOf([&] { scene.Close([&] { done.push_back("end"); }); }), "EndScene: no scene is open");
    // A renderer whose begin fails leaves the scene closed.
    EXPECT_EQ(FailureOf([&] { scene.Open([] { throw Failure("BeginScene: lost"); }); }), "BeginScene: lost");
    EXPECT_EQ(FailureOf([&] { scene.RequireClosed("Present"); }), "no failure");

    scene.Open([&] { done.push_back("begin"); });
    EXPECT_EQ(FailureOf([&] { scene.RequireOpen("DrawSubset"); }), "no failure");
    EXPECT_EQ(FailureOf([&] { scene.RequireClosed("Present"); }), "Present: the scene is still open");
    EXPECT_EQ(
        FailureOf([&] { scene.Open([&] { done.push_back("begin again"); }); }), "BeginScene: a scene is already open");
    scene.Close([&] { done.push_back("end"); });
    EXPECT_EQ(done, (std::vector<std::string> {"begin", "end"}));
    EXPECT_EQ(FailureOf([&] { scene.RequireOpen("DrawText"); }), "DrawText: drawing needs an open scene (BeginScene)");
}

TEST(RendererChecks, NumbersAndObjectsFromElsewhereAreRefusedByName)
{
    EXPECT_EQ(FailureOf([] { CheckLightIndex("SetLight", -1); }), "SetLight: index -1 is negative");
    EXPECT_EQ(FailureOf([] { CheckLightIndex("SetLight", 0); }), "no failure");
    for (const int32_t stage : {0, 7})
        EXPECT_EQ(FailureOf([&] { CheckTextureStage("SetTexture", stage); }), "no failure");
    for (const int32_t stage : {-1, 8})
        EXPECT_EQ(FailureOf([&] { CheckTextureStage("SetTexture", stage); }),
            "SetTexture: stage " + std::to_string(stage) + " does not exist");
    EXPECT_EQ(FailureOf([] { CheckWholeTargetClear(1); }), "Clear: clearing rectangles is not supported");

    struct Ours final : Texture { };
    struct Theirs final : Texture { };
    Ours ours;
    Theirs theirs;
    EXPECT_EQ(&AsOwn<Ours>(static_cast<Texture&>(ours), "SetTexture", "texture"), &ours);
    EXPECT_EQ(FailureOf([&] { AsOwn<Ours>(static_cast<Texture&>(theirs), "SetTexture", "texture"); }),
        "SetTexture: the texture does not belong to this platform");
}

}  // namespace
}  // namespace platform

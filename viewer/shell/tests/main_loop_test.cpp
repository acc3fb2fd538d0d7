// Load: the main loop, its catch-all policy, the frame-rate count, the input
// handlers and shutdown.
#include "viewer_fixture.h"

#include <algorithm>

namespace shell::testing {
namespace {

using platform::recording::Event;

class MainLoopTest : public ViewerTest {
protected:
    // Delivered by the DoEvents of loop pass `pass` (1 = the first pass).
    void AtPass(int pass, Event event) { p.QueueEventAt(kLoadingLines + pass, event); }

    Texts LinesStarting(const std::string& prefix) const
    {
        Texts lines;
        for (const std::string& text : DrawnTexts())
            if (text.rfind(prefix, 0) == 0)
                lines.push_back(text);
        return lines;
    }
};

TEST_F(MainLoopTest, AClickEndsTheLoopAfterThatPassAndShutsDownInOrder)
{
    AtPass(3, Event::Click());
    EXPECT_EQ(frm.Load(), 0);

    EXPECT_EQ(p.Texts().front(), "Show()");
    EXPECT_EQ(p.Count("Present"), kLoadingLines + 3);
    EXPECT_EQ(frm.FrameCount, 3);
    const Texts calls = p.Texts();
    EXPECT_EQ(Texts(calls.end() - 6, calls.end()),
        (Texts {"DoEvents()", "Event(Click)", "Release(Device#1)", "Release(Direct3D#1)", "Release(DirectX#1)",
            "Unload()"}));
    EXPECT_TRUE(p.Unloaded());
    EXPECT_FALSE(frm.D3DDevice || frm.D3D || frm.DX);
}

TEST_F(MainLoopTest, WhenInitialiseFailsNoPassRunsAndTheExitStatusSaysSo)
{
    p.FailCall("CreateDevice");
    EXPECT_EQ(frm.Load(), 1);
    EXPECT_EQ(p.Count("BeginScene"), 0);
    EXPECT_EQ(p.Count("GetTickCount"), 0);
    EXPECT_EQ(p.Count("DoEvents"), 0);
    const Texts calls = p.Texts();
    EXPECT_EQ(Texts(calls.end() - 3, calls.end()), (Texts {"Release(Direct3D#1)", "Release(DirectX#1)", "Unload()"}));
}

// A --keyframes folder in which no key frame loads ends the viewer after the
// loading lines, with status 1 and a line saying so after those of the files;
// the program's own folder without key frames runs on, as it always has.
TEST(KeyFrameFolder, NoKeyFrameOfTheGivenFolderEndsTheViewerWithStatusOne)
{
    platform::recording::Platform p;
    animation::MorvaneBinding none(kNoLibrary);
    Texts told;
    FrmMain viewer(PartsOf(p), none, ViewerOptions {"/sets/empty", false},
        [&told](const std::string& line) { told.push_back(line); });
    p.QueueEventAt(kLoadingLines + 5, platform::recording::Event::Click());
    EXPECT_EQ(viewer.Load(), 1);
    EXPECT_EQ(p.Count("LoadMeshFromX"), kLoadingLines);
    EXPECT_EQ(p.Count("Present"), kLoadingLines);  // no frame of the loop
    EXPECT_EQ(p.Count("SetLight"), 0);
    EXPECT_TRUE(p.Unloaded());
    ASSERT_EQ(told.size(), 14u);
    for (const auto& [line, file] : {std::pair {0, 0}, std::pair {12, 12}})
        EXPECT_EQ(told[line].rfind(
                      "key frame " + platform::QuotedName(KeyFramePath(file, "/sets/empty")) + " not loaded: ", 0),
            0u)
            << told[line];
    EXPECT_EQ(told.back(), "no key frame of \"/sets/empty\" could be loaded");
}

TEST(KeyFrameFolder, TheProgramsOwnFolderWithoutKeyFramesRunsUntilAClick)
{
    platform::recording::Platform p;
    animation::MorvaneBinding none(kNoLibrary);
    Texts told;
    FrmMain viewer(PartsOf(p), none, ViewerOptions {}, [&told](const std::string& line) { told.push_back(line); });
    p.QueueEventAt(kLoadingLines + 3, platform::recording::Event::Click());
    EXPECT_EQ(viewer.Load(), 0);
    EXPECT_EQ(viewer.FrameCount, 3);
    EXPECT_EQ(told.size(), 13u);
}

// One key frame of a folder is enough to play it.
TEST(KeyFrameFolder, OneKeyFrameThatLoadsIsEnoughToRun)
{
    platform::recording::Platform p;
    p.AddMesh(KeyFramePath(7, "/sets/one"), platform::recording::MeshFromVertices({{1, 2, 3, 0, 0, 1}}));
    animation::MorvaneBinding none(kNoLibrary);
    Texts told;
    FrmMain viewer(PartsOf(p), none, ViewerOptions {"/sets/one", false},
        [&told](const std::string& line) { told.push_back(line); });
    p.QueueEventAt(kLoadingLines + 2, platform::recording::Event::Click());
    EXPECT_EQ(viewer.Load(), 0);
    EXPECT_EQ(told.size(), 12u);
}

TEST_F(MainLoopTest, SpaceCyclesHermiteCatmullRomLinearHermite)
{
    AtPass(1, Event::KeyUp(kKeySpace));
    AtPass(2, Event::KeyUp(kKeySpace));
    AtPass(3, Event::KeyUp(kKeySpace));
    AtPass(4, Event::Click());
    EXPECT_EQ(frm.Load(), kExitNormal);
    EXPECT_EQ(LinesStarting("Current Mode: "),
        (Texts {"Current Mode: Hermite Spline", "Current Mode: Catmull-Rom Spline", "Current Mode: Linear",
            "Current Mode: Hermite Spline"}));
}

TEST_F(MainLoopTest, OtherKeysChangeNothingWhateverTheShiftStateAndSpaceIgnoresIt)
{
    for (const Event& other : {Event::KeyUp(65), Event::KeyUp(65, 1), Event::KeyUp(13, 2), Event::KeyUp(33, 4),
             Event::KeyUp(-32), Event::KeyUp(32 + 256)})
        AtPass(1, other);
    AtPass(2, Event::KeyUp(kKeySpace, 1));
    AtPass(3, Event::Click());
    EXPECT_EQ(frm.Load(), kExitNormal);
    EXPECT_EQ(LinesStarting("Current Mode: "),
        (Texts {"Current Mode: Hermite Spline", "Current Mode: Hermite Spline", "Current Mode: Catmull-Rom Spline"}));
}

TEST_F(MainLoopTest, SpaceAndClicksDuringLoadingHaveNoLastingEffect)
{
    p.QueueEventAt(1, Event::KeyUp(kKeySpace));
    p.QueueEventAt(2, Event::Click());
    p.QueueEventAt(kLoadingLines, Event::KeyUp(kKeySpace));
    AtPass(2, Event::Click());
    EXPECT_EQ(frm.Load(), kExitNormal);
    EXPECT_EQ(p.Count("Event"), 4);
    EXPECT_EQ(
        LinesStarting("Current Mode: "), (Texts {"Current Mode: Hermite Spline", "Current Mode: Hermite Spline"}));
}

TEST_F(MainLoopTest, ACloseRequestEndsTheLoopLikeAClickEvenDuringLoading)
{
    AtPass(2, Event::CloseRequest());
    EXPECT_EQ(frm.Load(), kExitNormal);
    EXPECT_EQ(p.Count("Present"), kLoadingLines + 2);

    platform::recording::Platform early;
    AddKeyFrameFiles(early, {}, {});
    animation::MorvaneBinding none(kNoLibrary);
    FrmMain viewer(PartsOf(early), none);
    early.QueueEventAt(3, Event::CloseRequest());
    EXPECT_EQ(viewer.Load(), kExitNormal);
    EXPECT_EQ(early.Count("Present"), kLoadingLines);
    EXPECT_TRUE(early.Unloaded());
}

// The catch-all policy: a frame that fails on every pass, and a driver that
// fails on every pass (no library), leave the loop running until the click.
TEST_F(MainLoopTest, FailingStepsAreSkippedAndTheLoopRunsOn)
{
    p.FailEvery("DrawSubset");
    AtPass(3, Event::Click());
    EXPECT_EQ(frm.Load(), kExitNormal);
    EXPECT_EQ(p.Count("DrawSubset"), 3);
    EXPECT_EQ(p.Count("Present"), kLoadingLines);
    EXPECT_EQ(p.Count("WriteVertexData"), 0);  // every blend failed: no library
    EXPECT_EQ(frm.FrameCount, 3);
    EXPECT_TRUE(p.Unloaded());
}

TEST_F(MainLoopTest, TheFirstPassUpdatesTheFrameRateAtOnceAndShowsZero)
{
    p.SetTickCount(5000);  // a clock that stands still
    AtPass(3, Event::Click());
    EXPECT_EQ(frm.Load(), kExitNormal);
    EXPECT_EQ(LinesStarting("0fps").size(), 3u);
    EXPECT_EQ(frm.FPS, 0);
    EXPECT_EQ(frm.LastTick, 5000);
    EXPECT_EQ(frm.FrameCount, 3);  // reset in pass 1, then counted in passes 1 to 3
}

TEST(FrameRate, TheFirstUpdateIsDueAtAnyReadingOf1000OrMore)
{
    struct Case {
        uint32_t reading;
        bool updates;
    };
    const Case cases[] = {
        {0, false}, {999, false}, {1000, true}, {0x7FFFFFFF, true}, {0x80000000u, true}, {0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        platform::recording::Platform p;
        animation::MorvaneBinding none(kNoLibrary);
        FrmMain frm(PartsOf(p), none);
        frm.FrameCount = 42;
        p.SetTickCount(c.reading);
        frm.UpdateFrameRate();
        EXPECT_EQ(frm.FPS, c.updates ? 42 : 0);
        EXPECT_EQ(frm.FrameCount, c.updates ? 0 : 42);
        EXPECT_EQ(frm.LastTick, c.updates ? static_cast<int32_t>(c.reading) : 0);
        EXPECT_EQ(p.Count("GetTickCount"), c.updates ? 2 : 1);
    }
}

TEST(FrameRate, LaterUpdatesComeAfter1000MillisecondsAcrossTheWrap)
{
    struct Case {
        uint32_t last, reading;
        bool updates;
    };
    const Case cases[] = {{5000, 5999, false}, {5000, 6000, true}, {5000, 4000, false}, {0xFFFFFE00u, 0x1E7, false},
        {0xFFFFFE00u, 0x1E8, true}, {0x7FFFFE00u, 0x800001E8u, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        platform::recording::Platform p;
        animation::MorvaneBinding none(kNoLibrary);
        FrmMain frm(PartsOf(p), none);
        p.SetTickCount(c.last);
        frm.UpdateFrameRate();
        ASSERT_EQ(frm.LastTick, static_cast<int32_t>(c.last));
        frm.FrameCount = 70000;  // FPS keeps the low 16 bits
        p.SetTickCount(c.reading);
        frm.UpdateFrameRate();
        EXPECT_EQ(frm.FPS, c.updates ? 4464 : 0);
        EXPECT_EQ(frm.LastTick, static_cast<int32_t>(c.updates ? c.reading : c.last));
    }
}

#ifdef VELORIN_MORVANE_FILE
// The driver of each mode writes its own blend into the drawn mesh; a mode
// outside 0..2 runs none.
class DriverDispatchTest : public ViewerTest {
protected:
    DriverDispatchTest() : ViewerTest(VELORIN_MORVANE_FILE) { }
};

TEST_F(DriverDispatchTest, EachModeRunsItsOwnDriver)
{
    ASSERT_EQ(frm.Initialise(), -1);
    // 1000 ms into the cycle: segment 2..3, t = 0.6.
    p.SetTickCount(static_cast<uint32_t>(frm.Store.AnimStart) + 1000);
    auto& store = frm.Store;
    const int n = 3;
    auto blend = [&](int mode) {
        std::vector<KeyFrameVertexEx> out(n);
        const auto& k = store.KeyFrames;
        if (mode == ModeLinear)
            morvane.LinearEx()(out.data(), k[2].Vertices.data(), k[3].Vertices.data(), n, 0.6f);
        else
            (mode == ModeHermite ? morvane.HermiteEx() : morvane.CatmullRomEx())(out.data(), k[1].Vertices.data(),
                k[2].Vertices.data(), k[3].Vertices.data(), k[4].Vertices.data(), n, 231.0f / 385.0f);
        return std::vector<std::byte>(
            reinterpret_cast<const std::byte*>(out.data()), reinterpret_cast<const std::byte*>(out.data() + n));
    };
    // The two splines differ in their last bits here, so each mode is told apart.
    ASSERT_NE(blend(ModeHermite), blend(ModeCatmullRom));
    for (int mode : {ModeLinear, ModeHermite, ModeCatmullRom}) {
        SCOPED_TRACE(mode);
        frm.AnimMode = mode;
        frm.RunDriver();
        EXPECT_EQ(platform::recording::VertexBytes(*store.RenderFrame.Mesh), blend(mode));
    }
    p.ClearLog();
    frm.AnimMode = 3;
    frm.RunDriver();
    EXPECT_TRUE(p.Texts().empty());
}
#endif

}  // namespace
}  // namespace shell::testing

// Render: one frame's calls, the overlay lines, the camera orbit and what a
// failing step leaves behind.
#include "shell/camera.h"
#include "shell/overlay_text.h"
#include "viewer_fixture.h"

#include <array>
#include <climits>

namespace shell::testing {
namespace {

class RenderTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(frm.Initialise(), -1);
        p.ClearLog();
    }
};

TEST_F(RenderTest, DrawsTheSubsetsThenTheFourLinesThenPresents)
{
    frm.Render();
    const std::string mesh = platform::recording::IdOf(frm.Store.RenderFrame.Mesh);
    const std::string texture = platform::recording::IdOf(frm.Store.RenderFrame.Textures[0]);
    const std::string font = platform::recording::IdOf(frm.MainFont);
    const Texts calls = p.Texts();
    ASSERT_EQ(calls.size(), 21u);
    EXPECT_EQ(calls[0].rfind("SetTransform(2, ", 0), 0u);
    EXPECT_EQ(calls[1], "Clear(0, 3, 0x00000000, 1, 0)");
    EXPECT_EQ(calls[2], "BeginScene()");
    EXPECT_EQ(calls[3].rfind("SetTransform(256, ", 0), 0u);
    // Ambient is the diffuse colour; the second subset has no texture although the first had one.
    EXPECT_EQ(Texts(calls.begin() + 4, calls.begin() + 10),
        (Texts {"SetMaterial({diffuse 1 0.5 0.25 1, ambient 1 0.5 0.25 1, specular 0 0 0 0, emissive 0 0 0 0, "
                "power 8})",
            "SetTexture(0, " + texture + ")", "DrawSubset(" + mesh + ", 0)",
            "SetMaterial({diffuse 0.75 0.5 0.25 1, ambient 0.75 0.5 0.25 1, specular 0 0 0 0, emissive 0 0 "
            "0 0, power 8})",
            "SetTexture(0, null)", "DrawSubset(" + mesh + ", 1)"}));
    // Each line measured, and drawn in its own rectangle, which fits it.
    EXPECT_EQ(Texts(calls.begin() + 10, calls.end()),
        (Texts {"TextWidth(" + font + ", \"0fps\")", "DrawText(" + font + ", 0xffffcc00, \"0fps\", {10, 0, 75, 20}, 0)",
            "GetNumVertices(" + mesh + ")", "TextWidth(" + font + ", \"Vertices In Model: 3\")",
            "DrawText(" + font + ", 0xffffcc00, \"Vertices In Model: 3\", {10, 20, 200, 40}, 0)",
            "TextWidth(" + font + ", \"Press Space to toggle Animation Mode\")",
            "DrawText(" + font + ", 0xffffcc00, \"Press Space to toggle Animation Mode\", {10, 40, 400, 60}, 0)",
            "TextWidth(" + font + ", \"Current Mode: Linear\")",
            "DrawText(" + font + ", 0xffffcc00, \"Current Mode: Linear\", {10, 60, 300, 80}, 0)", "EndScene()",
            "Present()"}));
}

TEST_F(RenderTest, OverlayTextFollowsTheFrameRateAndTheMode)
{
    struct Case {
        int16_t fps;
        int32_t mode;
        const char* fpsLine;
        const char* modeLine;
    };
    const Case cases[] = {
        {0, 0, "0fps", "Current Mode: Linear"},
        {60, 1, "60fps", "Current Mode: Hermite Spline"},
        {1234, 2, "1234fps", "Current Mode: Catmull-Rom Spline"},
        {-7, 3, "-7fps", "Current Mode: Catmull-Rom Spline"},
        {32767, -1, "32767fps", "Current Mode: Catmull-Rom Spline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        frm.FPS = c.fps;
        frm.AnimMode = c.mode;
        p.ClearLog();
        frm.Render();
        EXPECT_EQ(DrawnTexts(),
            (Texts {c.fpsLine, "Vertices In Model: 3", "Press Space to toggle Animation Mode", c.modeLine}));
    }
}

// A line that does not fit its rectangle, as the font measures it, widens that rectangle just
// enough; the others keep theirs.
TEST_F(RenderTest, ALineWiderThanItsRectangleWidensItJustEnough)
{
    struct Case {
        int32_t pixelsPerCharacter;
        int32_t vertices;
        int16_t fps;
        std::array<int32_t, 4> rights;
    };
    const Case cases[] = {
        // "Vertices In Model: 200704" is 25 characters, 200 pixels from Left 10.
        {8, 200704, 0, {75, 210, 400, 300}},
        {8, 99999, 0, {75, 202, 400, 300}},
        {8, 9999, 0, {75, 200, 400, 300}},
        // "12fps" reaches 75 exactly and fits; "123fps" does not.
        {13, 3, 12, {75, 270, 478, 300}},
        {13, 3, 123, {88, 270, 478, 300}},
    };
    frm.Store.RenderFrame.MaterialCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixelsPerCharacter) + " px, " + std::to_string(c.vertices) + " vertices, " +
            std::to_string(c.fps) + " fps");
        p.SetTextPixelsPerCharacter(c.pixelsPerCharacter);
        frm.Store.RenderFrame.Mesh = p.NewMesh(
            platform::recording::MeshFromVertices(std::vector<std::array<float, 6>>(static_cast<size_t>(c.vertices))));
        frm.FPS = c.fps;
        p.ClearLog();
        frm.Render();
        const Texts drawn = p.Texts("DrawText");
        ASSERT_EQ(drawn.size(), 4u);
        for (size_t line = 0; line < drawn.size(); ++line) {
            const OverlayLine& rect = kOverlayLines[line];
            EXPECT_NE(drawn[line].find(", {10, " + std::to_string(rect.Top) + ", " + std::to_string(c.rights[line]) +
                          ", " + std::to_string(rect.Bottom) + "}, 0)"),
                std::string::npos)
                << drawn[line];
        }
        EXPECT_NE(drawn[1].find("\"Vertices In Model: " + std::to_string(c.vertices) + "\""), std::string::npos);
    }
}

TEST(RightToShow, IsTheLinesOwnUnlessTheTextReachesPastIt)
{
    struct Case {
        int32_t right, left, width, shown;
    };
    const Case cases[] = {
        {200, 10, 0, 200},
        {200, 10, 190, 200},
        {200, 10, 191, 201},
        {200, 10, -5, 200},
        {75, 10, INT32_MAX, INT32_MAX},
        {75, -20, 90, 75},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RightToShow(OverlayLine {0, 20, c.right}, c.left, c.width), c.shown)
            << c.right << " " << c.left << " " << c.width;
}

TEST_F(RenderTest, TheWorldIsAHalfTurnAboutZThenAThirdScale)
{
    frm.Render();
    const auto& m = frm.matWorld.m;
    // x and y are turned over, z stays up; everything is scaled by 0.3.
    EXPECT_NEAR(m[0][0], -0.3f, 1e-6);
    EXPECT_NEAR(m[1][1], -0.3f, 1e-6);
    EXPECT_FLOAT_EQ(m[2][2], 0.3f);
    EXPECT_FLOAT_EQ(m[3][3], 1.0f);
    EXPECT_NEAR(m[0][1], 0, 1e-6);
    EXPECT_NEAR(m[1][0], 0, 1e-6);
    EXPECT_EQ(m[3][0], 0);
    EXPECT_EQ(m[0][2], 0);
}

TEST_F(RenderTest, TheCameraOrbitsAtDistance75ATenthOfADegreeAFrame)
{
    frm.Render();
    EXPECT_EQ(frm.Angle, 0.1f);
    // From the eye at 0.1 degrees (below) to the origin, z up.
    ExpectMatrixNear(frm.matView,
        platform::Matrix4 {{
            {0.999998477f, -0.00109029779f, -0.00136287257f, 0},
            {-0.00174532831f, -0.624694f, -0.780867697f, 0},
            {0, 0.780868886f, -0.624694952f, 0},
            {0, 0, 96.0468539f, 1},
        }});
}

// The eye at an orbit angle, to the last bit: (75 sin a, 75 cos a, 10 cos a + 50)
// with a the angle times the float nearest to pi/180, rounded to a float.
TEST(OrbitEye, StandsOnItsCircleAboveTheModel)
{
    const struct {
        float angle, x, y, z;
    } cases[] = {
        {0, 0, 75, 60},
        {0.1f, 0x1.0c151ap-3f, 0x1.2bffe2p+6f, 0x1.dffff8p+5f},
        {90, 75, -0x1.b80364p-19f, 50},
        {180, -0x1.b80364p-18f, -75, 40},
        {359.9f, -0x1.0c1cd8p-3f, 0x1.2bffe2p+6f, 0x1.dffff8p+5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const platform::Vector3 eye = OrbitEye(c.angle);
#if defined(_WIN32)
        // mingw-w64's C run-time computes sine and cosine otherwise than glibc: near
        // the multiples of pi/2 its eye lies a few millionths away from these bits
        // (measured under Wine), so on Windows the eye is held to its place only.
        EXPECT_NEAR(eye.x, c.x, 1e-5f);
        EXPECT_NEAR(eye.y, c.y, 1e-5f);
        EXPECT_NEAR(eye.z, c.z, 1e-5f);
#else
        EXPECT_EQ(eye.x, c.x);
        EXPECT_EQ(eye.y, c.y);
        EXPECT_EQ(eye.z, c.z);
#endif
    }
}

TEST(OrbitStep, WrapsOnlyAbove360)
{
    struct Case {
        float before, after;
    };
    const Case cases[] = {
        {0, 0.1f},
        {359.9f, 360.0f},                      // the rounded sum is exactly 360: it stays
        {360.0f, 360.100006103515625f - 360},  // above 360: drops by 360
        {359.95f, static_cast<float>(static_cast<double>(static_cast<float>(359.95f + 0.1)) - 360)},
        {180.0f, static_cast<float>(180.0 + 0.1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(NextAngle(c.before), c.after);
    }
    EXPECT_GT(NextAngle(359.95f), 0);
    EXPECT_LT(NextAngle(359.95f), 0.1f);
}

TEST_F(RenderTest, AFrameWithoutMaterialsDrawsOnlyTheText)
{
    frm.Store.RenderFrame.MaterialCount = 0;
    frm.Render();
    EXPECT_EQ(p.Count("DrawSubset"), 0);
    EXPECT_EQ(p.Count("SetMaterial"), 0);
    EXPECT_EQ(p.Count("DrawText"), 4);
    EXPECT_EQ(p.Count("Present"), 1);
}

// A failing step ends the frame: no further drawing, no present; a scene
// that was open is closed so that the next frame can begin its own.
TEST_F(RenderTest, AFailureEndsTheFrameAndTheNextFrameDrawsWhole)
{
    struct Case {
        const char* failing;
        int nth;
        bool sceneWasOpen;
    };
    const Case cases[] = {
        {"SetTransform", 1, false},
        {"Clear", 1, false},
        {"BeginScene", 1, false},
        {"SetTransform", 2, true},
        {"SetMaterial", 2, true},
        {"SetTexture", 1, true},
        {"DrawSubset", 1, true},
        {"TextWidth", 2, true},
        {"DrawText", 3, true},
        {"EndScene", 1, false},
        {"Present", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " #" + std::to_string(c.nth));
        p.ClearLog();
        p.FailCall(c.failing, c.nth);
        EXPECT_THROW(frm.Render(), platform::Failure);
        const auto& calls = p.Calls();
        size_t failed = 0;
        while (failed < calls.size() && !calls[failed].failed)
            ++failed;
        ASSERT_LT(failed, calls.size());
        const Texts after = TextsFrom(failed + 1);
        EXPECT_EQ(after, c.sceneWasOpen ? Texts {"EndScene()"} : Texts {});

        p.ClearLog();
        frm.Render();
        EXPECT_EQ(p.Count("BeginScene"), 1);
        EXPECT_EQ(p.Count("DrawText"), 4);
        EXPECT_EQ(p.Texts().back(), "Present()");
    }
}

TEST_F(RenderTest, AFrameWhoseLoadFailedFailsWithoutDrawing)
{
    frm.Store.RenderFrame.Mesh.reset();
    frm.Store.RenderFrame.Materials.clear();
    EXPECT_THROW(frm.Render(), platform::Failure);
    EXPECT_EQ(p.Count("DrawSubset"), 0);
    EXPECT_EQ(p.Count("Present"), 0);
    EXPECT_EQ(p.Texts().back(), "EndScene()");
}

}  // namespace
}  // namespace shell::testing

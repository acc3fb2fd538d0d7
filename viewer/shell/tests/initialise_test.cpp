// Initialise: the step order, the values it passes, and its failure rule.
#include "viewer_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>

namespace shell::testing {
namespace {

using InitialiseTest = ViewerTest;

const std::string kPresentWithDepth =
    "{width 640, height 480, format 23, count 1, multisample 0, swap 2, window 20480, windowed 0, autodepth 1, "
    "depthformat 80, flags 0, refresh 0, interval 0}";

// The matrices the set-up starts with, worked out apart from the code.
const platform::Matrix4 kInitialView {{
    {-0.148340453f, 0.562883723f, 0.813115628f, 0},
    {0.988936353f, 0.0844325584f, 0.121967344f, 0},
    {0, 0.822212295f, -0.56918094f, 0},
    {0, 0, 122.983739f, 1},
}};
const platform::Matrix4 kProjection {{
    {2.41421349f, 0, 0, 0},
    {0, 2.41421349f, 0, 0},
    {0, 0, 1.00020004f, 1},
    {0, 0, -0.100020005f, 0},
}};

// The matrix of a logged SetTransform, "SetTransform(2, [m00 m01 m02 m03; m10 ...])".
platform::Matrix4 MatrixOf(const std::string& call)
{
    platform::Matrix4 matrix {};
    std::string numbers = call.substr(call.find('[') + 1, call.rfind(']') - call.find('[') - 1);
    std::replace(numbers.begin(), numbers.end(), ';', ' ');
    std::istringstream in(numbers);
    for (auto& row : matrix.m)
        for (float& value : row)
            in >> value;
    EXPECT_TRUE(in) << call;
    return matrix;
}

TEST_F(InitialiseTest, RunsItsStepsInOrderAndReturnsMinusOne)
{
    ASSERT_EQ(frm.Initialise(), -1);

    // Everything before the first loading line, in one list; the view and the
    // projection are compared on their own, as numbers.
    const Texts calls = p.Texts();
    ASSERT_GE(calls.size(), 22u);
    Texts setUp(calls.begin(), calls.begin() + 22);
    ExpectMatrixNear(MatrixOf(setUp[14]), kInitialView);
    ExpectMatrixNear(MatrixOf(setUp[15]), kProjection);
    setUp[14] = setUp[14].substr(0, setUp[14].find('[')) + "view)";
    setUp[15] = setUp[15].substr(0, setUp[15].find('[')) + "projection)";
    EXPECT_EQ(setUp,
        (Texts {"CreateDirectX()", "Direct3DCreate()", "CreateD3DX()", "Handle()",
            "CheckDeviceFormat(0, 1, 23, 2, 1, 80)", "Handle()",
            "CreateDevice(0, 1, 20480, 32, " + kPresentWithDepth + ")", "SetVertexShader(18)", "SetRenderState(137, 1)",
            "SetRenderState(139, 4210752)", "SetRenderState(7, 1)", "SetTextureStageState(0, 16, 2)",
            "SetTextureStageState(0, 17, 2)", "SetTransform(256, [1 0 0 0; 0 1 0 0; 0 0 1 0; 0 0 0 1])",
            "SetTransform(2, view)", "SetTransform(3, projection)", "NewFontDescription()",
            "SetName(FontDescription#1, \"Verdana\")", "SetSize(FontDescription#1, 12)", "GetHandle(FontDescription#1)",
            "CreateFont(Device#1, {\"Verdana\", 12})",
            // The clock is read for the cycle before the first load.
            "GetTickCount()"}));

    // Fifteen loads, 00..12 then 00 twice (each quoted as the recording writes it), then the light, last of all.
    Texts loaded;
    for (const std::string& call : p.Texts("LoadMeshFromX"))
        loaded.push_back(call.substr(call.find('"'), call.find('"', call.find('"') + 1) - call.find('"') + 1));
    Texts expected;
    for (const char* file : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "00", "00"})
        expected.push_back(
            platform::recording::Quote(InFolder("/velorin", std::string("Vostrane_lores_") + file + ".x")));
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(Texts(calls.end() - 2, calls.end()),
        (Texts {"SetLight(0, {type 3, diffuse 1 1 1 1, specular 0 0 0 0, ambient 0 0 0 0, position 0 0 0, "
                "direction 0 0 -1, range 0, falloff 0, attenuation 0 0 0, theta 0, phi 0})",
            "LightEnable(0, -1)"}));

    EXPECT_EQ(frm.Store.KeyFrameCount, 14);
    EXPECT_EQ(frm.Store.AnimLength, 5000);
    ASSERT_EQ(frm.Store.KeyFrames.size(), 14u);
    EXPECT_EQ(frm.Store.KeyFrames[13].Time, 5000);
    EXPECT_TRUE(frm.Store.RenderFrame.Mesh);
}

// Every load first puts its loading line alone on the screen and lets the
// window deliver its messages; the line's Left of 10 stays for the overlay.
TEST_F(InitialiseTest, EachLoadShowsItsLoadingLineFirst)
{
    ASSERT_EQ(frm.Initialise(), -1);
    const std::string font = platform::recording::IdOf(frm.MainFont);
    const Texts calls = p.Texts();
    const char* const files[] = {
        "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "00", "00"};
    int loads = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind("LoadMeshFromX(", 0) != 0)
            continue;
        ASSERT_LT(loads, 15);
        const std::string name = platform::kPathSeparator + std::string("Vostrane_lores_") + files[loads] + ".x";
        ++loads;
        SCOPED_TRACE(calls[i]);
        ASSERT_GE(i, 6u);
        const auto at = calls.begin() + static_cast<std::ptrdiff_t>(i);
        EXPECT_EQ(Texts(at - 6, at),
            (Texts {"Clear(0, 3, 0x00000000, 1, 0)", "BeginScene()",
                "DrawText(" + font + ", 0xffffcc00, " + platform::recording::Quote("Please Wait - Loading... " + name) +
                    ", {10, 10, 500, 30}, 0)",
                "EndScene()", "Present()", "DoEvents()"}));
    }
    EXPECT_EQ(loads, 15);
    EXPECT_EQ(frm.TextRect.Left, 10);
}

TEST_F(InitialiseTest, SetsTheViewAndASquareProjection)
{
    ASSERT_EQ(frm.Initialise(), -1);
    ExpectMatrixNear(frm.matView, kInitialView);
    ExpectMatrixNear(frm.matProj, kProjection);
    // Aspect 1.0, not 640/480: x and y are scaled alike.
    EXPECT_EQ(frm.matProj.m[0][0], frm.matProj.m[1][1]);
}

// What the projection's numbers mean, seen through the matrix the set-up made:
// a vertical field of view of pi/4, depth 0 at 0.1 and 1 at 500 in front of the eye.
TEST_F(InitialiseTest, TheProjectionSeesAQuarterTurnFromNearToFar)
{
    ASSERT_EQ(frm.Initialise(), -1);
    const auto project = [&](double x, double y, double z) {
        const auto& m = frm.matProj.m;
        std::array<double, 4> clip {};
        for (int column = 0; column < 4; ++column)
            clip[column] = x * m[0][column] + y * m[1][column] + z * m[2][column] + m[3][column];
        return std::array<double, 3> {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
    };
    EXPECT_NEAR(project(0, 0, 0.1)[2], 0.0, 1e-6);
    EXPECT_NEAR(project(0, 0, 500)[2], 1.0, 1e-6);
    // The top edge of the view at depth 10 lies tan(pi/8) * 10 above the axis, the right edge as far to the side.
    const double edge = std::tan(std::numbers::pi / 8) * 10;
    EXPECT_NEAR(project(0, edge, 10)[1], 1.0, 1e-6);
    EXPECT_NEAR(project(edge, 0, 10)[0], 1.0, 1e-6);
}

// The command line's options change the set-up in these two places and no other:
// a windowed device, and the files of another folder in place of the program's.
TEST_F(InitialiseTest, OptionsChangeOnlyTheDeviceWindowingAndTheKeyFrameFolder)
{
    ASSERT_EQ(frm.Initialise(), -1);
    Texts expected;
    for (std::string call : p.Texts()) {
        if (call == "ProgramFolder()")
            continue;
        for (const auto& [from, to] :
            {std::pair<std::string, std::string> {"windowed 0", "windowed 1"}, {"\"/velorin", "\"/sets/b"}}) {
            if (const auto at = call.find(from); at != std::string::npos)
                call.replace(at, from.size(), to);
        }
        expected.push_back(call);
    }

    platform::recording::Platform other;
    AddKeyFrameFiles(other, {TestMaterial(1), TestMaterial(0.75f)}, {"skin.png", ""}, "/sets/b");
    animation::MorvaneBinding none(kNoLibrary);
    FrmMain viewer(PartsOf(other), none, ViewerOptions {"/sets/b", true});
    other.ClearLog();
    ASSERT_EQ(viewer.Initialise(), -1);
    EXPECT_EQ(other.Texts(), expected);
}

TEST_F(InitialiseTest, WithoutADepthFormatTheDeviceHasNoDepthBufferAndSetUpGoesOn)
{
    p.FailCall("CheckDeviceFormat");
    EXPECT_EQ(frm.Initialise(), -1);
    EXPECT_EQ(p.Texts("CreateDevice"),
        Texts {"CreateDevice(0, 1, 20480, 32, {width 640, height 480, format 23, count 1, multisample 0, swap 2, "
               "window 20480, windowed 0, autodepth 0, depthformat 0, flags 0, refresh 0, interval 0})"});
    EXPECT_EQ(p.Count("SetRenderState"), 3);
    EXPECT_EQ(p.Texts("SetRenderState")[2], "SetRenderState(7, 1)");
}

// Each failing step ends the set-up at once: nothing is called after it.
TEST_F(InitialiseTest, TheFirstFailureReturnsFalseAndSkipsTheRest)
{
    const char* failing[] = {"CreateDirectX", "Direct3DCreate", "CreateD3DX", "CreateDevice", "SetVertexShader",
        "SetRenderState", "SetTextureStageState", "SetTransform", "NewFontDescription", "SetName", "SetSize",
        "GetHandle", "CreateFont", "ProgramFolder", "SetLight", "LightEnable"};
    for (const char* name : failing) {
        SCOPED_TRACE(name);
        platform::recording::Platform fresh;
        AddKeyFrameFiles(fresh, {}, {});
        animation::MorvaneBinding none(kNoLibrary);
        FrmMain viewer(PartsOf(fresh), none);
        fresh.FailCall(name);
        EXPECT_EQ(viewer.Initialise(), 0);
        const auto& calls = fresh.Calls();
        const auto failed = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.failed; });
        ASSERT_NE(failed, calls.end());
        EXPECT_EQ(failed->name, name);
        EXPECT_EQ(failed + 1, calls.end()) << "called after the failure: " << (failed + 1)->text;
    }
}

TEST_F(InitialiseTest, DeviceCreationFailingLoadsNoKeyFrame)
{
    p.FailCall("CreateDevice");
    EXPECT_EQ(frm.Initialise(), 0);
    EXPECT_FALSE(frm.D3DDevice);
    EXPECT_EQ(p.Count("SetRenderState"), 0);
    EXPECT_EQ(p.Count("LoadMeshFromX"), 0);
    EXPECT_EQ(p.Count("SetLight"), 0);
    EXPECT_TRUE(frm.Store.KeyFrames.empty());
    EXPECT_FALSE(frm.Store.RenderFrame.Mesh);
    // What was made before the failure stays.
    EXPECT_TRUE(frm.DX);
    EXPECT_TRUE(frm.D3D);
    EXPECT_TRUE(frm.D3DX);
}

TEST_F(InitialiseTest, KeyFramesThatFailToLoadDoNotFailTheSetUp)
{
    p.FailEvery("LoadMeshFromX");
    EXPECT_EQ(frm.Initialise(), -1);
    EXPECT_EQ(p.Count("LoadMeshFromX"), 15);
    EXPECT_EQ(p.Texts().back(), "LightEnable(0, -1)");
}

}  // namespace
}  // namespace shell::testing

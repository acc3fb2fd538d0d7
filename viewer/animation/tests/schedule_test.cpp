// The schedule and filling the key-frame store from it.
#include "animation/schedule.h"
#include "platform/message_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace animation {
namespace {

using platform::recording::Platform;
using Texts = std::vector<std::string>;

TEST(Schedule, TimesAndFiles)
{
    const int32_t times[] = {0, 385, 769, 1154, 1538, 1923, 2308, 2692, 3077, 3462, 3846, 4231, 4615, 5000};
    const char* const files[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "00"};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(ScheduleTime(i, 5000), times[i]) << i;
        EXPECT_EQ(ScheduleFileName(i), platform::kPathSeparator + std::string("Vostrane_lores_") + files[i] + ".x");
    }
    // The rule, not a table: another length scales with it.
    EXPECT_EQ(ScheduleTime(1, 1000), 77);  // 76.92
    EXPECT_EQ(ScheduleTime(13, 1000), 1000);
    EXPECT_THROW(ScheduleTime(14, 5000), std::out_of_range);
    EXPECT_THROW(ScheduleFileName(-1), std::out_of_range);
}

class Filling : public ::testing::Test {
protected:
    Platform p;
    platform::PresentParameters parameters {};
    std::shared_ptr<platform::Device> device =
        p.Graphics().CreateDirectX()->Direct3DCreate()->CreateDevice(platform::kAdapterDefault,
            platform::kDeviceTypeHardware, 0, platform::kCreateSoftwareVertexProcessing, parameters);
    std::shared_ptr<platform::D3DX> d3dx = p.Graphics().CreateD3DX();
    std::shared_ptr<platform::Font> font = d3dx->CreateFont(*device, platform::FontHandle {"Verdana", 12});
    platform::TextRect textRect {};
    LoadingContext context {*device, *d3dx, *font, textRect, p.Window()};
    KeyFrameStore store;

    void SetUp() override
    {
        p.SetProgramFolder("/opt/velorin");
        for (int file = 0; file < keyset::kFileCount; ++file) {
            auto mesh = testing::SampleMesh(file, 3);
            mesh.materials = {platform::Material {}};
            mesh.textureNames = {"plumage.bmp"};
            p.AddMesh("/opt/velorin" + ScheduleFileName(file), mesh);
        }
        p.AddTexture(testing::InFolder("/opt/velorin", "plumage.bmp"));
        p.SetTickCount(777);
        p.SetTickStep(1);
        p.ClearLog();
    }
    // Each load's path, quoted as the recording writes it.
    std::vector<std::string> LoadedPaths() const
    {
        Texts paths;
        for (const auto& text : p.Texts("LoadMeshFromX"))
            paths.push_back(text.substr(text.find('"'), text.find('"', 15) - text.find('"') + 1));
        return paths;
    }
    static std::string QuotedKeyFrame(const std::string& folder, const char* file)
    {
        return platform::recording::Quote(testing::InFolder(folder, std::string("Vostrane_lores_") + file + ".x"));
    }
};

TEST_F(Filling, FifteenLoadsInScheduleOrderAfterTheCycleStart)
{
    FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation());

    EXPECT_EQ(store.KeyFrameCount, 14);
    EXPECT_EQ(store.AnimLength, 5000);
    EXPECT_EQ(store.AnimStart, 777);
    const auto texts = p.Texts();
    const auto firstLoad =
        std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("LoadMeshFromX", 0) == 0; });
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "GetTickCount()") - texts.begin(), 0) << "clock read first";
    EXPECT_GT(firstLoad - texts.begin(), 0);
    EXPECT_EQ(p.Count("GetTickCount"), 1);

    Texts expected;
    for (const char* file : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "00", "00"})
        expected.push_back(QuotedKeyFrame("/opt/velorin", file));
    EXPECT_EQ(LoadedPaths(), expected);
    EXPECT_EQ(p.Count("ProgramFolder"), 15);  // read afresh for every load
    EXPECT_EQ(p.Texts("DrawText").front(),
        "DrawText(Font#1, 0xffffcc00, " +
            platform::recording::Quote("Please Wait - Loading... " + ScheduleFileName(0)) + ", {10, 10, 500, 30}, 0)");
    EXPECT_EQ(p.Texts("CreateTextureFromFileInFolderEx")
                  .front()
                  .find(platform::recording::Quote(testing::InFolder("/opt/velorin", "")) + ", " +
                      platform::recording::Quote("plumage.bmp")) != std::string::npos,
        true);

    ASSERT_EQ(store.KeyFrames.size(), 14u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(store.KeyFrames[i].Time, ScheduleTime(i, 5000));
        EXPECT_EQ(testing::BytesOf(store.KeyFrames[i].Vertices), testing::BytesOf(testing::SampleVertices(i % 13, 3)));
    }
    EXPECT_EQ(store.RenderFrame.Time, 0);
    EXPECT_EQ(testing::BytesOf(store.RenderFrame.Vertices), testing::BytesOf(testing::SampleVertices(0, 3)));
    // Entries 0 and 13 and RenderFrame: three separate loads of one file.
    EXPECT_NE(store.KeyFrames[0].Mesh, store.KeyFrames[13].Mesh);
    EXPECT_NE(store.KeyFrames[0].Mesh, store.RenderFrame.Mesh);
    EXPECT_NE(store.KeyFrames[13].Mesh, store.RenderFrame.Mesh);
    EXPECT_NE(store.KeyFrames[0].Vertices.data(), store.RenderFrame.Vertices.data());
}

// Another folder's set: its meshes and its textures; the program's folder is not asked for.
TEST_F(Filling, AGivenFolderTakesThePlaceOfTheProgramsFolder)
{
    for (int file = 0; file < keyset::kFileCount; ++file) {
        auto mesh = testing::SampleMesh(file + 20, 3);
        mesh.materials = {platform::Material {}};
        mesh.textureNames = {"plumage.bmp"};
        p.AddMesh("/home/sets/b" + ScheduleFileName(file), mesh);
    }
    p.AddTexture(testing::InFolder("/home/sets/b", "plumage.bmp"));
    FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation(), "/home/sets/b");
    Texts expected;
    for (const char* file : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "00", "00"})
        expected.push_back(QuotedKeyFrame("/home/sets/b", file));
    EXPECT_EQ(LoadedPaths(), expected);
    EXPECT_EQ(p.Count("ProgramFolder"), 0);
    EXPECT_EQ(p.Texts("CreateTextureFromFileInFolderEx").size(), 15u);
    for (const std::string& texture : p.Texts("CreateTextureFromFileInFolderEx"))
        EXPECT_NE(texture.find(platform::recording::Quote(testing::InFolder("/home/sets/b", "")) + ", " +
                      platform::recording::Quote("plumage.bmp")),
            std::string::npos)
            << texture;
    EXPECT_EQ(store.KeyFrames[4].Time, 1538);
    EXPECT_EQ(testing::BytesOf(store.KeyFrames[4].Vertices), testing::BytesOf(testing::SampleVertices(24, 3)));
}

TEST_F(Filling, AMissingFileLeavesItsEntryEmptyAndTheLoadingGoesOn)
{
    Platform& platform = p;
    platform.AddMeshlessFile(testing::InFolder("/opt/velorin", "Vostrane_lores_05.x"));
    FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation());
    EXPECT_EQ(LoadedPaths().size(), 15u);
    EXPECT_FALSE(store.KeyFrames[5].Mesh);
    EXPECT_TRUE(store.KeyFrames[5].Vertices.empty());
    EXPECT_EQ(store.KeyFrames[5].Time, 0);
    EXPECT_EQ(store.KeyFrames[6].Time, 2308);
    EXPECT_TRUE(store.RenderFrame.Mesh);
}

// The count of loads that worked, and each failure's line told once, however
// often its file is loaded (file 00 three times).
TEST_F(Filling, ReturnsTheLoadsThatWorkedAndTellsEachFailureOnce)
{
    Texts told;
    context.messages = [&told](const std::string& line) { told.push_back(line); };
    EXPECT_EQ(FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation()), 15);
    EXPECT_EQ(told, Texts {});

    const std::string first = testing::InFolder("/opt/velorin", "Vostrane_lores_00.x");
    const std::string seventh = testing::InFolder("/opt/velorin", "Vostrane_lores_07.x");
    p.AddMeshlessFile(first);
    p.AddMeshlessFile(seventh);
    EXPECT_EQ(FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation()), 11);
    EXPECT_EQ(told,
        (Texts {"key frame " + platform::QuotedName(first) + " not loaded: the file gives no mesh",
            "key frame " + platform::QuotedName(seventh) + " not loaded: the file gives no mesh"}));
}

TEST_F(Filling, AFolderWithoutKeyFramesLoadsNone)
{
    Texts told;
    context.messages = [&told](const std::string& line) { told.push_back(line); };
    EXPECT_EQ(FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation(), "/empty"), 0);
    EXPECT_EQ(told.size(), 13u);
    EXPECT_EQ(LoadedPaths().size(), 15u);
}

TEST_F(Filling, AFailingProgramFolderEndsTheFillingWithWhatWasStored)
{
    p.FailCall("ProgramFolder", 3);
    EXPECT_THROW(FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation()), platform::Failure);
    ASSERT_EQ(store.KeyFrames.size(), 14u);
    EXPECT_TRUE(store.KeyFrames[1].Mesh);
    EXPECT_FALSE(store.KeyFrames[2].Mesh);
    EXPECT_EQ(p.Count("LoadMeshFromX"), 2);
}

struct CountingSink : platform::WindowEvents {
    Platform* platform = nullptr;
    int loadsSeenAtClick = -1;
    void Click() override { loadsSeenAtClick = platform->Count("LoadMeshFromX"); }
    void KeyUp(int16_t, int16_t) override { }
    void CloseRequest() override { }
};

TEST_F(Filling, EventsArriveInsideTheLoadingLines)
{
    CountingSink sink;
    sink.platform = &p;
    p.Window().SetEventSink(&sink);
    p.QueueEventAt(3, platform::recording::Event::Click());
    FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation());
    EXPECT_EQ(sink.loadsSeenAtClick, 2);  // during the third status line, before its load
}

}  // namespace
}  // namespace animation

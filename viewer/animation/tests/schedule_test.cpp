// The schedule and filling the key-frame store from it.
#include "animation/schedule.h"
#include "platform/message_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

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

// The 13 files' times increase when every load works; a failed load's time is
// 0, and the drivers then scan every entry as they always have.
TEST_F(Filling, TheThirteenFilesTimesIncreaseUnlessALoadFails)
{
    FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation());
    EXPECT_TRUE(store.bTimesIncrease);
    EXPECT_TRUE(store.PoseOf.empty());
    p.AddMeshlessFile(testing::InFolder("/opt/velorin", "Vostrane_lores_05.x"));
    FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation());
    EXPECT_FALSE(store.bTimesIncrease);
}

// A folder with a manifest, keyframes.txt, on disk: its meshes are the recording's.
class TimedFilling : public Filling {
protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("velorin-timed-filling-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Texts told;

    void SetUp() override
    {
        Filling::SetUp();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (int k = 0; k < 3; ++k) {
            auto mesh = testing::SampleMesh(30 + k, 3);
            mesh.materials = {platform::Material {}};
            mesh.textureNames = {"plumage.bmp"};
            const std::string name = std::string(1, static_cast<char>('a' + k)) + ".x";
            p.AddMesh(testing::InFolder(folder.string(), name), mesh);
            // The bytes read beneath the folder; the recording serves the mesh by its name.
            std::ofstream(folder / name, std::ios::binary) << "xof 0303txt 0032\n";
        }
        p.AddTexture(testing::InFolder(folder.string(), "plumage.bmp"));
        context.messages = [this](const std::string& line) { told.push_back(line); };
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void WriteManifest(const std::string& text) { std::ofstream(folder / "keyframes.txt", std::ios::binary) << text; }
    int Fill() { return FillKeyFrameStore(store, context, p.Clock(), p.ProgramLocation(), folder.string()); }
    // The names that the poses were loaded under, from their bytes.
    Texts LoadedPoses() const
    {
        Texts names;
        for (const auto& text : p.Texts("LoadMeshFromXInMemory")) {
            const std::size_t open = text.find('"');
            names.push_back(text.substr(open, text.find('"', open + 1) - open + 1));
        }
        return names;
    }
    std::string Quoted(const char* file) const
    {
        return platform::recording::Quote(testing::InFolder(folder.string(), file));
    }
};

// One entry per manifest line at its own time; each file loaded once, into the
// first entry that names it, the later ones playing that pose.
TEST_F(TimedFilling, OneEntryPerLineAndOneLoadPerFile)
{
    WriteManifest("velorin-keyframes 1\n0 a.x\n40 b.x\n85 c.x\n# back\n500 b.x\n2000 a.x\n");
    EXPECT_EQ(Fill(), 4);
    EXPECT_EQ(told, Texts {});
    EXPECT_EQ(store.KeyFrameCount, 5);
    EXPECT_EQ(store.AnimLength, 2000);
    EXPECT_EQ(store.AnimStart, 777);
    EXPECT_EQ(p.Count("GetTickCount"), 1);
    EXPECT_EQ(p.Count("ProgramFolder"), 0);
    EXPECT_EQ(LoadedPoses(), (Texts {Quoted("a.x"), Quoted("b.x"), Quoted("c.x"), Quoted("a.x")}));
    EXPECT_EQ(p.Count("LoadMeshFromX"), 0);

    ASSERT_EQ(store.KeyFrames.size(), 5u);
    const int32_t times[] = {0, 40, 85, 500, 2000};
    for (std::size_t e = 0; e < 5; ++e)
        EXPECT_EQ(store.KeyFrames[e].Time, times[e]) << e;
    EXPECT_EQ(store.PoseOf, (std::vector<int16_t> {0, 1, 2, 1, 0}));
    EXPECT_TRUE(store.bTimesIncrease);
    for (std::size_t e = 0; e < 3; ++e)
        EXPECT_EQ(testing::BytesOf(store.KeyFrames[e].Vertices),
            testing::BytesOf(testing::SampleVertices(30 + static_cast<int>(e), 3)))
            << e;
    // The later entries of a file hold no copy of its pose.
    for (std::size_t e = 3; e < 5; ++e) {
        EXPECT_FALSE(store.KeyFrames[e].Mesh) << e;
        EXPECT_TRUE(store.KeyFrames[e].Vertices.empty()) << e;
    }
    EXPECT_TRUE(store.RenderFrame.Mesh);
    EXPECT_NE(store.RenderFrame.Mesh, store.KeyFrames[0].Mesh);
    EXPECT_EQ(testing::BytesOf(store.RenderFrame.Vertices), testing::BytesOf(testing::SampleVertices(30, 3)));
}

// A refused manifest is told once, naming the file and the line, and nothing is loaded.
TEST_F(TimedFilling, ARefusedManifestIsToldWithItsLineAndLoadsNothing)
{
    struct Case {
        std::string text;
        std::string says;
    };
    const std::string name = "key-frame manifest " + platform::QuotedName((folder / "keyframes.txt").string());
    const Case cases[] = {
        {"velorin-keyframes 1\n0 a.x\n40 b.x\n40 c.x\n", name + " line 4: time 40 ms is not after"},
        {"velorin-keyframes 1\n0 a.x\n40 ../b.x\n", name + " line 3: file name \"../b.x\" is not a plain name"},
        {"velorin-keyframes 1\n0 a.x\n", name + ": holds 1 entry"},
        {"velorin-keyframe 1\n0 a.x\n1 b.x\n", name + " line 1: the first line must be"},
    };
    for (const Case& c : cases) {
        told.clear();
        p.ClearLog();
        WriteManifest(c.text);
        EXPECT_EQ(Fill(), 0) << c.text;
        ASSERT_EQ(told.size(), 1u) << c.text;
        EXPECT_EQ(told.front().rfind(c.says, 0), 0u) << told.front();
        EXPECT_EQ(store.KeyFrameCount, 0);
        EXPECT_TRUE(store.KeyFrames.empty());
        EXPECT_EQ(p.Count("LoadMeshFromX"), 0);
    }
    // Named keyframes.txt but no file: refused, not taken for a folder of 13 files.
    std::filesystem::remove(folder / "keyframes.txt");
    std::filesystem::create_directory(folder / "keyframes.txt");
    told.clear();
    EXPECT_EQ(Fill(), 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().rfind(name + " not read: ", 0), 0u) << told.front();
    EXPECT_EQ(p.Count("LoadMeshFromX"), 0);
}

// A file that does not load is told once however many entries name it; its
// entries keep their times, so the search still holds.
TEST_F(TimedFilling, AFileThatDoesNotLoadKeepsItsEntriesTimes)
{
    WriteManifest("velorin-keyframes 1\r\n0 a.x\r\n10 gone.x\r\n20 gone.x\r\n30 a.x\r\n");
    EXPECT_EQ(Fill(), 2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.front().find("gone.x"), std::string::npos) << told.front();
    // gone.x is not there to read, so no load is asked of it.
    EXPECT_EQ(LoadedPoses(), (Texts {Quoted("a.x"), Quoted("a.x")}));
    ASSERT_EQ(store.KeyFrames.size(), 4u);
    EXPECT_EQ(store.KeyFrames[1].Time, 10);
    EXPECT_EQ(store.KeyFrames[2].Time, 20);
    EXPECT_TRUE(store.bTimesIncrease);
}

// The poses a manifest names are read beneath its folder: a symbolic link there,
// to a file inside the folder or out of it, is refused and told, and no load is
// asked of it; the other poses load.
TEST_F(TimedFilling, APoseThatIsASymbolicLinkIsRefused)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows reads beneath a folder by its final path, which allows a link that stays inside";
#endif
    const std::filesystem::path outside = folder.string() + "-outside.x";
    std::ofstream(outside, std::ios::binary) << "xof 0303txt 0032\n";
    std::filesystem::create_symlink(outside, folder / "out.x");
    std::filesystem::create_symlink("b.x", folder / "in.x");
    for (const char* name : {"out.x", "in.x"}) {
        told.clear();
        p.ClearLog();
        p.AddMesh(testing::InFolder(folder.string(), name), testing::SampleMesh(40, 3));
        WriteManifest(std::string("velorin-keyframes 1\n0 a.x\n10 ") + name + "\n20 c.x\n");
        EXPECT_EQ(Fill(), 3) << name;  // a.x, c.x and the drawn mesh
        ASSERT_EQ(told.size(), 1u) << name;
        EXPECT_NE(told.front().find(name), std::string::npos) << told.front();
        EXPECT_EQ(LoadedPoses(), (Texts {Quoted("a.x"), Quoted("c.x"), Quoted("a.x")})) << name;
        EXPECT_TRUE(store.KeyFrames[1].Vertices.empty()) << name;
        EXPECT_EQ(store.KeyFrames[1].Time, 10) << name;
    }
    std::filesystem::remove(outside);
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

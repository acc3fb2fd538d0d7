// Building key frames from mesh files, and the loading line.
#include "animation/generate.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace animation {
namespace {

using platform::recording::Platform;
using Texts = std::vector<std::string>;

platform::Material Coloured(float r, float g, float b)
{
    platform::Material m {};
    m.Diffuse = {r, g, b, 1};
    m.Ambient = {0.1f, 0.1f, 0.1f, 1};
    m.Power = 5;
    return m;
}

class Loading : public ::testing::Test {
protected:
    Platform p;
    platform::PresentParameters parameters {};
    std::shared_ptr<platform::Device> device = p.Graphics().CreateDirectX()->Direct3DCreate()->CreateDevice(
        platform::kAdapterDefault, platform::kDeviceTypeHardware, platform::recording::kWindowHandle,
        platform::kCreateSoftwareVertexProcessing, parameters);
    std::shared_ptr<platform::D3DX> d3dx = p.Graphics().CreateD3DX();
    std::shared_ptr<platform::Font> font = d3dx->CreateFont(*device, platform::FontHandle {"Verdana", 12});
    platform::TextRect textRect {};
    LoadingContext context {*device, *d3dx, *font, textRect, p.Window()};

    void SetUp() override { p.ClearLog(); }
    KeyFrame Generate(const std::string& path, int32_t time = 385, const std::string& folder = "/app/")
    {
        return GenerateKeyFrame(path, folder, time, context);
    }
    int Releases(const std::string& prefix) const
    {
        int count = 0;
        for (const auto& text : p.Texts("Release"))
            count += text.rfind("Release(" + prefix, 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(Loading, ShowStatusDrawsOneLineOnBlackAndDeliversMessages)
{
    ShowStatus("hello", context);
    EXPECT_EQ(p.Texts(),
        (Texts {"Clear(0, 3, 0x00000000, 1, 0)", "BeginScene()",
            "DrawText(Font#1, 0xffffcc00, \"hello\", {10, 10, 500, 30}, 0)", "EndScene()", "Present()", "DoEvents()"}));
    EXPECT_EQ(textRect.Left, 10);
    EXPECT_EQ(textRect.Bottom, 30);
}

TEST_F(Loading, ShowStatusStopsAtTheFirstFailure)
{
    p.FailCall("BeginScene");
    EXPECT_THROW(ShowStatus("hello", context), platform::Failure);
    EXPECT_EQ(p.Texts(), (Texts {"Clear(0, 3, 0x00000000, 1, 0)", "BeginScene()"}));
}

// A line whose text cannot be drawn closes its scene, so that the next line
// (or the first frame) can begin its own; a failure before the scene opens,
// or of the end-scene itself, leaves nothing to close.
TEST_F(Loading, AFailedStatusLineClosesTheSceneItOpened)
{
    const struct {
        const char* failing;
        Texts after;  // the calls after the failing one
    } cases[] = {
        {"Clear", {}},
        {"BeginScene", {}},
        {"DrawText", {"EndScene()"}},
        {"EndScene", {}},
        {"Present", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        p.ClearLog();
        p.FailCall(c.failing);
        EXPECT_THROW(ShowStatus("hello", context), platform::Failure);
        const auto& calls = p.Calls();
        std::size_t failed = 0;
        while (failed < calls.size() && !calls[failed].failed)
            ++failed;
        ASSERT_LT(failed, calls.size());
        EXPECT_EQ(calls[failed].name, c.failing);
        const Texts texts = p.Texts();
        EXPECT_EQ(Texts(texts.begin() + static_cast<std::ptrdiff_t>(failed) + 1, texts.end()), c.after);
    }
}

TEST_F(Loading, TheStatusLineShowsTheLastTwentyCharactersOfThePath)
{
    const struct {
        std::string path, shown;
    } cases[] = {
        {"/a/b.x", "/a/b.x"}, {"/Vostrane_lores_00.x", "/Vostrane_lores_00.x"},  // exactly 20
        {"/velorin/bin/Vostrane_lores_00.x", "/Vostrane_lores_00.x"},
        {"/x/\xC3\xA9t\xC3\xA9/Vostrane_lores_7.x", "\xC3\xA9/Vostrane_lores_7.x"},  // never half a character
    };
    for (const auto& c : cases) {
        p.ClearLog();
        Generate(c.path);
        EXPECT_EQ(p.Texts("DrawText"),
            Texts {"DrawText(Font#1, 0xffffcc00, \"Please Wait - Loading... " + c.shown + "\", {10, 10, 500, 30}, 0)"});
    }
}

TEST_F(Loading, AKeyFrameHoldsTheMeshMaterialsTexturesVerticesAndTime)
{
    p.AddMesh("/app/m.x",
        platform::recording::MeshFromVertices({{1, 2, 3, 0, 0, 1}, {4, 5, 6, 0, 1, 0}},
            {Coloured(1, 0, 0), Coloured(0, 1, 0), Coloured(0, 0, 1)}, {"skin.bmp", "", "eye.png"}));
    p.AddTexture("/app/skin.bmp");
    p.AddTexture("/app/eye.png");

    const KeyFrame frame = Generate("/app/m.x", 385);

    ASSERT_TRUE(frame.Mesh);
    EXPECT_EQ(frame.MaterialCount, 3);
    ASSERT_EQ(frame.Materials.size(), 3u);
    for (const auto& material : frame.Materials) {
        EXPECT_EQ(material.Ambient.r, material.Diffuse.r);
        EXPECT_EQ(material.Ambient.g, material.Diffuse.g);
        EXPECT_EQ(material.Ambient.b, material.Diffuse.b);
        EXPECT_EQ(material.Ambient.a, material.Diffuse.a);
        EXPECT_EQ(material.Power, 5.0f);
    }
    EXPECT_EQ(frame.Materials[2].Diffuse.b, 1.0f);
    ASSERT_EQ(frame.Textures.size(), 3u);
    EXPECT_EQ(platform::recording::TexturePath(*frame.Textures[0]), "/app/skin.bmp");
    EXPECT_FALSE(frame.Textures[1]);
    EXPECT_EQ(platform::recording::TexturePath(*frame.Textures[2]), "/app/eye.png");
    // Each opened beneath the mesh's folder.
    EXPECT_EQ(p.Texts("CreateTextureFromFileInFolderEx"),
        (Texts {"CreateTextureFromFileInFolderEx(Device#1, \"/app/\", \"skin.bmp\", -1, -1, -1, 0, 0, 1, 3, 3, "
                "0x00000000)",
            "CreateTextureFromFileInFolderEx(Device#1, \"/app/\", \"eye.png\", -1, -1, -1, 0, 0, 1, 3, 3, "
            "0x00000000)"}));
    EXPECT_EQ(p.Count("CreateTextureFromFileEx"), 0);
    EXPECT_EQ(p.Texts("LoadMeshFromX"), Texts {"LoadMeshFromX(\"/app/m.x\", 544, Device#1)"});
    EXPECT_EQ(p.Texts("ReadVertexData"), Texts {"ReadVertexData(Mesh#1, 0, 48, 0)"});
    ASSERT_EQ(frame.Vertices.size(), 2u);
    EXPECT_EQ(frame.Vertices[1].y, 5.0f);
    EXPECT_EQ(frame.Vertices[1].ny, 1.0f);
    EXPECT_EQ(frame.Time, 385);
    EXPECT_EQ(Releases("MaterialBuffer"), 1);
}

// Material by material: read it, then its texture name, then its texture if it
// names one; the vertices after the last material; the buffer released last.
TEST_F(Loading, EachMaterialIsReadThenItsTextureNameThenItsTexture)
{
    p.AddMesh("/app/m.x",
        platform::recording::MeshFromVertices({{1, 2, 3, 0, 0, 1}},
            {Coloured(1, 0, 0), Coloured(0, 1, 0), Coloured(0, 0, 1)}, {"skin.bmp", "", "eye.png"}));
    p.AddTexture("/app/skin.bmp");
    p.AddTexture("/app/eye.png");
    const KeyFrame frame = Generate("/app/m.x", 385);
    EXPECT_EQ(frame.Time, 385);
    const Texts calls = p.Texts();
    const auto load =
        std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("Load"); });
    ASSERT_NE(load, calls.end());
    const std::string texture = "-1, -1, -1, 0, 0, 1, 3, 3, 0x00000000)";
    EXPECT_EQ(Texts(load + 1, calls.end()),
        (Texts {"GetMaterial(MaterialBuffer#1, 0)", "GetTextureName(MaterialBuffer#1, 0)",
            "CreateTextureFromFileInFolderEx(Device#1, \"/app/\", \"skin.bmp\", " + texture,
            "GetMaterial(MaterialBuffer#1, 1)", "GetTextureName(MaterialBuffer#1, 1)",
            "GetMaterial(MaterialBuffer#1, 2)", "GetTextureName(MaterialBuffer#1, 2)",
            "CreateTextureFromFileInFolderEx(Device#1, \"/app/\", \"eye.png\", " + texture, "GetNumVertices(Mesh#1)",
            "GetNumBytesPerVertex(Mesh#1)", "ReadVertexData(Mesh#1, 0, 24, 0)", "Release(MaterialBuffer#1)"}));
}

TEST_F(Loading, AMeshWithoutMaterialsStillGetsItsVerticesAndTime)
{
    p.AddMesh("/app/m.x", testing::SampleMesh(0, 4));
    const KeyFrame frame = Generate("/app/m.x", 4615);
    EXPECT_TRUE(frame.Mesh);
    EXPECT_EQ(frame.MaterialCount, 0);
    EXPECT_TRUE(frame.Materials.empty());
    EXPECT_TRUE(frame.Textures.empty());
    EXPECT_EQ(frame.Vertices.size(), 4u);
    EXPECT_EQ(frame.Time, 4615);
}

// Its empty vertex array hands the read a null pointer, for zero bytes.
TEST_F(Loading, AMeshWithoutVerticesStillGetsItsTime)
{
    p.AddMesh("/app/m.x", testing::SampleMesh(0, 0));
    const KeyFrame frame = Generate("/app/m.x", 1154);
    EXPECT_TRUE(frame.Mesh);
    EXPECT_TRUE(frame.Vertices.empty());
    EXPECT_EQ(p.Texts("ReadVertexData"), Texts {"ReadVertexData(Mesh#1, 0, 0, 0)"});
    EXPECT_EQ(frame.Time, 1154);
}

TEST_F(Loading, TwoLoadsOfOneFileGiveIndependentMeshes)
{
    p.AddMesh("/app/m.x", testing::SampleMesh(0, 2));
    const KeyFrame a = Generate("/app/m.x");
    const KeyFrame b = Generate("/app/m.x");
    ASSERT_TRUE(a.Mesh && b.Mesh);
    EXPECT_NE(a.Mesh, b.Mesh);
    const auto before = platform::recording::VertexBytes(*b.Mesh);
    const std::vector<KeyFrameVertexEx> moved(2, KeyFrameVertexEx {7, 7, 7, 7, 7, 7});
    ASSERT_EQ(a.Mesh->WriteVertexData(0, 48, 0, moved.data()), 0);
    EXPECT_EQ(platform::recording::VertexBytes(*b.Mesh), before);
    EXPECT_NE(platform::recording::VertexBytes(*a.Mesh), before);
}

// Where a load fails, and what the record then holds.
struct FailureRow {
    std::string where;
    std::function<void(Platform&)> arrange;
    std::string folder = "/app/";
    bool mesh = false;
    std::size_t materials = 0;      // entries of Materials (all are allocated once the mesh is in)
    std::size_t ambientCopies = 0;  // entries read, with the ambient copy done
    std::size_t textures = 0;       // Textures entries that hold a texture
};

TEST_F(Loading, EachFailureReturnsTheRecordAsFarAsItGotWithTimeZero)
{
    const auto threeMaterials = [](Platform& pl) {
        pl.AddMesh("/app/m.x",
            platform::recording::MeshFromVertices({{1, 2, 3, 0, 0, 1}},
                {Coloured(1, 0, 0), Coloured(0, 1, 0), Coloured(0, 0, 1)}, {"a.bmp", "b.bmp", "c.bmp"}));
        pl.AddTexture("/app/a.bmp");
        pl.AddTexture("/app/c.bmp");  // b.bmp is missing
    };
    const auto outsideName = [](Platform& pl, const std::string& name, const std::string& joined) {
        pl.AddMesh("/app/m.x",
            platform::recording::MeshFromVertices(
                {{1, 2, 3, 0, 0, 1}}, {Coloured(1, 0, 0), Coloured(0, 1, 0)}, {"a.bmp", name}));
        pl.AddTexture("/app/a.bmp");
        pl.AddTexture(joined);
    };
    const FailureRow rows[] = {
        {"status line",
            [](Platform& pl) {
                pl.AddMesh("/app/m.x", testing::SampleMesh(0, 1));
                pl.FailCall("Present");
            }},
        {"message pump of the status line",
            [](Platform& pl) {
                pl.AddMesh("/app/m.x", testing::SampleMesh(0, 1));
                pl.FailCall("DoEvents");
            }},
        {"missing mesh file", [](Platform&) {}},
        {"mesh load fails",
            [](Platform& pl) {
                pl.AddMesh("/app/m.x", testing::SampleMesh(0, 1));
                pl.FailCall("LoadMeshFromX");
            }},
        {"no mesh returned", [](Platform& pl) { pl.AddMeshlessFile("/app/m.x"); }},
        {"texture of material 1", threeMaterials, "/app/", true, 3, 2, 1},
        {"material 1",
            [&](Platform& pl) {
                threeMaterials(pl);
                pl.FailCall("GetMaterial", 2);
            },
            "/app/", true, 3, 1, 1},
        {"texture name of material 1",
            [&](Platform& pl) {
                threeMaterials(pl);
                pl.FailCall("GetTextureName", 2);
            },
            "/app/", true, 3, 2, 1},
        {"texture folder without separator", threeMaterials, "/app", true, 3, 1, 0},
        // Names that lead out of the folder are refused, although a file is there.
        {"texture name with \"..\"", [&](Platform& pl) { outsideName(pl, "../etc/b.bmp", "/app/../etc/b.bmp"); },
            "/app/", true, 2, 2, 1},
        {"absolute texture name", [&](Platform& pl) { outsideName(pl, "/etc/b.bmp", "/app//etc/b.bmp"); }, "/app/",
            true, 2, 2, 1},
        {"vertex read",
            [&](Platform& pl) {
                threeMaterials(pl);
                pl.AddTexture("/app/b.bmp");
                pl.FailCall("ReadVertexData");
            },
            "/app/", true, 3, 3, 3},
        {"vertices of 32 bytes",
            [](Platform& pl) {
                auto data = testing::SampleMesh(0, 2);
                data.bytesPerVertex = 32;
                data.vertexBytes.resize(64);
                pl.AddMesh("/app/m.x", data);
            },
            "/app/", true},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.where);
        Platform fresh;
        auto dev = fresh.Graphics().CreateDirectX()->Direct3DCreate()->CreateDevice(platform::kAdapterDefault,
            platform::kDeviceTypeHardware, 0, platform::kCreateSoftwareVertexProcessing,
            *std::make_unique<platform::PresentParameters>());
        auto utility = fresh.Graphics().CreateD3DX();
        auto textFont = utility->CreateFont(*dev, {});
        platform::TextRect rect {};
        LoadingContext loading {*dev, *utility, *textFont, rect, fresh.Window()};
        row.arrange(fresh);
        int buffersReleased = 0;
        {
            const KeyFrame frame = GenerateKeyFrame("/app/m.x", row.folder, 769, loading);
            EXPECT_EQ(frame.Time, 0);
            EXPECT_EQ(static_cast<bool>(frame.Mesh), row.mesh);
            EXPECT_TRUE(frame.Vertices.empty());
            EXPECT_EQ(frame.Materials.size(), row.materials);
            EXPECT_EQ(frame.Textures.size(), row.materials);
            EXPECT_EQ(frame.MaterialCount, static_cast<int32_t>(row.materials));
            for (std::size_t i = 0; i < frame.Materials.size(); ++i) {
                const bool copied = frame.Materials[i].Ambient.r == frame.Materials[i].Diffuse.r &&
                    frame.Materials[i].Ambient.g == frame.Materials[i].Diffuse.g &&
                    frame.Materials[i].Diffuse.a == 1.0f;
                EXPECT_EQ(copied, i < row.ambientCopies) << "material " << i;
            }
            std::size_t textures = 0;
            for (const auto& texture : frame.Textures)
                textures += texture ? 1 : 0;
            EXPECT_EQ(textures, row.textures);
            for (const auto& text : fresh.Texts("Release"))
                buffersReleased += text.rfind("Release(MaterialBuffer", 0) == 0 ? 1 : 0;
        }
        // The material buffer is gone by the time the record comes back.
        int buffersMade = 0;
        for (const auto& call : fresh.Calls())
            buffersMade += call.name == "LoadMeshFromX" && call.result.find("MaterialBuffer#") != std::string::npos;
        EXPECT_EQ(buffersReleased, buffersMade);
    }
}

// A failed load tells one line that names the file and says why; the screen
// shows the same as without it. A load that works tells nothing.
TEST_F(Loading, EachFailedLoadTellsOneLineNamingTheFileAndTheReason)
{
    const struct {
        const char* where;
        std::function<void(Platform&)> arrange;
        std::string reason;  // what the line says after the file's name
    } cases[] = {
        {"missing mesh file", [](Platform&) {}, "LoadMeshFromX(\"/app/m.x\", 544, Device#1): cannot open \"/app/m.x\""},
        {"no mesh returned", [](Platform& pl) { pl.AddMeshlessFile("/app/m.x"); }, "the file gives no mesh"},
        {"texture that cannot be read",
            [](Platform& pl) {
                pl.AddMesh("/app/m.x",
                    platform::recording::MeshFromVertices({{1, 2, 3, 0, 0, 1}}, {Coloured(1, 0, 0)}, {"skin.bmp"}));
            },
            "CreateTextureFromFileInFolderEx(Device#1, \"/app/\", \"skin.bmp\", -1, -1, -1, 0, 0, 1, 3, 3, "
            "0x00000000): cannot open \"/app/skin.bmp\""},
        {"texture name leading out of the folder",
            [](Platform& pl) {
                pl.AddMesh("/app/m.x",
                    platform::recording::MeshFromVertices({{1, 2, 3, 0, 0, 1}}, {Coloured(1, 0, 0)}, {"../etc/b\nmp"}));
            },
            "texture name \"../etc/b\\nmp\" "},
        {"vertices of 32 bytes",
            [](Platform& pl) {
                auto data = testing::SampleMesh(0, 2);
                data.bytesPerVertex = 32;
                data.vertexBytes.resize(64);
                pl.AddMesh("/app/m.x", data);
            },
            "the vertices are not position + normal (32 bytes each, not 24)"},
        {"vertex read",
            [](Platform& pl) {
                pl.AddMesh("/app/m.x", testing::SampleMesh(0, 2));
                pl.FailCall("ReadVertexData");
            },
            "the vertices cannot be read"},
        {"status line",
            [](Platform& pl) {
                pl.AddMesh("/app/m.x", testing::SampleMesh(0, 1));
                pl.FailCall("Present");
            },
            "Present(): Present was made to fail"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.where);
        Platform fresh;
        platform::PresentParameters presentation {};
        auto dev = fresh.Graphics().CreateDirectX()->Direct3DCreate()->CreateDevice(platform::kAdapterDefault,
            platform::kDeviceTypeHardware, 0, platform::kCreateSoftwareVertexProcessing, presentation);
        auto utility = fresh.Graphics().CreateD3DX();
        auto textFont = utility->CreateFont(*dev, {});
        platform::TextRect rect {};
        Texts told;
        LoadingContext loading {*dev, *utility, *textFont, rect, fresh.Window(),
            [&told](const std::string& line) { told.push_back(line); }};
        row.arrange(fresh);
        GenerateKeyFrame("/app/m.x", "/app/", 769, loading);
        ASSERT_EQ(told.size(), 1u);
        const std::string start = "key frame \"/app/m.x\" not loaded: ";
        EXPECT_EQ(told[0].substr(0, start.size() + row.reason.size()), start + row.reason) << told[0];
    }

    Texts told;
    context.messages = [&told](const std::string& line) { told.push_back(line); };
    p.AddMesh("/app/good.x", testing::SampleMesh(0, 2));
    EXPECT_EQ(Generate("/app/good.x").Time, 385);
    EXPECT_EQ(told, Texts {});
}

// The file's name in the line is escaped: a newline in it cannot start a line of its own.
TEST_F(Loading, TheFileNameInTheLineIsEscaped)
{
    Texts told;
    context.messages = [&told](const std::string& line) { told.push_back(line); };
    p.AddMeshlessFile("/app/two\nlines\t\x01\"x\".x");
    const KeyFrame frame = Generate("/app/two\nlines\t\x01\"x\".x");
    EXPECT_FALSE(frame.Mesh);
    EXPECT_EQ(told, (Texts {"key frame \"/app/two\\nlines\\t\\x01\\\"x\\\".x\" not loaded: the file gives no mesh"}));
}

// A sink that fails does not change what the load gives back.
TEST_F(Loading, ASinkThatThrowsChangesNothingOfTheLoad)
{
    context.messages = [](const std::string&) { throw std::runtime_error("no"); };
    p.AddMeshlessFile("/app/m.x");
    const KeyFrame frame = Generate("/app/m.x");
    EXPECT_FALSE(frame.Mesh);
    EXPECT_EQ(frame.Time, 0);
}

TEST_F(Loading, AFailedStatusLineLoadsNothing)
{
    p.AddMesh("/app/m.x", testing::SampleMesh(0, 1));
    p.FailCall("DrawText");
    const KeyFrame frame = Generate("/app/m.x");
    EXPECT_FALSE(frame.Mesh);
    EXPECT_EQ(p.Count("LoadMeshFromX"), 0);
    EXPECT_EQ(p.Texts(),
        (Texts {"Clear(0, 3, 0x00000000, 1, 0)", "BeginScene()",
            "DrawText(Font#1, 0xffffcc00, \"Please Wait - Loading... /app/m.x\", {10, 10, 500, 30}, 0)",
            "EndScene()"}));
}

}  // namespace
}  // namespace animation

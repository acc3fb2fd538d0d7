// The utility object's front on a stand-in renderer: its checks refuse before
// the renderer is asked, and what passes them reaches the renderer as given.
#include "platform/d3dx_front.h"
#include "platform/tests/failure_of.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

class StandInDevice final : public Device {
public:
    void SetVertexShader(int32_t) override { }
    void SetRenderState(int32_t, int32_t) override { }
    void SetTextureStageState(int32_t, int32_t, int32_t) override { }
    void SetTransform(int32_t, const Matrix4&) override { }
    void SetLight(int32_t, const Light&) override { }
    void LightEnable(int32_t, int16_t) override { }
    void Clear(int32_t, int32_t, uint32_t, float, int32_t) override { }
    void BeginScene() override { }
    void EndScene() override { }
    void Present() override { }
    void SetMaterial(const Material&) override { }
    void SetTexture(int32_t, const std::shared_ptr<Texture>&) override { }
};

class StandInTexture final : public Texture {
public:
    StandInTexture(std::string name, int32_t mipLevels, uint32_t colorKey)
        : name(std::move(name)), mipLevels(mipLevels), colorKey(colorKey)
    {
    }
    std::string name;
    int32_t mipLevels;
    uint32_t colorKey;
};

class StandInMesh final : public Mesh {
public:
    explicit StandInMesh(xfile::Mesh mesh) : mesh(std::move(mesh)) { }
    int32_t GetNumVertices() noexcept override { return static_cast<int32_t>(mesh.vertexCount); }
    int32_t GetNumBytesPerVertex() noexcept override { return static_cast<int32_t>(mesh.layout.stride()); }
    void DrawSubset(int32_t) override { }
    int32_t ReadVertexData(int32_t, int32_t, int32_t, void*) noexcept override { return 1; }
    int32_t WriteVertexData(int32_t, int32_t, int32_t, const void*) noexcept override { return 1; }
    xfile::Mesh mesh;
};

class StandInFont final : public DrawableFont {
public:
    void Draw(uint32_t argb, std::string_view text, const TextRect& rect) override
    {
        drawn.push_back(std::to_string(argb) + " " + std::string(text) + " at " + std::to_string(rect.Left) + "," +
            std::to_string(rect.Top));
    }
    int32_t Width(std::string_view text) override { return static_cast<int32_t>(text.size()) * 3; }
    std::vector<std::string> drawn;
};

// Not a font of any renderer's.
class ForeignFont final : public Font { };

// Owns one device; says which of its parts were asked for.
class StandInBackEnd final : public D3dxBackEnd {
public:
    StandInBackEnd(Device& own, std::vector<std::string>& asked) : own_(own), asked_(asked) { }

    void RequireOwnDevice(Device& device, const char* operation) override
    {
        if (&device != &own_)
            throw Failure(std::string(operation) + ": the device does not belong to this platform");
    }

    std::shared_ptr<Font> MakeFont(Device& device, const FontHandle&) override
    {
        RequireOwnDevice(device, "CreateFont");
        asked_.push_back("font");
        return std::make_shared<StandInFont>();
    }

    std::shared_ptr<Mesh> MakeMesh(Device& device, xfile::Mesh mesh) override
    {
        RequireOwnDevice(device, "LoadMeshFromX");
        asked_.push_back("mesh");
        return std::make_shared<StandInMesh>(std::move(mesh));
    }

    std::shared_ptr<Texture> MakeTexture(Device& device, std::span<const std::byte> bytes, const std::string& name,
        int32_t mipLevels, uint32_t colorKey) override
    {
        RequireOwnDevice(device, "CreateTextureFromFileEx");
        asked_.push_back("texture of " + std::to_string(bytes.size()) + " bytes");
        return std::make_shared<StandInTexture>(name, mipLevels, colorKey);
    }

private:
    Device& own_;
    std::vector<std::string>& asked_;
};

class D3dxFrontTest : public ::testing::Test {
protected:
    std::vector<std::byte> TriangleFile() const
    {
        xfile::SourceMesh source;
        source.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        source.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        source.triangles = {{0, 1, 2}};
        source.triangleMaterials = {0};
        xfile::Material red;
        red.diffuse = {1, 0, 0, 1};
        red.textureFilename = "red.bmp";
        source.materials = {red};
        return xfile::writeMemory(source, xfile::Format::Text);
    }

    StandInDevice device_;
    StandInDevice foreign_;
    std::vector<std::string> asked_;
    std::shared_ptr<D3DX> d3dx_ = CreateD3dxFront(std::make_unique<StandInBackEnd>(device_, asked_));
    const std::vector<std::byte> image_ = std::vector<std::byte>(16, std::byte {7});
};

TEST_F(D3dxFrontTest, ATextureAtTheFilesOwnSizeReachesTheRendererWithItsMipLevelsAndColourKey)
{
    for (const int32_t size : {int32_t {kD3DXDefault}, int32_t {0}}) {
        // Usage, format, pool and both filters change nothing.
        const auto texture = std::dynamic_pointer_cast<StandInTexture>(d3dx_->CreateTextureFromFileInMemoryEx(
            device_, image_, "plumage.bmp", size, size, 3, 1, kFormatR5G6B5, 2, 5, 6, 0xFF00FF00u));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->name, "plumage.bmp");
        EXPECT_EQ(texture->mipLevels, 3);
        EXPECT_EQ(texture->colorKey, 0xFF00FF00u);
    }
    EXPECT_EQ(asked_, (std::vector<std::string> {"texture of 16 bytes", "texture of 16 bytes"}));
}

TEST_F(D3dxFrontTest, ResizingAndAnotherPlatformsDeviceAreRefusedBeforeTheRendererIsAsked)
{
    EXPECT_EQ(FailureOf([&] {
        d3dx_->CreateTextureFromFileInMemoryEx(device_, image_, "t.bmp", 128, 0, 0, 0, 0, 0, 0, 0, 0);
    }),
        "CreateTextureFromFileEx: resizing to 128 x 0 is not supported");
    EXPECT_EQ(FailureOf([&] {
        d3dx_->CreateTextureFromFileInMemoryEx(device_, image_, "t.bmp", kD3DXDefault, 64, 0, 0, 0, 0, 0, 0, 0);
    }),
        "CreateTextureFromFileEx: resizing to -1 x 64 is not supported");
    EXPECT_EQ(FailureOf([&] {
        d3dx_->CreateTextureFromFileInMemoryEx(foreign_, image_, "t.bmp", 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }),
        "CreateTextureFromFileEx: the device does not belong to this platform");
    // The device is checked before the file is looked for.
    const std::string missing = (std::filesystem::temp_directory_path() / "d3dx_front_test_no_such_file").string();
    EXPECT_EQ(FailureOf([&] { d3dx_->CreateTextureFromFileEx(foreign_, missing, 0, 0, 0, 0, 0, 0, 0, 0, 0); }),
        "CreateTextureFromFileEx: the device does not belong to this platform");
    EXPECT_EQ(FailureOf([&] { d3dx_->LoadMeshFromX(missing, kMeshManaged, foreign_); }),
        "LoadMeshFromX: the device does not belong to this platform");
    EXPECT_TRUE(asked_.empty());
}

TEST_F(D3dxFrontTest, AMissingFileFailsWithTheOperationsName)
{
    const std::string missing = (std::filesystem::temp_directory_path() / "d3dx_front_test_no_such_file").string();
    const std::string mesh = FailureOf([&] { d3dx_->LoadMeshFromX(missing, kMeshManaged, device_); });
    EXPECT_EQ(mesh.rfind("LoadMeshFromX: cannot read \"", 0), 0u) << mesh;
    const std::string texture =
        FailureOf([&] { d3dx_->CreateTextureFromFileEx(device_, missing, 0, 0, 0, 0, 0, 0, 0, 0, 0); });
    EXPECT_EQ(texture.rfind("CreateTextureFromFileEx: cannot read \"", 0), 0u) << texture;
    EXPECT_TRUE(asked_.empty());
}

// A texture that a mesh names is read beneath the mesh's folder: what its
// name reaches through a symbolic link is never read, inside the folder or out.
TEST_F(D3dxFrontTest, ATextureByFolderAndNameIsReadBeneathTheFolderThroughNoLink)
{
    const auto root = std::filesystem::temp_directory_path() / "d3dx_front_test_beneath";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "set" / "maps");
    const auto write = [](const std::filesystem::path& path, std::size_t size) {
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    };
    write(root / "set" / "plain.bmp", 16);
    write(root / "set" / "maps" / "deep.bmp", 17);
    write(root / "outside.bmp", 99);
    const std::string folder = (root / "set").string() + "/";
    const auto load = [&](const std::string& name) {
        return d3dx_->CreateTextureFromFileInFolderEx(device_, folder, name, 0, 0, 2, 0, 0, 0, 0, 0, 0);
    };
    const auto texture = std::dynamic_pointer_cast<StandInTexture>(load("plain.bmp"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name, folder + "plain.bmp");
    EXPECT_EQ(texture->mipLevels, 2);
    EXPECT_TRUE(load("maps/deep.bmp"));
    const struct {
        const char* name;
        const char* says;
    } refused[] = {
#ifndef _WIN32
        {"link-in.bmp", "a symbolic link, which is not followed"},
        {"link-out.bmp", "a symbolic link, which is not followed"},
        {"linked/outside.bmp", "a path through the symbolic link \"linked\", which is not followed"},
#endif
        {"maps/../../outside.bmp", "a name that leads out of its folder (\"..\")"},
        {"maps", "not a regular file (a folder)"},
    };
#ifndef _WIN32
    std::filesystem::create_symlink("plain.bmp", root / "set" / "link-in.bmp");
    std::filesystem::create_symlink("../outside.bmp", root / "set" / "link-out.bmp");
    std::filesystem::create_symlink("..", root / "set" / "linked");
#endif
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureOf([&] { load(c.name); }),
            "CreateTextureFromFileEx: cannot read \"" + folder + c.name + "\": " + c.says);
    }
    EXPECT_EQ(asked_, (std::vector<std::string> {"texture of 16 bytes", "texture of 17 bytes"}));
    // The device is checked before the file is looked for.
    EXPECT_EQ(FailureOf([&] {
        d3dx_->CreateTextureFromFileInFolderEx(foreign_, folder, "plain.bmp", 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }),
        "CreateTextureFromFileEx: the device does not belong to this platform");
    std::filesystem::remove_all(root);
}

TEST_F(D3dxFrontTest, AMeshLoadGivesTheReadersMeshToTheRendererAndTheFilesMaterials)
{
    const std::vector<std::byte> file = TriangleFile();
    ASSERT_FALSE(file.empty());
    const MeshLoad load = d3dx_->LoadMeshFromXInMemory(file, "triangle.x", kMeshManaged, device_);
    EXPECT_EQ(asked_, std::vector<std::string> {"mesh"});
    ASSERT_NE(load.mesh, nullptr);
    EXPECT_EQ(load.mesh->GetNumVertices(), 3);
    EXPECT_EQ(dynamic_cast<StandInMesh&>(*load.mesh).mesh.indices, (std::vector<uint32_t> {0, 1, 2}));
    EXPECT_EQ(load.materialCount, 1);
    ASSERT_NE(load.materials, nullptr);
    EXPECT_EQ(load.materials->GetTextureName(0), "red.bmp");
    EXPECT_EQ(load.materials->GetMaterial(0).Diffuse.r, 1.0f);
}

TEST_F(D3dxFrontTest, AFileTheReaderRefusesFailsWithTheReadersMessageAndNoMesh)
{
    const std::string text = "xof 0303txt 0032\nMesh { 3; nonsense";
    const std::vector<std::byte> bytes(
        reinterpret_cast<const std::byte*>(text.data()), reinterpret_cast<const std::byte*>(text.data() + text.size()));
    const std::string failure =
        FailureOf([&] { d3dx_->LoadMeshFromXInMemory(bytes, "broken.x", kMeshManaged, device_); });
    EXPECT_EQ(failure.rfind("LoadMeshFromX: \"broken.x\"", 0), 0u) << failure;
    EXPECT_TRUE(asked_.empty());
}

TEST_F(D3dxFrontTest, TextIsDrawnTopLeftByTheRenderersFontOnly)
{
    const std::shared_ptr<Font> font = d3dx_->CreateFont(device_, FontHandle {});
    EXPECT_EQ(asked_, std::vector<std::string> {"font"});
    TextRect rect {5, 7, 100, 30};
    d3dx_->DrawText(*font, 0xFFFFFF00u, "Linear", rect, kTextFormatTopLeft);
    EXPECT_EQ(dynamic_cast<StandInFont&>(*font).drawn, std::vector<std::string> {"4294967040 Linear at 5,7"});

    EXPECT_EQ(FailureOf([&] { d3dx_->DrawText(*font, 0, "x", rect, 1); }),
        "DrawText: format 1 is not supported (only 0, top left)");
    ForeignFont foreign;
    EXPECT_EQ(FailureOf([&] { d3dx_->DrawText(foreign, 0, "x", rect, kTextFormatTopLeft); }),
        "DrawText: the font does not belong to this platform");
    EXPECT_EQ(dynamic_cast<StandInFont&>(*font).drawn.size(), 1u);
}

}  // namespace
}  // namespace platform

// What the renderer reads as a texture or mesh file: regular files only, never
// waiting on a FIFO; an image's size checked before it is decoded; the memory
// variants giving what the file variants give.
#include "device_fixture.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_texture.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::testing {
namespace {

std::vector<std::byte> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

uint32_t Crc32(const std::vector<uint8_t>& data, std::size_t from)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out, start));
}

// A PNG of some 60 bytes whose header says width x height RGBA pixels; its
// pixel data is an empty deflate stream.
std::vector<std::byte> PngClaiming(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    PutChunk(png, "IEND", {});
    std::vector<std::byte> bytes(png.size());
    std::memcpy(bytes.data(), png.data(), png.size());
    return bytes;
}

class TextureFileTest : public DeviceTest {
protected:
    std::shared_ptr<Texture> TextureFromFile(const std::string& path)
    {
        return d3dx_->CreateTextureFromFileEx(*device_, path, kD3DXDefault, kD3DXDefault, kD3DXDefault, 0,
            kFormatUnknown, kPoolManaged, kD3DXFilterLinear, kD3DXFilterLinear, 0);
    }
    std::shared_ptr<Texture> TextureFromMemory(std::span<const std::byte> bytes, const std::string& name)
    {
        return d3dx_->CreateTextureFromFileInMemoryEx(*device_, bytes, name, kD3DXDefault, kD3DXDefault, kD3DXDefault,
            0, kFormatUnknown, kPoolManaged, kD3DXFilterLinear, kD3DXFilterLinear, 0);
    }
    // The message of the failure that load() throws; empty, with a test failure, when it throws none.
    template <class Load>
    static std::string FailureOf(Load&& load)
    {
        try {
            load();
        } catch (const Failure& failure) {
            return failure.what();
        }
        ADD_FAILURE() << "no failure";
        return {};
    }
};

// A FIFO with no writer would hold an ordinary open for ever; a folder is no image either.
TEST_F(TextureFileTest, AFifoOrAFolderIsRefusedAtOnceAsNoRegularFile)
{
    const std::string fifo = TempPath("skin.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = TempPath("folder.png");
    std::filesystem::create_directory(folder);
    for (const std::string& path : {fifo, folder}) {
        SCOPED_TRACE(path);
        const std::string texture = FailureOf([&] { TextureFromFile(path); });
        EXPECT_NE(texture.find("\"" + path + "\""), std::string::npos) << texture;
        EXPECT_NE(texture.find("not a regular file"), std::string::npos) << texture;
        const std::string mesh = FailureOf([&] { d3dx_->LoadMeshFromX(path, kMeshManaged, *device_); });
        EXPECT_NE(mesh.find("not a regular file"), std::string::npos) << mesh;
    }
}

// The size in the header is checked before any pixel is decoded: above the
// renderer's limit, or far more than the file's few bytes could hold.
TEST_F(TextureFileTest, ASmallFileAskingForAHugePictureIsRefusedBeforeTheDecode)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const auto side = static_cast<uint32_t>(maxSize);
    const struct {
        uint32_t width, height;
        std::string says;
    } cases[] = {
        {side + 1, 1, "more than the renderer takes"},
        {1, side + 1, "more than the renderer takes"},
        {4096, 4096, "4096 x 4096 pixels, more than"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.says);
        const std::vector<std::byte> png = PngClaiming(row.width, row.height);
        const std::string failure = FailureOf([&] { TextureFromMemory(png, "huge\n.png"); });
        EXPECT_NE(failure.find(row.says), std::string::npos) << failure;
        EXPECT_NE(failure.find("\"huge\\n.png\""), std::string::npos) << failure;
    }
    // A picture in proportion to its file passes the check (and then fails on its missing pixels).
    const std::vector<std::byte> small = PngClaiming(64, 64);
    const std::string failure = FailureOf([&] { TextureFromMemory(small, "small.png"); });
    EXPECT_EQ(failure.find("more than"), std::string::npos) << failure;
    EXPECT_NE(failure.find("cannot load \"small.png\""), std::string::npos) << failure;
}

TEST_F(TextureFileTest, TheMemoryVariantsGiveWhatTheFileVariantsGive)
{
    const std::string png = WriteSolidPng("green.png", 0, 255, 0, 8);
    const auto fromFile = std::dynamic_pointer_cast<gl::GlTexture>(TextureFromFile(png));
    const auto fromMemory = std::dynamic_pointer_cast<gl::GlTexture>(TextureFromMemory(FileBytes(png), "green"));
    ASSERT_TRUE(fromFile && fromMemory);
    EXPECT_EQ(fromMemory->Width(), 8);
    EXPECT_EQ(fromMemory->Height(), fromFile->Height());
    EXPECT_EQ(fromMemory->Levels(), fromFile->Levels());

    MeshLoad quads = LoadQuads(
        {{{{{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}}, {0, 0, -1}, 0}}, {XMaterial(1, 0, 0, "green.png")});
    const std::string written = TempPath("quads_1.x");
    ASSERT_TRUE(std::filesystem::exists(written));
    MeshLoad fromBytes = d3dx_->LoadMeshFromXInMemory(FileBytes(written), "quads", kMeshManaged, *device_);
    ASSERT_TRUE(fromBytes.mesh);
    EXPECT_EQ(fromBytes.mesh->GetNumVertices(), quads.mesh->GetNumVertices());
    EXPECT_EQ(fromBytes.materialCount, 1);
    EXPECT_EQ(fromBytes.materials->GetTextureName(0), "green.png");

    const std::string broken = FailureOf([&] {
        const std::string text = "xof 0303txt 0032\nMesh { 3; nonsense";
        std::vector<std::byte> bytes(text.size());
        std::memcpy(bytes.data(), text.data(), text.size());
        d3dx_->LoadMeshFromXInMemory(bytes, "bro\nken.x", kMeshManaged, *device_);
    });
    EXPECT_EQ(broken.rfind("LoadMeshFromX: \"bro\\nken.x\": ", 0), 0u) << broken;
}

}  // namespace
}  // namespace platform::testing

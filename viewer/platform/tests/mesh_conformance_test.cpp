// The same cases for every implementation of meshes and material buffers: the
// recording platform, which the viewer's tests stand on, must answer as the real
// renderers do (OpenGL under a private X server, Direct3D 8 under Wine).
#include "mesh_conformance.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform::conformance {
namespace {

xfile::Material FileMaterial(float r, float g, float b, const std::string& texture)
{
    xfile::Material material;
    material.diffuse = {r, g, b, 0.5f};
    material.power = 12;
    material.specular = {0.25f, 0.5f, 0.75f};
    material.emissive = {0.125f, 0, 1};
    material.textureFilename = texture;
    return material;
}

// Four vertices (96 bytes of position + normal), two triangles of two materials.
xfile::SourceMesh Square()
{
    xfile::SourceMesh source;
    source.positions = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 2.5f}};
    source.normals = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    source.triangles = {{0, 1, 2}, {0, 2, 3}};
    source.triangleMaterials = {0, 1};
    source.materials = {FileMaterial(1, 0.5f, 0.25f, "skin.bmp"), FileMaterial(0, 0.75f, 1, "")};
    return source;
}

constexpr int32_t kSquareBytes = 96;

class MeshConformance : public ::testing::TestWithParam<Implementation> {
protected:
    std::unique_ptr<MeshMaker> maker_ = GetParam().make();
    MeshLoad square_ = maker_->Load(Square());
    Mesh& mesh_ = *square_.mesh;

    std::array<float, 24> Vertices()
    {
        std::array<float, 24> floats {};
        EXPECT_EQ(kResultOk, mesh_.ReadVertexData(0, kSquareBytes, 0, floats.data()));
        return floats;
    }
};

TEST_P(MeshConformance, ALoadHoldsTheFilesVerticesInItsLayout)
{
    ASSERT_TRUE(square_.mesh && square_.materials);
    EXPECT_EQ(4, mesh_.GetNumVertices());
    EXPECT_EQ(24, mesh_.GetNumBytesPerVertex());
    EXPECT_EQ((std::array<float, 24> {-1, 1, 0, 0, 0, -1, 1, 1, 0, 0, 1, 0, 1, -1, 0, 1, 0, 0, -1, -1, 2.5f, 0, 0, 1}),
        Vertices());

    xfile::SourceMesh textured = Square();
    textured.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const MeshLoad load = maker_->Load(textured);
    EXPECT_EQ(32, load.mesh->GetNumBytesPerVertex());
    std::array<float, 8> second {};
    ASSERT_EQ(kResultOk, load.mesh->ReadVertexData(32, 32, 0, second.data()));
    EXPECT_EQ((std::array<float, 8> {1, 1, 0, 0, 1, 0, 1, 0}), second);
}

// The file's colours as stored; a .x material has no ambient colour, so it
// loads as black (the viewer copies the diffuse colour over it).
TEST_P(MeshConformance, MaterialsLoadAsTheFileHoldsThemWithABlackAmbient)
{
    ASSERT_EQ(2, square_.materialCount);
    MaterialBuffer& buffer = *square_.materials;
    const Material first = buffer.GetMaterial(0);
    EXPECT_EQ((std::array<float, 4> {1, 0.5f, 0.25f, 0.5f}),
        (std::array<float, 4> {first.Diffuse.r, first.Diffuse.g, first.Diffuse.b, first.Diffuse.a}));
    EXPECT_EQ((std::array<float, 4> {0, 0, 0, 0}),
        (std::array<float, 4> {first.Ambient.r, first.Ambient.g, first.Ambient.b, first.Ambient.a}));
    EXPECT_EQ((std::array<float, 4> {0.25f, 0.5f, 0.75f, 1}),
        (std::array<float, 4> {first.Specular.r, first.Specular.g, first.Specular.b, first.Specular.a}));
    EXPECT_EQ((std::array<float, 4> {0.125f, 0, 1, 1}),
        (std::array<float, 4> {first.Emissive.r, first.Emissive.g, first.Emissive.b, first.Emissive.a}));
    EXPECT_EQ(12.0f, first.Power);
    EXPECT_EQ(0.75f, buffer.GetMaterial(1).Diffuse.g);
    EXPECT_EQ("skin.bmp", buffer.GetTextureName(0));
    EXPECT_EQ("", buffer.GetTextureName(1));
    for (const int32_t outside : {-1, 2, std::numeric_limits<int32_t>::max()}) {
        EXPECT_THROW(buffer.GetMaterial(outside), Failure) << outside;
        EXPECT_THROW(buffer.GetTextureName(outside), Failure) << outside;
    }

    xfile::SourceMesh plain = Square();
    plain.materials.clear();
    plain.triangleMaterials.clear();
    const MeshLoad load = maker_->Load(plain);
    EXPECT_EQ(0, load.materialCount);
    ASSERT_TRUE(load.materials);
    EXPECT_THROW(load.materials->GetMaterial(0), Failure);
}

// A range that is negative or passes the end: D3DERR_INVALIDCALL, and neither
// the caller's memory nor the mesh is touched.
TEST_P(MeshConformance, RangesOutsideTheBufferAreInvalidCallsThatTouchNothing)
{
    const std::array<float, 24> before = Vertices();
    std::array<std::byte, 128> buffer {};
    buffer.fill(std::byte {0x5A});
    const struct {
        int32_t offset, size;
    } ranges[] = {{0, kSquareBytes + 1}, {90, 7}, {-1, 4}, {4, -1}, {kSquareBytes, 1}, {kSquareBytes + 1, 0}, {-4, 0},
        {std::numeric_limits<int32_t>::max(), 8}, {8, std::numeric_limits<int32_t>::max()}};
    for (const auto& range : ranges) {
        EXPECT_EQ(kErrorInvalidCall, mesh_.ReadVertexData(range.offset, range.size, 0, buffer.data()))
            << range.offset << " + " << range.size;
        EXPECT_EQ(kErrorInvalidCall, mesh_.WriteVertexData(range.offset, range.size, 0, buffer.data()))
            << range.offset << " + " << range.size;
    }
    EXPECT_EQ(kErrorInvalidCall, mesh_.ReadVertexData(0, 4, 0, nullptr));
    EXPECT_EQ(kErrorInvalidCall, mesh_.WriteVertexData(0, 4, 0, nullptr));
    for (const std::byte b : buffer)
        ASSERT_EQ(std::byte {0x5A}, b);
    EXPECT_EQ(before, Vertices());
}

// Nothing to copy: success wherever the range starts inside or at the end of
// the buffer, whatever the pointer (an empty array's may be null).
TEST_P(MeshConformance, ZeroLengthTransfersSucceedWhateverThePointer)
{
    const std::array<float, 24> before = Vertices();
    std::array<std::byte, 4> buffer {};
    for (const int32_t offset : {0, 40, kSquareBytes}) {
        EXPECT_EQ(kResultOk, mesh_.ReadVertexData(offset, 0, 0, nullptr)) << offset;
        EXPECT_EQ(kResultOk, mesh_.WriteVertexData(offset, 0, 0, nullptr)) << offset;
        EXPECT_EQ(kResultOk, mesh_.ReadVertexData(offset, 0, 0, buffer.data())) << offset;
        EXPECT_EQ(kResultOk, mesh_.WriteVertexData(offset, 0, 0, buffer.data())) << offset;
    }
    EXPECT_EQ(before, Vertices());
}

TEST_P(MeshConformance, WrittenBytesAreReadBackAndTwoLoadsAreIndependent)
{
    const MeshLoad other = maker_->Load(Square());
    const std::array<float, 3> moved {7, 8, 9};
    ASSERT_EQ(kResultOk, mesh_.WriteVertexData(24 + 12, 12, 0, moved.data()));
    std::array<float, 24> expected {-1, 1, 0, 0, 0, -1, 1, 1, 0, 7, 8, 9, 1, -1, 0, 1, 0, 0, -1, -1, 2.5f, 0, 0, 1};
    EXPECT_EQ(expected, Vertices());
    std::array<float, 3> untouched {};
    ASSERT_EQ(kResultOk, other.mesh->ReadVertexData(24 + 12, 12, 0, untouched.data()));
    EXPECT_EQ((std::array<float, 3> {0, 1, 0}), untouched);
}

INSTANTIATE_TEST_SUITE_P(Platforms, MeshConformance, ::testing::ValuesIn(Implementations()),
    [](const ::testing::TestParamInfo<Implementation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::conformance

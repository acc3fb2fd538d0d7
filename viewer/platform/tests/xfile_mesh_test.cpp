// What every renderer's mesh does alike (XfileMesh), on a stand-in renderer:
// which faces reach the renderer's draw, the vertex-data ranges, and a write
// the renderer's buffer refuses leaving the copy as it was.
#include "platform/xfile_mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

class StandInMesh final : public XfileMesh {
public:
    explicit StandInMesh(xfile::Mesh mesh) : XfileMesh(mesh), indices(std::move(mesh.indices)) { }

    bool sceneOpen = true;
    int32_t storeAnswer = kResultOk;
    std::vector<uint32_t> indices;
    std::vector<std::string> calls;

private:
    void RequireScene(const char* operation) const override
    {
        if (!sceneOpen)
            throw Failure(std::string(operation) + ": no scene");
    }
    void DrawTriangles(uint32_t firstTriangle, uint32_t triangleCount) override
    {
        calls.push_back("draw " + std::to_string(firstTriangle) + "+" + std::to_string(triangleCount));
    }
    int32_t StoreVertices(uint32_t offset, uint32_t size, const void*) noexcept override
    {
        calls.push_back("store " + std::to_string(offset) + "+" + std::to_string(size));
        return storeAnswer;
    }
};

// Four positions (12 bytes each), three triangles; subsets: the first two triangles, none, the last.
xfile::Mesh FourVertices()
{
    xfile::Mesh mesh;
    mesh.layout.components = xfile::kPosition;
    mesh.vertexCount = 4;
    mesh.vertices.resize(4 * 12);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        mesh.vertices[i] = static_cast<std::byte>(i);
    mesh.indices = {0, 1, 2, 0, 2, 3, 1, 2, 3};
    mesh.subsets = {{0, 2}, {2, 0}, {2, 1}};
    return mesh;
}

TEST(XfileMesh, ASubsetsFacesReachTheRenderersDrawInsideAScene)
{
    StandInMesh mesh(FourVertices());
    EXPECT_EQ(mesh.GetNumVertices(), 4);
    EXPECT_EQ(mesh.GetNumBytesPerVertex(), 12);
    EXPECT_EQ(mesh.indices.size(), 9u);  // left to the renderer
    for (const int32_t subset : {0, 1, 2, 3, -1})
        mesh.DrawSubset(subset);
    EXPECT_EQ(mesh.calls, (std::vector<std::string> {"draw 0+2", "draw 2+1"}));
    mesh.sceneOpen = false;
    try {
        mesh.DrawSubset(0);
        ADD_FAILURE() << "drawn outside a scene";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "DrawSubset: no scene");
    }
    EXPECT_EQ(mesh.calls.size(), 2u);
}

TEST(XfileMesh, VertexDataMovesWithinTheBufferOnlyAndARefusedStoreChangesNothing)
{
    StandInMesh mesh(FourVertices());
    std::array<std::byte, 8> bytes {};
    const struct {
        int32_t offset, size;
        bool pointer;
        int32_t answer;
    } ranges[] = {
        {0, 8, true, kResultOk},
        {40, 8, true, kResultOk},
        {41, 8, true, kErrorInvalidCall},
        {-1, 4, true, kErrorInvalidCall},
        {0, -4, true, kErrorInvalidCall},
        {0, 4, false, kErrorInvalidCall},
        {48, 0, false, kResultOk},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.offset << "+" << r.size);
        void* to = r.pointer ? bytes.data() : nullptr;
        EXPECT_EQ(mesh.ReadVertexData(r.offset, r.size, 0, to), r.answer);
        EXPECT_EQ(mesh.WriteVertexData(r.offset, r.size, 0, to), r.answer);
    }
    // Only the two writes in range with bytes to move reached the renderer's buffer.
    EXPECT_EQ(mesh.calls, (std::vector<std::string> {"store 0+8", "store 40+8"}));

    const std::array<std::byte, 4> written {std::byte {0xA1}, std::byte {0xA2}, std::byte {0xA3}, std::byte {0xA4}};
    mesh.storeAnswer = kErrorInvalidCall + 1;
    EXPECT_EQ(mesh.WriteVertexData(12, 4, 0, written.data()), kErrorInvalidCall + 1);
    std::array<std::byte, 4> read {};
    ASSERT_EQ(mesh.ReadVertexData(12, 4, 0, read.data()), kResultOk);
    EXPECT_EQ(read, (std::array<std::byte, 4> {std::byte {12}, std::byte {13}, std::byte {14}, std::byte {15}}));
    mesh.storeAnswer = kResultOk;
    EXPECT_EQ(mesh.WriteVertexData(12, 4, 0, written.data()), kResultOk);
    ASSERT_EQ(mesh.ReadVertexData(12, 4, 0, read.data()), kResultOk);
    EXPECT_EQ(read, written);
}

TEST(XfileMesh, GeometryThatDoesNotFitIsRefusedAsTheReaderCheckSays)
{
    xfile::Mesh mesh = FourVertices();
    mesh.subsets.push_back({3, 1});
    try {
        StandInMesh refused(std::move(mesh));
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "LoadMeshFromX: a subset reaches past the last face");
    }
}

}  // namespace
}  // namespace platform

// The import prepared for a receiver that asks for its poses one at a time
// (the viewer): the same poses, textures and notes as the import that hands
// them on, each as often as asked, and the same refusals, naming who reads.
#include "temp_folder.h"
#include "test_models.h"
#include <gltf/gltf_import.h>
#include <keyset/files.h>
#include <xfile/file_bytes.h>

#include <gtest/gtest.h>

namespace keyframes::gltf {
namespace {

using keyframes::testing::TempFolder;

std::vector<std::byte> bytesOf(const std::filesystem::path& file)
{
    std::vector<std::byte> bytes;
    EXPECT_EQ(xfile::readRegularFile(file, kMaxInputBytes, bytes), "");
    return bytes;
}

void expectSamePose(const xfile::SourceMesh& a, const xfile::SourceMesh& b)
{
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.triangles, b.triangles);
    EXPECT_EQ(a.triangleMaterials, b.triangleMaterials);
    EXPECT_EQ(a.materials.size(), b.materials.size());
}

// A tetrahedron whose weight goes up and back over five keys, so that the key
// frames are poses of their own; asked out of order, and the first again.
TEST(PreparedImport, GivesThePosesOfTheImportInAnyOrderAndAgain)
{
    TempFolder temp("prepared");
    tinygltf::Model model = testing::tetrahedron();
    model.animations[0].samplers[0].input = testing::addFloats(model, {0, 0.3f, 0.5f, 0.8f, 1}, TINYGLTF_TYPE_SCALAR);
    model.animations[0].samplers[0].output = testing::addFloats(model, {0, 0.6f, 1, 0.2f, 0}, TINYGLTF_TYPE_SCALAR);
    const auto file = temp.path() / "t.glb";
    testing::writeGlb(model, file);
    ImportedSet whole;
    ASSERT_EQ(importGltf(file, {}, whole), "");
    ASSERT_EQ(whole.poses.size(), static_cast<size_t>(keyset::kFileCount));

    PreparedImport prepared;
    ASSERT_EQ(prepared.prepare(bytesOf(file), file.string(), temp.path(), {}), "");
    EXPECT_EQ(prepared.notes(), whole.notes);
    EXPECT_EQ(prepared.vertexCount(), whole.poses[0].positions.size());
    EXPECT_EQ(prepared.triangleCount(), whole.poses[0].triangles.size());
    EXPECT_GT(prepared.heldBytes(), 0u);
    EXPECT_LT(prepared.heldBytes(), prepared.budget().spent());
    for (const int keyFrame : {0, 7, 12, 1, 0, 0}) {
        SCOPED_TRACE(keyFrame);
        xfile::SourceMesh pose;
        ASSERT_EQ(prepared.pose(keyFrame, pose), "");
        expectSamePose(pose, whole.poses[static_cast<size_t>(keyFrame)]);
    }
    for (int keyFrame = 1; keyFrame < keyset::kFileCount; ++keyFrame) {
        xfile::SourceMesh pose;
        ASSERT_EQ(prepared.pose(keyFrame, pose), "");
        expectSamePose(pose, whole.poses[static_cast<size_t>(keyFrame)]);
    }
    xfile::SourceMesh none;
    EXPECT_NE(prepared.pose(keyset::kFileCount, none), "");
}

// Over budget, the refusal names the program that was to read the file, and nothing is prepared.
TEST(PreparedImport, ARefusalOverBudgetNamesWhoReads)
{
    TempFolder temp("prepared-budget");
    const tinygltf::Model model = testing::datalessMillion();
    const auto file = temp.path() / "dataless.gltf";
    testing::writeText(file, testing::gltfText(model));
    ImportOptions options;
    options.program = "Velorin";
    PreparedImport prepared;
    const std::string problem = prepared.prepare(bytesOf(file), file.string(), temp.path(), options);
    EXPECT_EQ(problem.rfind(file.string() + ": over budget: the 13 poses of 999999 vertices", 0), 0u) << problem;
    EXPECT_NE(problem.find("would take more than Velorin allows"), std::string::npos) << problem;
    EXPECT_EQ(prepared.vertexCount(), 0u);
    xfile::SourceMesh pose;
    EXPECT_NE(prepared.pose(0, pose), "");
}

}  // namespace
}  // namespace keyframes::gltf

// Our gull's key-frame set exported as .glb and imported again, and what the
// exported file holds for other viewers.
#include "colour.h"
#include "generator/keyframe_set.h"
#include "gltf_modes/gltf_commands.h"
#include "gltf_modes/output_files.h"
#include "model/gull_model.h"
#include "model/plumage_texture.h"
#include "temp_folder.h"
#include <gltf/gltf_export.h>
#include <gltf/gltf_import.h>
#include <gltf/image_files.h>
#include <gltf/keyframe_times.h>
#include <keyset/files.h>

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace keyframes::gltf {
namespace {

using keyframes::testing::TempFolder;

struct Vertex {
    std::array<float, 3> position, normal;
};

std::vector<Vertex> verticesOf(const xfile::Mesh& mesh)
{
    std::vector<Vertex> vertices(mesh.vertexCount);
    std::memcpy(vertices.data(), mesh.vertices.data(), vertices.size() * sizeof(Vertex));
    return vertices;
}

double distance(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    double sum = 0;
    for (size_t k = 0; k < 3; ++k)
        sum += (double(a[k]) - b[k]) * (double(a[k]) - b[k]);
    return std::sqrt(sum);
}

std::vector<std::byte> readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(bytes.size());
    std::transform(bytes.begin(), bytes.end(), out.begin(), [](char c) { return static_cast<std::byte>(c); });
    return out;
}

class GullRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        temp_ = new TempFolder("gull-round-trip");
        ASSERT_EQ(writeKeyFrameSet(temp_->path() / "set"), "");
        std::ostringstream out, err;
        ASSERT_EQ(exportCommand(temp_->path() / "set", temp_->path() / "gull.glb", out, err), 0) << err.str();
        ASSERT_EQ(importCommand(temp_->path() / "gull.glb", {}, temp_->path() / "again", out, err), 0) << err.str();
    }
    static void TearDownTestSuite() { delete temp_; }
    static std::filesystem::path path(const std::string& name) { return temp_->path() / name; }

    static TempFolder* temp_;
};
TempFolder* GullRoundTrip::temp_ = nullptr;

TEST_F(GullRoundTrip, EveryVertexComesBackInOrderWithinAHundredThousandthOfTheModelsSize)
{
    double size = 0;
    std::vector<xfile::Mesh> original, again;
    for (int pose = 0; pose < keyset::kFileCount; ++pose) {
        auto a = xfile::readFile(path("set") / keyset::fileName(pose));
        auto b = xfile::readFile(path("again") / keyset::fileName(pose));
        ASSERT_TRUE(a.ok()) << a.error;
        ASSERT_TRUE(b.ok()) << b.error;
        original.push_back(std::move(a.mesh));
        again.push_back(std::move(b.mesh));
    }
    // The model's size: the diagonal of its bounding box over all poses.
    std::array<float, 3> low {1e30f, 1e30f, 1e30f}, high {-1e30f, -1e30f, -1e30f};
    for (const auto& mesh : original)
        for (const Vertex& v : verticesOf(mesh))
            for (size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], v.position[k]);
                high[k] = std::max(high[k], v.position[k]);
            }
    size = distance(low, high);
    double worstPosition = 0, worstNormal = 0;
    for (int pose = 0; pose < keyset::kFileCount; ++pose) {
        SCOPED_TRACE(keyset::fileName(pose));
        const auto& a = original[static_cast<size_t>(pose)];
        const auto& b = again[static_cast<size_t>(pose)];
        ASSERT_EQ(b.layout.components, a.layout.components);
        ASSERT_EQ(b.vertexCount, a.vertexCount);
        EXPECT_EQ(b.indices, a.indices);
        ASSERT_EQ(b.subsets.size(), a.subsets.size());
        for (size_t s = 0; s < a.subsets.size(); ++s) {
            EXPECT_EQ(b.subsets[s].firstTriangle, a.subsets[s].firstTriangle);
            EXPECT_EQ(b.subsets[s].triangleCount, a.subsets[s].triangleCount);
        }
        const auto va = verticesOf(a), vb = verticesOf(b);
        for (size_t v = 0; v < va.size(); ++v) {
            worstPosition = std::max(worstPosition, distance(va[v].position, vb[v].position) / size);
            worstNormal = std::max(worstNormal, distance(va[v].normal, vb[v].normal));
        }
    }
    RecordProperty("worst_position_error_over_size", std::to_string(worstPosition));
    RecordProperty("worst_normal_error", std::to_string(worstNormal));
    std::printf("round trip: worst position error %.3g of the model's size (%.4g), worst normal error %.3g\n",
        worstPosition, size, worstNormal);
    EXPECT_LE(worstPosition, 1e-5);
    EXPECT_LE(worstNormal, 1e-5);
}

TEST_F(GullRoundTrip, MaterialsAndTextureComeBack)
{
    auto a = xfile::readFile(path("set") / keyset::fileName(0));
    auto b = xfile::readFile(path("again") / keyset::fileName(0));
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_EQ(b.mesh.materials.size(), a.mesh.materials.size());
    for (size_t m = 0; m < a.mesh.materials.size(); ++m) {
        SCOPED_TRACE(m);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(b.mesh.materials[m].diffuse[k], a.mesh.materials[m].diffuse[k], 1e-5);
        EXPECT_EQ(b.mesh.materials[m].textureFilename.empty(), a.mesh.materials[m].textureFilename.empty());
    }
    const std::string texture = b.mesh.materials[kPlumage].textureFilename;
    Image original, imported;
    ASSERT_EQ(decodeImage(plumageTextureBmp(), original), "");
    ASSERT_EQ(decodeImage(readAll(path("again") / texture), imported), "");
    EXPECT_EQ(imported.width, original.width);
    EXPECT_EQ(imported.height, original.height);
    EXPECT_EQ(imported.components, original.components);
    EXPECT_EQ(imported.pixels, original.pixels);
}

// The text of what the poses share, formatted once, writes each pose's file in the bytes of the
// whole writer: for the gull as keyframe-gen makes it and for the import of its .glb; and the files
// that keyframe-gen --from-gltf wrote are those bytes.
TEST_F(GullRoundTrip, FilesWrittenWithTheSharedTextAreTheWholeWritersBytes)
{
    ImportedSet imported;
    ASSERT_EQ(importGltf(path("gull.glb"), {}, imported), "");
    ASSERT_EQ(imported.poses.size(), static_cast<size_t>(keyset::kFileCount));
    std::vector<xfile::SourceMesh> gull;
    for (int pose = 0; pose < kPoseCount; ++pose)
        gull.push_back(buildGullPose(pose));
    for (const auto& [what, poses] : {std::pair {"the gull", &gull}, std::pair {"the import", &imported.poses}}) {
        SCOPED_TRACE(what);
        const xfile::TextMeshTail tail(poses->front());
        ASSERT_EQ(tail.problem(), "");
        ASSERT_FALSE(poses->front().normals.empty());
        ASSERT_FALSE(poses->front().materials.empty());
        for (size_t k = 0; k < poses->size(); ++k) {
            SCOPED_TRACE(k);
            const std::vector<std::byte> whole = xfile::writeMemory((*poses)[k], xfile::Format::Text);
            EXPECT_EQ(xfile::writeMemory((*poses)[k], tail), whole);
            if (poses == &imported.poses) {
                EXPECT_EQ(readAll(path("again") / keyset::fileName(static_cast<int>(k))), whole);
            }
        }
    }
}

TEST_F(GullRoundTrip, TheAnimationPassesThroughEveryKeyFrameAtTheViewersTime)
{
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, path("gull.glb").string())) << error;
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_EQ(model.animations.size(), 1u);
    const auto& sampler = model.animations[0].samplers.at(0);
    EXPECT_EQ(sampler.interpolation, "LINEAR");
    auto floats = [&](int index) {
        const auto& accessor = model.accessors.at(static_cast<size_t>(index));
        const auto& view = model.bufferViews.at(static_cast<size_t>(accessor.bufferView));
        std::vector<float> values(accessor.count);
        std::memcpy(
            values.data(), model.buffers[0].data.data() + view.byteOffset + accessor.byteOffset, values.size() * 4);
        return values;
    };
    const std::vector<float> times = floats(sampler.input);
    const std::vector<float> weights = floats(sampler.output);
    const size_t targets = keyset::kFileCount - 1;
    // The viewer's times: 0, 385, 769, ... 4615 ms, and 5000 ms where the cycle starts over.
    const int viewerMs[] = {0, 385, 769, 1154, 1538, 1923, 2308, 2692, 3077, 3462, 3846, 4231, 4615, 5000};
    ASSERT_EQ(times.size(), std::size(viewerMs));
    ASSERT_EQ(weights.size(), times.size() * targets);
    for (size_t k = 0; k < times.size(); ++k) {
        EXPECT_FLOAT_EQ(times[k], viewerMs[k] / 1000.0f);
        for (size_t j = 0; j < targets; ++j)
            EXPECT_EQ(weights[k * targets + j], k >= 1 && k <= targets && j == k - 1 ? 1.0f : 0.0f)
                << "key " << k << " weight " << j;
    }
    for (const auto& primitive : model.meshes[0].primitives)
        EXPECT_EQ(primitive.targets.size(), targets);
}

TEST(GltfExport, RefusesASetThatCannotPlayAndWritesNothing)
{
    TempFolder temp("export-refusal");
    ASSERT_EQ(writeKeyFrameSet(temp.path() / "set"), "");
    std::filesystem::remove(temp.path() / "set" / keyset::fileName(7));
    std::ostringstream out, err;
    EXPECT_EQ(exportCommand(temp.path() / "set", temp.path() / "out.glb", out, err), 1);
    EXPECT_NE(err.str().find("not a key-frame set that the viewer can play"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(keyset::fileName(7)), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "out.glb"));
}

TEST(OutputFiles, AFailedWriteLeavesTheFolderAsItWas)
{
    TempFolder temp("output-files");
    const auto folder = temp.path() / "set";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Vostrane_lores_00.x") << "old";
    const std::vector<std::byte> bytes {std::byte {'n'}, std::byte {'e'}, std::byte {'w'}};
    // The second name is longer than a file name may be.
    const std::vector<OutputFile> failing {{"Vostrane_lores_00.x", bytes}, {std::string(300, 'x'), bytes}};
    EXPECT_NE(writeFilesTogether(folder, failing), "");
    EXPECT_NE(writeFilesTogether(temp.path() / "fresh", failing), "");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "fresh"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> {"Vostrane_lores_00.x"});
    EXPECT_EQ(readAll(folder / "Vostrane_lores_00.x").size(), 3u);
    std::ifstream old(folder / "Vostrane_lores_00.x");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");

    EXPECT_EQ(writeFilesTogether(folder, {{"Vostrane_lores_00.x", bytes}, {"b.png", bytes}}), "");
    std::ifstream now(folder / "Vostrane_lores_00.x");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(now), {}), "new");
    EXPECT_TRUE(std::filesystem::exists(folder / "b.png"));
}

}  // namespace
}  // namespace keyframes::gltf

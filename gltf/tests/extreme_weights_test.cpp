// Weights far beyond a mesh's size: the import refuses a set in which a vertex
// moves so far between two key frames that keyframe-check would refuse what it
// wrote (the fit squeezes the other poses towards a point), with the reason, and
// writes nothing; whatever it writes, keyframe-check passes.
#include "check/keyframe_check.h"
#include "gltf_modes/gltf_commands.h"
#include "gltf_read.h"
#include "import_choice.h"
#include "import_materials.h"
#include "import_placement.h"
#include "import_pose.h"
#include "temp_folder.h"
#include "test_models.h"
#include <keyset/files.h>
#include <xfile/file_bytes.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace keyframes::gltf {
namespace {

// The tetrahedron whose one target moves vertex 3 by (0, 0, `reach`), under a
// LINEAR track of `weights` spread over 1 s.
tinygltf::Model tetrahedronWith(const std::vector<float>& weights, float reach)
{
    tinygltf::Model model = testing::tetrahedron();
    std::vector<float> times;
    for (size_t k = 0; k < weights.size(); ++k)
        times.push_back(static_cast<float>(k) / static_cast<float>(weights.size() - 1));
    model.meshes[0].primitives[0].targets[0]["POSITION"] =
        testing::addFloats(model, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, reach}, TINYGLTF_TYPE_VEC3);
    model.animations[0].samplers[0].input = testing::addFloats(model, times, TINYGLTF_TYPE_SCALAR);
    model.animations[0].samplers[0].output = testing::addFloats(model, weights, TINYGLTF_TYPE_SCALAR);
    return model;
}

// The 13 poses that the import makes of `file`, built by its own steps but
// without its check of the steps between key frames, written into `folder`
// as keyframe-gen writes them: the set that keyframe-check is asked about.
void writeUncheckedSet(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    std::vector<std::byte> bytes;
    ASSERT_EQ(xfile::readRegularFile(file, kMaxInputBytes, bytes), "");
    ImportBudget budget;
    budget.addInput(bytes.size());
    tinygltf::Model model;
    std::vector<std::string> notes;
    readGltf(bytes, ConfinedFolder(file.parent_path()), budget, model, notes);
    const MeshChoice choice = chooseMesh(model, {});
    AccessorReader reader(model, budget);
    const MeshGeometry geometry = gatherGeometry(model, reader, budget, choice.mesh);
    const AnimationTrack track = readTrack(model, reader, choice, geometry.targetCount);
    const Placement placement = placeNode(model, choice.node);
    const KeyFrameWeights weights = sampleKeyFrames(track, budget);
    const PoseFit fit = fitPoses(model, choice.mesh, geometry, weights, placement.world);
    ImportedMaterials materials = readMaterials(model, reader, budget, geometry);
    const PoseParts parts {
        geometry, placement.world, fit, viewerTriangles(geometry, placement), std::move(materials.materials)};
    std::filesystem::create_directories(folder);
    for (int f = 0; f < keyset::kFileCount; ++f) {
        const std::vector<std::byte> x =
            xfile::writeMemory(buildPose(parts, weights[static_cast<size_t>(f)]), xfile::Format::Text);
        std::ofstream(folder / keyset::fileName(f), std::ios::binary)
            .write(reinterpret_cast<const char*>(x.data()), static_cast<std::streamsize>(x.size()));
    }
}

int keyframeCheck(const std::filesystem::path& folder)
{
    std::ostringstream out, err;
    return runKeyframeCheck({"--quiet", folder.string()}, out, err);
}

// Each case loops (its last weight is its first), so that the jump from the
// last key frame back to the first, which the import leaves to the animation,
// decides nothing. keyframe-check's verdict on the set the import would make
// and the import's own agree; the weight alone decides nothing (3e38 on a
// target that reaches 1e-38 moves the vertex by 3).
TEST(GltfExtremeWeights, TheImportRefusesWhatKeyframeCheckWouldRefuse)
{
    const struct {
        const char* name;
        std::vector<float> weights;
        float reach;
        bool refused;
    } cases[] = {
        {"weight 1", {0, 1, 0}, 1, false},
        {"weight 3e38 on a target of 1e-38", {0, 3e38f, 0}, 1e-38f, false},
        {"weight 1e6", {0, 1e6f, 0}, 1, true},
        {"weight 3e38", {0, 3e38f, 0}, 1, true},
        {"weight -3e38", {0, -3e38f, 0}, 1, true},
        {"the largest float at one key", {0, 0, 0, 0, 0, 0, 3.4028235e38f, 0, 0, 0, 0, 0, 0}, 1, true},
    };
    keyframes::testing::TempFolder temp("extreme-weights");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = temp.path() / "w.glb";
        const std::filesystem::path outdir = temp.path() / "out";
        std::filesystem::remove_all(outdir);
        testing::writeGlb(tetrahedronWith(c.weights, c.reach), file);

        std::ostringstream out, err;
        const int status = importCommand(file, {}, outdir, out, err);
        const std::filesystem::path unchecked = temp.path() / "unchecked";
        std::filesystem::remove_all(unchecked);
        writeUncheckedSet(file, unchecked);
        EXPECT_EQ(keyframeCheck(unchecked), c.refused ? kNotFit : kFitToPlay);
        if (!c.refused) {
            EXPECT_EQ(status, 0) << err.str();
            EXPECT_EQ(keyframeCheck(outdir), kFitToPlay);
            continue;
        }
        EXPECT_EQ(status, 1);
        const std::string line = err.str();
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        EXPECT_EQ(line.rfind("keyframe-gen: " + file.string() + ": from key frame ", 0), 0u) << line;
        EXPECT_NE(line.find("which keyframe-check takes for files whose vertex order differs"), std::string::npos)
            << line;
        EXPECT_FALSE(std::filesystem::exists(outdir));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 2) << "nothing beside OUTDIR";
    }
}

}  // namespace
}  // namespace keyframes::gltf

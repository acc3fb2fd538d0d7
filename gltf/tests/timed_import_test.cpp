// keyframe-gen --from-gltf with --poses: every key of the sampler at its own
// time, or N poses spread over the animation, written as a set with times
// (keyframes.txt beside pose_NNNNN.x) that keyframe-check passes; keys that
// whole milliseconds cannot tell apart are refused, and nothing is written.
#include "check/keyframe_check.h"
#include "check/timed_set_check.h"
#include "gltf_modes/gltf_commands.h"
#include "temp_folder.h"
#include "test_models.h"
#include <keyset/files.h>
#include <keyset/manifest.h>
#include <xfile/xfile.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace keyframes::gltf {
namespace {

using keyframes::testing::TempFolder;

// The tetrahedron whose one weight is keyed at `times` (seconds) with `weights`, LINEAR.
tinygltf::Model keyedTetrahedron(const std::vector<float>& times, const std::vector<float>& weights)
{
    tinygltf::Model model = testing::tetrahedron();
    tinygltf::AnimationSampler& sampler = model.animations[0].samplers[0];
    sampler.input = testing::addFloats(model, times, TINYGLTF_TYPE_SCALAR);
    sampler.output = testing::addFloats(model, weights, TINYGLTF_TYPE_SCALAR);
    return model;
}

struct ImportRun {
    int status;
    std::string out, err;
};

ImportRun import(const tinygltf::Model& model, const std::filesystem::path& folder, keyset::PoseChoice poses)
{
    const std::filesystem::path file = folder.parent_path() / "model.glb";
    testing::writeGlb(model, file);
    ImportOptions options;
    options.poses = poses;
    std::ostringstream out, err;
    const int status = importCommand(file, options, folder, out, err);
    return {status, out.str(), err.str()};
}

std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<keyset::ManifestEntry> manifestIn(const std::filesystem::path& folder)
{
    const keyset::ManifestReading reading = keyset::parseManifest(contents(folder / keyset::kManifestName));
    EXPECT_TRUE(reading.ok()) << reading.error.message;
    return reading.manifest.entries;
}

// The weight a pose was made with: target 0 moves vertex 3 (0, 0, 1) from the
// base's (0, 0, 1), which lies along the viewer's x from vertex 0, so the two
// vertices lie (1 + w) apart before the fit's one scale for the whole set.
double spread(const std::filesystem::path& file)
{
    const xfile::ReadResult read = xfile::readFile(file);
    EXPECT_TRUE(read.ok()) << read.error;
    if (!read.ok() || read.mesh.vertexCount != 4)
        return 0;
    const std::size_t stride = read.mesh.layout.stride();
    float first = 0, fourth = 0;
    std::memcpy(&first, read.mesh.vertices.data(), sizeof first);
    std::memcpy(&fourth, read.mesh.vertices.data() + 3 * stride, sizeof fourth);
    return static_cast<double>(fourth) - first;
}

// Each pose's weight against pose 0's, through their spreads: (1 + w) / (1 + w0).
void expectWeights(const std::filesystem::path& folder, const std::vector<double>& weights)
{
    const std::vector<keyset::ManifestEntry> entries = manifestIn(folder);
    ASSERT_EQ(entries.size(), weights.size());
    const double base = spread(folder / entries[0].file) / (1 + weights[0]);
    for (std::size_t i = 0; i < weights.size(); ++i)
        EXPECT_NEAR(spread(folder / entries[i].file) / base - 1, weights[i], 1e-5) << entries[i].file;
}

void expectFitToPlay(const std::filesystem::path& folder)
{
    std::ostringstream out, err;
    Report report(out, err);
    EXPECT_EQ(checkTimedSet(folder, report), kFitToPlay) << out.str() << err.str();
}

const std::vector<float> kKeys {0.5f, 0.54f, 1.0f, 2.5f};
const std::vector<float> kWeights {0, 0.5f, 0.25f, 0.75f};

TEST(GltfTimedImport, EveryKeyAtItsOwnTime)
{
    TempFolder temp("gltf-all-keys");
    const auto folder = temp.path() / "set";
    const ImportRun run = import(keyedTetrahedron(kKeys, kWeights), folder, {keyset::PoseChoice::AllKeys});
    ASSERT_EQ(run.status, 0) << run.err;
    // Shifted so that the first key is at 0; the last key ends the cycle with its own pose.
    EXPECT_EQ(manifestIn(folder),
        (std::vector<keyset::ManifestEntry> {
            {0, "pose_00000.x"}, {40, "pose_00001.x"}, {500, "pose_00002.x"}, {2000, "pose_00003.x"}}));
    expectWeights(folder, {0, 0.5, 0.25, 0.75});
    EXPECT_NE(run.out.find("4 poses at their own times, from 0 to 2000 ms"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("wrote 5 files into"), std::string::npos) << run.out;
    expectFitToPlay(folder);
}

TEST(GltfTimedImport, PosesSpreadEvenlyOverTheAnimation)
{
    TempFolder temp("gltf-even");
    const auto folder = temp.path() / "set";
    const ImportRun run = import(keyedTetrahedron(kKeys, kWeights), folder, {keyset::PoseChoice::Evenly, 5});
    ASSERT_EQ(run.status, 0) << run.err;
    // Over 0 .. 2.5 s, the animation's last key, as the 13 files are: before the first key its value holds.
    EXPECT_EQ(manifestIn(folder),
        (std::vector<keyset::ManifestEntry> {{0, "pose_00000.x"}, {625, "pose_00001.x"}, {1250, "pose_00002.x"},
            {1875, "pose_00003.x"}, {2500, "pose_00004.x"}}));
    expectWeights(
        folder, {0, 0.5 - 0.25 * (0.625 - 0.54) / 0.46, 0.25 + 0.5 * 0.25 / 1.5, 0.25 + 0.5 * 0.875 / 1.5, 0.75});
    expectFitToPlay(folder);
}

TEST(GltfTimedImport, RefusesWhatWholeMillisecondsCannotTime)
{
    struct Case {
        const char* what;
        std::vector<float> keys, weights;
        keyset::PoseChoice poses;
        const char* says;
    };
    const Case cases[] = {
        {"keys less than 1 ms apart", {0, 0.0004f, 1}, {0, 0.1f, 0.2f}, {keyset::PoseChoice::AllKeys},
            "keys 0 (0 s) and 1 (0.0004 s) are less than 1 ms apart"},
        {"keys that round to one millisecond", {0, 0.0016f, 0.0024f, 1}, {0, 0.1f, 0.1f, 0.2f},
            {keyset::PoseChoice::AllKeys}, "keys 1 (0.0016 s) and 2 (0.0024 s) are less than 1 ms apart"},
        {"one key", {0.5f}, {0.5f}, {keyset::PoseChoice::AllKeys}, "has 1 key"},
        {"more poses than milliseconds", {0, 0.003f}, {0, 0.1f}, {keyset::PoseChoice::Evenly, 5},
            "span, 3 ms, is too short for 5 poses"},
    };
    for (const Case& c : cases) {
        TempFolder temp("gltf-refused");
        const auto folder = temp.path() / "set";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "notes.txt") << "mine";
        const ImportRun run = import(keyedTetrahedron(c.keys, c.weights), folder, c.poses);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
        if (c.poses.kind == keyset::PoseChoice::AllKeys && c.keys.size() > 1) {
            EXPECT_NE(run.err.find("--poses N"), std::string::npos) << c.what << ": " << run.err;
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string> {"notes.txt"}) << c.what;
    }
}

// The 13-file import over a set with times leaves no manifest, and the other way round.
TEST(GltfTimedImport, EachKindOfImportReplacesTheOther)
{
    TempFolder temp("gltf-kinds");
    const auto folder = temp.path() / "set";
    const tinygltf::Model model = keyedTetrahedron(kKeys, kWeights);
    ASSERT_EQ(import(model, folder, {keyset::PoseChoice::AllKeys}).status, 0);
    const ImportRun scheduled = import(model, folder, {});
    ASSERT_EQ(scheduled.status, 0) << scheduled.err;
    EXPECT_FALSE(std::filesystem::exists(folder / keyset::kManifestName));
    EXPECT_FALSE(std::filesystem::exists(folder / "pose_00000.x"));
    EXPECT_TRUE(std::filesystem::exists(folder / keyset::fileName(12)));

    ASSERT_EQ(import(model, folder, {keyset::PoseChoice::Evenly, 3}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / keyset::fileName(0)));
    EXPECT_EQ(manifestIn(folder).size(), 3u);
}

// --to-gltf of a set with times keys each entry at its time: imported again
// with every key, it gives back the times and the poses.
TEST(GltfTimedImport, TheExportOfASetWithTimesKeepsItsTimes)
{
    TempFolder temp("gltf-timed-export");
    const auto folder = temp.path() / "set";
    ASSERT_EQ(import(keyedTetrahedron(kKeys, kWeights), folder, {keyset::PoseChoice::AllKeys}).status, 0);
    std::ostringstream out, err;
    ASSERT_EQ(exportCommand(folder, temp.path() / "timed.glb", out, err), 0) << err.str();

    ImportOptions options;
    options.poses = {keyset::PoseChoice::AllKeys};
    std::ostringstream again, againErr;
    const auto back = temp.path() / "back";
    ASSERT_EQ(importCommand(temp.path() / "timed.glb", options, back, again, againErr), 0) << againErr.str();
    EXPECT_EQ(manifestIn(back), manifestIn(folder));
    expectWeights(back, {0, 0.5, 0.25, 0.75});

    // A broken set with times is refused with keyframe-check's findings, and nothing is written.
    std::filesystem::remove(folder / "pose_00002.x");
    std::ostringstream refusedOut, refused;
    EXPECT_EQ(exportCommand(folder, temp.path() / "broken.glb", refusedOut, refused), 1);
    EXPECT_NE(refused.str().find("pose_00002.x: error: missing"), std::string::npos) << refused.str();
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "broken.glb"));
}

}  // namespace
}  // namespace keyframes::gltf

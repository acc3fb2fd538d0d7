// A set with times goes into its folder whole: its poses, then the manifest
// that times them; refused times leave nothing; the files of an old set of
// either kind go when a new one replaces it.
#include "generator/keyframe_set.h"
#include "generator/timed_set.h"
#include "set_files.h"
#include "temp_folder.h"
#include <keyset/files.h>
#include <keyset/manifest.h>
#include <xfile/xfile.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace keyframes {
namespace {

using namespace testing;

// One triangle whose first vertex sits at x = `x`, so that each pose is told apart by its file.
xfile::SourceMesh triangleAt(float x)
{
    xfile::SourceMesh mesh;
    mesh.positions = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.triangles = {{0, 1, 2}};
    return mesh;
}

float firstX(const std::filesystem::path& file)
{
    const xfile::ReadResult read = xfile::readFile(file);
    EXPECT_TRUE(read.ok()) << read.error;
    if (!read.ok() || read.mesh.vertices.size() < sizeof(float))
        return -1;
    float x;
    std::memcpy(&x, read.mesh.vertices.data(), sizeof x);
    return x;
}

std::vector<keyset::ManifestEntry> manifestIn(const std::filesystem::path& folder)
{
    const keyset::ManifestReading reading = keyset::parseManifest(contents(folder / keyset::kManifestName));
    EXPECT_TRUE(reading.ok()) << reading.error.message;
    return reading.manifest.entries;
}

std::string writePoses(const std::filesystem::path& folder, const std::vector<int32_t>& times, int32_t loopEnd = -1)
{
    TimedSetWriter set(folder);
    if (std::string problem = set.begin(); !problem.empty())
        return problem;
    for (std::size_t i = 0; i < times.size(); ++i)
        if (std::string problem = set.addPose(times[i], triangleAt(static_cast<float>(i))); !problem.empty())
            return problem;
    return loopEnd < 0 ? set.commit() : set.commitLooping(loopEnd);
}

TEST(TimedSet, WritesEachPoseAndTheManifestThatTimesThem)
{
    TempFolder temp("timed-write");
    const auto folder = temp.path() / "set";
    ASSERT_EQ(writePoses(folder, {0, 40, 85, 2000}), "");
    EXPECT_EQ(namesIn(folder),
        (std::vector<std::string> {"keyframes.txt", "pose_00000.x", "pose_00001.x", "pose_00002.x", "pose_00003.x"}));
    EXPECT_EQ(manifestIn(folder),
        (std::vector<keyset::ManifestEntry> {
            {0, "pose_00000.x"}, {40, "pose_00001.x"}, {85, "pose_00002.x"}, {2000, "pose_00003.x"}}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(firstX(folder / timedPoseFileName(static_cast<std::size_t>(i))), static_cast<float>(i)) << i;
}

TEST(TimedSet, ALoopingSetEndsOnItsFirstPose)
{
    TempFolder temp("timed-loop");
    const auto folder = temp.path() / "set";
    ASSERT_EQ(writePoses(folder, {0, 500}, 1000), "");
    EXPECT_EQ(manifestIn(folder),
        (std::vector<keyset::ManifestEntry> {{0, "pose_00000.x"}, {500, "pose_00001.x"}, {1000, "pose_00000.x"}}));
    EXPECT_EQ(namesIn(folder).size(), 3u);
}

struct RefusedCase {
    const char* what;
    std::vector<int32_t> times;
    int32_t loopEnd;
    const char* says;
};

TEST(TimedSet, RefusedTimesLeaveTheOldSetAsItWas)
{
    const RefusedCase cases[] = {
        {"first pose after 0", {5, 10}, -1, "must be 0"},
        {"two poses at one time", {0, 10, 10}, -1, "not after the pose before it"},
        {"a pose before the one before it", {0, 10, 3}, -1, "not after the pose before it"},
        {"one pose", {0}, -1, "at least 2"},
        {"no pose", {}, -1, "at least 2"},
        {"a loop that ends on its last pose", {0, 10}, 10, "not after the last pose"},
    };
    for (const RefusedCase& c : cases) {
        TempFolder temp("timed-refused");
        const auto folder = temp.path() / "set";
        ASSERT_EQ(writePoses(folder, {0, 1, 2}), "");
        const Contents before = filesIn(folder);
        const std::string problem = writePoses(folder, c.times, c.loopEnd);
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
        EXPECT_EQ(filesIn(folder), before) << c.what;
        EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"}) << c.what << ": a staging folder is left";
    }
}

TEST(TimedSet, HoldsAtMostTenThousandPoses)
{
    TempFolder temp("timed-many");
    TimedSetWriter set(temp.path() / "set");
    ASSERT_EQ(set.begin(), "");
    const xfile::SourceMesh pose = triangleAt(0);
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxTimedPoses); ++i)
        ASSERT_EQ(set.addPose(i, pose), "") << i;
    EXPECT_NE(set.addPose(static_cast<int32_t>(kMaxTimedPoses), pose).find("more than 10000 poses"), std::string::npos);
    EXPECT_NE(set.commit(), "");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {});
}

TEST(TimedSet, OtherFilesMayNotTakeTheSetsNames)
{
    TempFolder temp("timed-names");
    const std::byte bytes[] = {std::byte {1}};
    for (const char* name : {"keyframes.txt", "pose_00007.x", "Vostrane_lores_03.x"}) {
        TimedSetWriter set(temp.path() / "set");
        ASSERT_EQ(set.begin(), "");
        EXPECT_NE(set.addFile(name, bytes), "") << name;
    }
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {});
}

TEST(TimedSet, FileNamesOfBothKindsOfSet)
{
    EXPECT_EQ(timedPoseFileName(0), "pose_00000.x");
    EXPECT_EQ(timedPoseFileName(9999), "pose_09999.x");
    EXPECT_THROW(timedPoseFileName(kMaxTimedPoses), std::out_of_range);
    for (const char* name :
        {"keyframes.txt", "pose_00000.x", "pose_12345.x", "Vostrane_lores_00.x", "Vostrane_lores_12.x"})
        EXPECT_TRUE(isKeyFrameSetFile(name)) << name;
    for (const char* name : {"keyframes.txt~", "pose_0000.x", "pose_000000.x", "pose_0000a.x", "pose_00000.x.bak",
             "Vostrane_lores_13.x", "Vostrane_plumage.bmp", "notes.txt"})
        EXPECT_FALSE(isKeyFrameSetFile(name)) << name;
}

// A set of one kind written over one of the other leaves none of the old one's
// files; what else the folder holds stays.
TEST(TimedSet, ASetOfOneKindReplacesAllOfTheOther)
{
    TempFolder temp("timed-kinds");
    const auto folder = temp.path() / "set";
    ASSERT_EQ(writeKeyFrameSet(folder), "");
    std::ofstream(folder / "notes.txt") << "mine";

    ASSERT_EQ(writePoses(folder, {0, 10, 20}), "");
    EXPECT_EQ(namesIn(folder),
        (std::vector<std::string> {
            "Vostrane_plumage.bmp", "keyframes.txt", "notes.txt", "pose_00000.x", "pose_00001.x", "pose_00002.x"}));

    ASSERT_EQ(writeKeyFrameSet(folder), "");
    std::vector<std::string> expected = setFileNames();
    expected.push_back("notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);

    // A shorter timed set over a longer one: no pose of the old one is left.
    ASSERT_EQ(writePoses(folder, {0, 1, 2, 3, 4, 5}), "");
    ASSERT_EQ(writePoses(folder, {0, 1}), "");
    EXPECT_EQ(namesIn(folder),
        (std::vector<std::string> {
            "Vostrane_plumage.bmp", "keyframes.txt", "notes.txt", "pose_00000.x", "pose_00001.x"}));
}

// An old manifest that could not be removed after the swap is removed by the
// next writer beside it, which the journal tells that it belonged to the old set.
TEST(TimedSet, TheNextWriterRemovesWhatTheLastLeftOfTheOldSet)
{
    TempFolder temp("timed-settle");
    const auto folder = temp.path() / "set";
    ASSERT_EQ(writePoses(folder, {0, 10, 20}), "");
    std::ofstream(folder / "notes.txt") << "mine";
    OutputOptions options;
    options.fault = [](OutputStep step, const std::string& name) {
        return step == OutputStep::Settle && name == keyset::kManifestName ? EIO : 0;
    };
    const std::string problem = writeKeyFrameSet(folder, options);
    EXPECT_NE(problem.find("still holds keyframes.txt"), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(folder / keyset::kManifestName));

    // The next writer in the parent settles the old folder first: the manifest goes, not into the set.
    ASSERT_EQ(writeKeyFrameSet(temp.path() / "other"), "");
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string> {"other", "set"}));
    EXPECT_FALSE(std::filesystem::exists(folder / keyset::kManifestName));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
}

}  // namespace
}  // namespace keyframes

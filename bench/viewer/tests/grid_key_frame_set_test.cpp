// The benchmark's key-frame sets: what it measures the viewer on must be a set
// the viewer plays (keyframe-check's verdict), of the size asked for, with
// poses that move, and gone with the object.
#include "grid_key_frame_set.h"

#include <keyset/files.h>
#include <xfile/xfile.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench_viewer::GridKeyFrameSet;

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(GridKeyFrameSet, MakesTheThirteenFilesThatKeyframeCheckPassesAtTheGridsSize)
{
    const GridKeyFrameSet set(100, std::filesystem::temp_directory_path());
    ASSERT_EQ(set.gridVertices(), 100u);

    std::vector<std::filesystem::path> expected;
    for (int file = 0; file < keyset::kFileCount; ++file)
        expected.emplace_back(keyset::fileName(file));
    EXPECT_EQ(FilesIn(set.folder()), expected);

    const std::string command = std::string(KEYFRAME_CHECK) + " --quiet '" + set.folder() + "' >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command;

    // Every pose has the grid's vertices, and the ripple moves them from one pose to the next.
    std::vector<std::byte> previous;
    for (int file = 0; file < keyset::kFileCount; ++file) {
        const xfile::ReadResult read = xfile::readFile(std::filesystem::path(set.folder()) / keyset::fileName(file));
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.mesh.vertexCount, 100u) << keyset::fileName(file);
        EXPECT_EQ(read.mesh.indices.size(), 9u * 9u * 6u) << keyset::fileName(file);
        if (file > 0) {
            EXPECT_TRUE(read.mesh.vertices != previous) << keyset::fileName(file) << " is the pose before it";
        }
        previous = read.mesh.vertices;
    }
}

TEST(GridKeyFrameSet, RemovesItsFolderWhenItGoes)
{
    std::string folder;
    {
        const GridKeyFrameSet set(16, std::filesystem::temp_directory_path());
        folder = set.folder();
        ASSERT_TRUE(std::filesystem::is_directory(folder));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(GridKeyFrameSet, FailsNamingTheFolderItCannotMakeItIn)
{
    try {
        const GridKeyFrameSet set(16, "/nonexistent-parent-of-a-set");
        FAIL() << "made a set in " << set.folder();
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("/nonexistent-parent-of-a-set"), std::string::npos)
            << failure.what();
    }
}

TEST(GridSide, IsTheRoundedSquareRootAndAtLeastTwo)
{
    struct Case {
        std::size_t vertices, side;
    };
    for (const Case& c : {Case {0, 2}, Case {1, 2}, Case {4, 2}, Case {1000, 32}, Case {16384, 128}, Case {200000, 447},
             Case {1000000, 1000}, Case {999000, 999}, Case {1001000, 1000}})
        EXPECT_EQ(bench_viewer::GridSide(c.vertices), c.side) << c.vertices;
}

TEST(MemoryHolds, ReadsTheAvailableMemory)
{
    std::string why;
    EXPECT_TRUE(bench_viewer::MemoryHolds(1, why)) << why;
    EXPECT_FALSE(bench_viewer::MemoryHolds(std::size_t {1} << 60, why));
    EXPECT_NE(why.find("MiB available"), std::string::npos) << why;
}

}  // namespace

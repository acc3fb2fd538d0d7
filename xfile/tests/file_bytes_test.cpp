// Reading files from strangers: regular files only, a FIFO never waited on,
// the cap on size held before and during the read.
#include <xfile/file_bytes.h>
#include <xfile/xfile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace xfile::test {
namespace {

class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
            ("xfile-file-bytes-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path write(const char* name, const std::string& text)
    {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return folder_ / name;
    }

    std::filesystem::path folder_;
};

TEST_F(FileBytesTest, ReadsARegularFileWhole)
{
    const auto path = write("a.bin", std::string("ab\0c", 4));
    std::vector<std::byte> bytes;
    ASSERT_EQ(readRegularFile(path, 4, bytes), "");
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[2], std::byte {0});
    EXPECT_EQ(bytes[3], std::byte {'c'});
}

TEST_F(FileBytesTest, RefusesWhatIsNoRegularFileOrTooLarge)
{
    const auto fifo = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = write("big.bin", std::string(101, 'x'));
    struct Case {
        std::filesystem::path path;
        std::uintmax_t cap;
        const char* expected;
    } const cases[] = {
        {folder_, 1000, "not a regular file (a folder)"},
        {fifo, 1000, "not a regular file"},
        {"/dev/zero", 1000, "not a regular file"},
        {folder_ / "missing", 1000, "cannot open: No such file or directory"},
        {big, 100, "larger than 100 bytes"},
        {"/proc/self/mem", 1000, "cannot read: Input/output error"},
    };
    for (const Case& c : cases) {
        // A FIFO without a writer would block a plain open for ever: the read
        // runs on its own thread, and the test fails rather than hangs.
        auto reading = std::async(std::launch::async, [&] {
            std::vector<std::byte> bytes {std::byte {1}};
            std::string problem = readRegularFile(c.path, c.cap, bytes);
            return bytes.empty() ? problem : problem + " (bytes left)";
        });
        if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << c.path << " blocks";
            std::ofstream(fifo, std::ios::binary).put('x');  // unblocks a reader stuck on the FIFO
            continue;
        }
        EXPECT_EQ(reading.get(), c.expected) << c.path;
    }
}

TEST_F(FileBytesTest, ProcFilesThatClaimNoSizeAreReadToTheirEnd)
{
    std::vector<std::byte> bytes;
    ASSERT_EQ(readRegularFile("/proc/self/status", 1 << 20, bytes), "");
    EXPECT_GT(bytes.size(), 0u);
    EXPECT_EQ(readRegularFile("/proc/self/status", 16, bytes), "larger than 16 bytes");
}

TEST_F(FileBytesTest, TheMeshReaderRefusesAFifoByName)
{
    const auto fifo = folder_ / "mesh.x";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] { return readFile(fifo).error; });
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "readFile blocks on a FIFO";
    EXPECT_EQ(reading.get(), fifo.string() + ": not a regular file");
}

// The mesh reader's cap is 1 GiB: a file past the old cap of 64 MiB loads (a
// triangle, then NUL bytes, which the text format takes for space), one past
// 1 GiB is refused before it is read. Both files are sparse.
TEST_F(FileBytesTest, TheMeshReaderReadsFilesUpToOneGibibyte)
{
    const auto large = write("large.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n");
    std::filesystem::resize_file(large, (std::uintmax_t {64} << 20) + 1);
    const ReadResult read = readFile(large);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.mesh.vertexCount, 3u);

    const auto tooLarge = write("too-large.x", "xof 0303txt 0032\n");
    std::filesystem::resize_file(tooLarge, kMaxFileBytes + 1);
    EXPECT_EQ(readFile(tooLarge).error, tooLarge.string() + ": larger than 1 GiB");
}

TEST(SizeText, NamesWholeUnits)
{
    EXPECT_EQ(sizeText(std::uintmax_t {64} << 20), "64 MiB");
    EXPECT_EQ(sizeText(std::uintmax_t {1} << 30), "1 GiB");
    EXPECT_EQ(sizeText(256 << 10), "256 KiB");
    EXPECT_EQ(sizeText(1000), "1000 bytes");
}

}  // namespace
}  // namespace xfile::test

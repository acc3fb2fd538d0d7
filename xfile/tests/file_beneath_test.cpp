// Reading beneath a folder: what a name may reach, on both ways of opening it
// (openat2, and one part at a time as kernels without it do), and a link
// swapped in while the reads run.
#include <xfile/file_beneath.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xfile::test {
namespace {

std::string textOf(const std::vector<std::byte>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class FileBeneathTest : public ::testing::TestWithParam<BeneathWay> {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() /
            ("xfile-file-beneath-" + std::to_string(::getpid()) + "-" + std::to_string(static_cast<int>(GetParam())) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(folder() / "sub" / "deeper");
        std::filesystem::create_directories(root_ / "elsewhere");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path folder() const { return root_ / "set"; }

    void write(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path root_;
};

TEST_P(FileBeneathTest, ReadsOnlyRegularFilesBeneathTheFolderThroughNoLink)
{
    write(folder() / "plain.bin", "plain");
    write(folder() / "sub" / "deeper" / "low.bin", "low");
    write(folder() / "big.bin", std::string(101, 'x'));
    write(root_ / "outside.bin", "OUTSIDE");
    write(root_ / "elsewhere" / "low.bin", "ELSEWHERE");
    std::filesystem::create_symlink("plain.bin", folder() / "link-in.bin");
    std::filesystem::create_symlink("../outside.bin", folder() / "link-out.bin");
    std::filesystem::create_symlink("../elsewhere", folder() / "linked-folder");
    std::filesystem::create_symlink("sub", folder() / "linked-sub");
    ASSERT_EQ(::mkfifo((folder() / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("fifo", folder() / "link-fifo");

    using R = BeneathRefusal;
    const struct Case {
        std::string name;
        R refusal;
        const char* says;  // the text, or the bytes read
    } cases[] = {
        {"plain.bin", R::None, "plain"},
        {"sub/deeper/low.bin", R::None, "low"},
        {"sub/../plain.bin", R::None, "plain"},
        {"./sub//deeper/./low.bin", R::None, "low"},
        {"sub/deeper/../../plain.bin", R::None, "plain"},
        {"../outside.bin", R::LeadsOut, "a name that leads out of its folder (\"..\")"},
        {"sub/../../outside.bin", R::LeadsOut, "a name that leads out of its folder (\"..\")"},
        {"..", R::LeadsOut, "a name that leads out of its folder (\"..\")"},
        {(root_ / "outside.bin").string(), R::NotRelative, "an absolute path"},
        {"", R::NotRelative, "an empty name"},
        {std::string("plain.bin\0.png", 14), R::NotRelative, "a name that holds a NUL byte"},
        {"link-in.bin", R::SymbolicLink, "a symbolic link, which is not followed"},
        {"link-out.bin", R::SymbolicLink, "a symbolic link, which is not followed"},
        {"linked-folder/low.bin", R::SymbolicLink,
            "a path through the symbolic link \"linked-folder\", which is not followed"},
        {"sub/../linked-sub/deeper/low.bin", R::SymbolicLink,
            "a path through the symbolic link \"linked-sub\", which is not followed"},
        {"fifo", R::NotRegular, "not a regular file"},
        {"link-fifo", R::SymbolicLink, "a symbolic link, which is not followed"},
        {"sub", R::Folder, "not a regular file (a folder)"},
        {".", R::Folder, "not a regular file (a folder)"},
        {"big.bin", R::TooLarge, "larger than 100 bytes"},
        {"missing.bin", R::Missing, "cannot open: No such file or directory"},
        {"plain.bin/more", R::Missing, "cannot open: No such file or directory"},
    };
    const OpenFolder open(folder(), GetParam());
    ASSERT_EQ(open.problem(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::byte> bytes {std::byte {1}};
        const BeneathResult read = open.read(c.name, 100, bytes);
        EXPECT_EQ(read.refusal, c.refusal) << read.text;
        EXPECT_EQ(open.look(c.name, 100).refusal, c.refusal);
        if (c.refusal == R::None) {
            EXPECT_EQ(read.text, "");
            EXPECT_EQ(textOf(bytes), c.says);
        } else {
            EXPECT_EQ(read.text, c.says);
            EXPECT_TRUE(bytes.empty());
        }
    }
}

TEST_P(FileBeneathTest, ADeviceIsNoRegularFile)
{
    const OpenFolder dev("/dev", GetParam());
    std::vector<std::byte> bytes;
    for (const char* name : {"null", "zero"}) {
        SCOPED_TRACE(name);
        const BeneathResult read = dev.read(name, 100, bytes);
        EXPECT_EQ(read.refusal, BeneathRefusal::NotRegular);
        EXPECT_EQ(read.text, "not a regular file");
    }
}

TEST_P(FileBeneathTest, AFolderThatCannotBeOpenedRefusesEveryName)
{
    const OpenFolder missing(folder() / "none", GetParam());
    EXPECT_EQ(missing.problem(), "cannot open: No such file or directory");
    std::vector<std::byte> bytes;
    const BeneathResult read = missing.read("plain.bin", 100, bytes);
    EXPECT_EQ(read.refusal, BeneathRefusal::Unreadable);
    EXPECT_EQ(read.text, "in a folder that cannot open: No such file or directory");
}

// The names are opened beneath the folder as it was opened, not by its path:
// a folder moved away and another put in its place changes nothing read.
TEST_P(FileBeneathTest, NamesAreReadBeneathTheFolderAsItWasOpened)
{
    write(folder() / "plain.bin", "plain");
    const OpenFolder open(folder(), GetParam());
    std::filesystem::rename(folder(), root_ / "moved");
    std::filesystem::create_directories(folder());
    write(folder() / "plain.bin", "IMPOSTOR");
    std::vector<std::byte> bytes;
    ASSERT_TRUE(open.read("plain.bin", 100, bytes).ok());
    EXPECT_EQ(textOf(bytes), "plain");
}

// A thread trades a regular file and a link leading out back and forth over
// the name while reads of it run: each read is refused or reads the file.
TEST_P(FileBeneathTest, ALinkSwappedInWhileReadingIsNeverFollowed)
{
    write(root_ / "outside.bin", "OUTSIDE");
    write(folder() / "data.bin", "inside");
    std::filesystem::create_symlink("../outside.bin", folder() / "spare.bin");
    const OpenFolder open(folder(), GetParam());
    std::atomic<bool> reading {true};
    std::atomic<long> swaps {0};
    std::thread swapper([&] {
        const std::string a = (folder() / "data.bin").string(), b = (folder() / "spare.bin").string();
        while (reading.load()) {
            if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0)
                break;
            swaps.fetch_add(1);
        }
    });
    int outside = 0, inside = 0, links = 0, other = 0;
    std::vector<std::byte> bytes;
    for (int i = 0; i < 20000; ++i) {
        const BeneathResult read = open.read("data.bin", 100, bytes);
        if (read.ok() && textOf(bytes) == "inside")
            ++inside;
        else if (read.ok())
            ++outside;
        else if (read.refusal == BeneathRefusal::SymbolicLink)
            ++links;
        else
            ++other;
    }
    reading.store(false);
    swapper.join();
    ASSERT_GT(swaps.load(), 0) << "the files never traded places";
    EXPECT_EQ(outside, 0) << outside << " reads went outside (" << inside << " inside, " << links << " refused)";
    EXPECT_EQ(other, 0);
    EXPECT_GT(inside, 0);
}

INSTANTIATE_TEST_SUITE_P(BothWays, FileBeneathTest,
    ::testing::Values(BeneathWay::Openat2WhereThereIs, BeneathWay::PartByPart),
    [](const ::testing::TestParamInfo<BeneathWay>& info) {
        return info.param == BeneathWay::PartByPart ? std::string("PartByPart") : std::string("Openat2");
    });

}  // namespace
}  // namespace xfile::test

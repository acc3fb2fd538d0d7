// A key-frame set goes into its folder whole or not at all (generator/set_output.h):
// failures injected at each step, the folder's other entries, the lock, the
// signals, two writers at once.
#include "generator/keyframe_set.h"
#include "generator/set_output.h"
#include "model/gull_model.h"
#include "set_files.h"
#include "temp_folder.h"
#include <keyset/files.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace keyframes {
namespace {

using namespace testing;

// Fails `step` (for `name`, or any name when empty) with `error`.
OutputOptions failing(OutputStep step, int error, const std::string& name = {})
{
    OutputOptions options;
    options.fault = [=](OutputStep at, const std::string& what) {
        return at == step && (name.empty() || what == name) ? error : 0;
    };
    return options;
}

Contents gullSet()
{
    static const Contents gull = [] {
        TempFolder temp("gull-reference");
        EXPECT_EQ(writeKeyFrameSet(temp.path() / "set"), "");
        return filesIn(temp.path() / "set");
    }();
    return gull;
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat status { };
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

ino_t inodeOf(const std::filesystem::path& path)
{
    struct stat status { };
    ::lstat(path.c_str(), &status);
    return status.st_ino;
}

TEST(SetOutput, AFailedWriteAtFrame05LeavesTheOldSetWhole)
{
    TempFolder temp("write-fails");
    const auto folder = temp.path() / "set";
    const Contents old = taggedSet("old");
    writeTagged(folder, old);
    std::ofstream(folder / "notes.txt") << "mine";

    const std::string problem = writeKeyFrameSet(folder, failing(OutputStep::Write, EIO, keyset::fileName(5)));
    EXPECT_NE(problem.find((folder / keyset::fileName(5)).string()), std::string::npos) << problem;
    EXPECT_NE(problem.find(std::strerror(EIO)), std::string::npos) << problem;
    EXPECT_EQ(problem.find("Success"), std::string::npos) << problem;

    EXPECT_EQ(setIn(folder), old);
    EXPECT_EQ(contents(folder / "notes.txt"), "mine");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});  // no staging folder left
}

TEST(SetOutput, AFailedSwapLeavesTheOldFolderAsItWas)
{
    TempFolder temp("swap-fails");
    const auto folder = temp.path() / "set";
    writeTagged(folder, taggedSet("old"));
    std::filesystem::create_directories(folder / "sub" / "deeper");
    std::ofstream(folder / "sub" / "deeper" / "file") << "deep";
    std::ofstream(folder / "notes.txt") << "mine";
    const auto before = namesIn(folder);

    for (OutputStep step : {OutputStep::Link, OutputStep::Exchange}) {
        SCOPED_TRACE(static_cast<int>(step));
        const std::string problem = writeThrough(folder, taggedSet("new"), failing(step, EIO));
        EXPECT_NE(problem.find(std::strerror(EIO)), std::string::npos) << problem;
        EXPECT_EQ(setIn(folder), taggedSet("old"));
        EXPECT_EQ(namesIn(folder), before);
        EXPECT_EQ(contents(folder / "sub" / "deeper" / "file"), "deep");
        EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
    }
}

TEST(SetOutput, KeepsTheFoldersOtherEntriesAndItsPermissions)
{
    TempFolder temp("keeps");
    const auto folder = temp.path() / "set";
    writeTagged(folder, taggedSet("old"));
    std::ofstream(folder / "notes.txt") << "mine";
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "file") << "below";
    std::filesystem::create_symlink("notes.txt", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::remove(folder / keyset::fileName(2));
    std::filesystem::create_symlink(keyset::fileName(1), folder / keyset::fileName(2));  // a link in the set's place
    ::chmod(folder.c_str(), 0750);
    const ino_t notes = inodeOf(folder / "notes.txt");
    const ino_t sub = inodeOf(folder / "sub");

    ASSERT_EQ(writeKeyFrameSet(folder), "");
    EXPECT_EQ(setIn(folder), gullSet());
    EXPECT_FALSE(std::filesystem::is_symlink(folder / keyset::fileName(2)));
    EXPECT_EQ(contents(folder / "notes.txt"), "mine");
    EXPECT_EQ(inodeOf(folder / "notes.txt"), notes);  // the same file, not a copy
    EXPECT_EQ(inodeOf(folder / "sub"), sub);
    EXPECT_EQ(contents(folder / "sub" / "file"), "below");
    EXPECT_EQ(std::filesystem::read_symlink(folder / "link"), "notes.txt");
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo"));
    EXPECT_EQ(modeOf(folder), 0750u);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
}

TEST(SetOutput, WithoutASwapTwoRenamesDoIt)
{
    TempFolder temp("no-exchange");
    const auto folder = temp.path() / "set";
    writeTagged(folder, taggedSet("old"));
    std::ofstream(folder / "notes.txt") << "mine";
    std::filesystem::create_directories(folder / "sub");
    ::chmod(folder.c_str(), 0705);

    for (int unsupported : {EINVAL, ENOSYS}) {
        SCOPED_TRACE(unsupported);
        const Contents set = taggedSet("new " + std::to_string(unsupported));
        ASSERT_EQ(writeThrough(folder, set, failing(OutputStep::Exchange, unsupported)), "");
        EXPECT_EQ(setIn(folder), set);
        EXPECT_EQ(contents(folder / "notes.txt"), "mine");
        EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
        EXPECT_EQ(modeOf(folder), 0705u);
        EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
    }
}

TEST(SetOutput, WithoutASwapAFailedRenameKeepsTheOldFolder)
{
    TempFolder temp("no-exchange-fails");
    const auto folder = temp.path() / "set";
    writeTagged(folder, taggedSet("old"));
    std::filesystem::create_directories(folder / "sub");
    std::ofstream(folder / "sub" / "file") << "below";
    for (OutputStep step : {OutputStep::MoveAside, OutputStep::MoveIn}) {
        SCOPED_TRACE(static_cast<int>(step));
        OutputOptions options;
        options.fault = [step](OutputStep at, const std::string&) {
            return at == OutputStep::Exchange ? EINVAL : at == step ? EIO : 0;
        };
        const std::string problem = writeThrough(folder, taggedSet("new"), options);
        EXPECT_NE(problem.find(std::strerror(EIO)), std::string::npos) << problem;
        EXPECT_EQ(setIn(folder), taggedSet("old"));
        EXPECT_EQ(contents(folder / "sub" / "file"), "below");
        EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
    }
}

// A folder in the place of a set's file: the old writer renamed files one by
// one and stopped there, with 00-04 new and 06-12 old.
TEST(SetOutput, RefusesAFolderInTheSetsPlaceAndWritesNothing)
{
    TempFolder temp("folder-in-place");
    const auto folder = temp.path() / "set";
    Contents old = taggedSet("old");
    old.erase(keyset::fileName(5));
    writeTagged(folder, old);
    std::filesystem::create_directories(folder / keyset::fileName(5) / "inside");

    const std::string problem = writeKeyFrameSet(folder);
    EXPECT_NE(problem.find((folder / keyset::fileName(5)).string() + ": a folder"), std::string::npos) << problem;
    EXPECT_EQ(setIn(folder), old);
    EXPECT_TRUE(std::filesystem::is_directory(folder / keyset::fileName(5) / "inside"));
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
}

TEST(SetOutput, ANewFolderComesWholeOrNotAtAll)
{
    TempFolder temp("new-folder");
    const auto folder = temp.path() / "made" / "here" / "set";
    EXPECT_NE(writeKeyFrameSet(folder, failing(OutputStep::Write, ENOSPC, kTextureFileName)), "");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {});  // not even the parents

    EXPECT_NE(writeKeyFrameSet(folder, failing(OutputStep::Exchange, EIO)), "");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {});

    ASSERT_EQ(writeKeyFrameSet(folder), "");
    EXPECT_EQ(filesIn(folder), gullSet());
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(folder), 0777 & ~mask);
    EXPECT_EQ(namesIn(folder.parent_path()), std::vector<std::string> {"set"});
}

TEST(SetOutput, ErrorsNameTheirCause)
{
    TempFolder temp("causes");
    std::ofstream(temp.path() / "file") << "not a folder";
    std::string problem = writeKeyFrameSet(temp.path() / "file" / "sub");
    EXPECT_NE(problem.find("cannot create the folder"), std::string::npos) << problem;
    EXPECT_NE(problem.find("not a folder"), std::string::npos) << problem;
    problem = writeKeyFrameSet(temp.path() / "file");
    EXPECT_NE(problem.find("not a folder"), std::string::npos) << problem;
    problem = writeThrough(temp.path() / "set", {{std::string(300, 'x'), "long"}});
    EXPECT_NE(problem.find(std::strerror(ENAMETOOLONG)), std::string::npos) << problem;
    problem = writeKeyFrameSet(temp.path() / "set", failing(OutputStep::Stage, EACCES));
    EXPECT_NE(problem.find(std::strerror(EACCES)), std::string::npos) << problem;
    problem = writeThrough(temp.path() / "set", {{"a/b", "x"}});
    EXPECT_NE(problem.find("not a plain file name"), std::string::npos) << problem;
    problem = writeKeyFrameSet(temp.path() / ".set.keyframe-gen-Ab12Cd");
    EXPECT_NE(problem.find("staging folders"), std::string::npos) << problem;
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"file"});
}

// A symbolic link to a folder stands for that folder: the link stays.
TEST(SetOutput, WritesIntoTheFolderALinkNames)
{
    TempFolder temp("linked");
    const auto real = temp.path() / "real";
    writeTagged(real, taggedSet("old"));
    std::filesystem::create_directory_symlink("real", temp.path() / "link");
    ASSERT_EQ(writeKeyFrameSet(temp.path() / "link"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(temp.path() / "link"));
    EXPECT_EQ(setIn(real), gullSet());
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string> {"link", "real"}));
}

// Holds the lock that writers into `parent` take, while it lives.
class LockHeld {
public:
    explicit LockHeld(const std::filesystem::path& parent)
        : fd_(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~LockHeld() { release(); }
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

TEST(SetOutput, ASecondWriterWaitsForTheLock)
{
    TempFolder temp("lock");
    const auto folder = temp.path() / "set";
    writeTagged(folder, taggedSet("old"));
    LockHeld lock(temp.path());

    std::promise<std::string> told;
    OutputOptions options;
    options.waiting = [&](const std::string& message) { told.set_value(message); };
    auto writer = std::async(std::launch::async, [&] { return writeKeyFrameSet(folder, options); });
    std::future<std::string> message = told.get_future();
    ASSERT_EQ(message.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_NE(message.get().find("waiting for another keyframe-gen"), std::string::npos);
    // While it waits, nothing has changed.
    EXPECT_EQ(setIn(folder), taggedSet("old"));
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
    EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    lock.release();
    EXPECT_EQ(writer.get(), "");
    EXPECT_EQ(setIn(folder), gullSet());
}

// The staging folders beside `folder`.
std::vector<std::string> stagingBeside(const std::filesystem::path& folder)
{
    std::vector<std::string> staging;
    for (const std::string& name : namesIn(folder.parent_path())) {
        if (name.starts_with("." + folder.filename().string() + ".keyframe-gen-"))
            staging.push_back(name);
    }
    return staging;
}

// A child writes the gull's set into `folder` and stops at `step` of `name`:
// it says so on `ready` and waits for a byte on `go`. Returns its pid.
pid_t stoppedWriter(
    const std::filesystem::path& folder, OutputStep step, const std::string& name, Pipe& ready, Pipe& go)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        OutputOptions options;
        options.fault = [&](OutputStep at, const std::string& what) {
            if (at == step && what == name) {
                char byte = 'r';
                if (::write(ready.write, &byte, 1) != 1 || ::read(go.read, &byte, 1) != 1)
                    ::_exit(4);
            }
            return 0;
        };
        ::_exit(writeKeyFrameSet(folder, options).empty() ? 0 : 3);
    }
    return pid;
}

TEST(SetOutput, SigtermOrSigintWhileWritingRemovesTheStagingFolder)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempFolder temp("signal-" + std::to_string(signal));
        const auto folder = temp.path() / "set";
        writeTagged(folder, taggedSet("old"));
        Pipe ready, go;
        const pid_t child = stoppedWriter(folder, OutputStep::Write, keyset::fileName(5), ready, go);
        ASSERT_GT(child, 0);
        char byte = 0;
        ASSERT_EQ(::read(ready.read, &byte, 1), 1);  // the child is at frame 05
        EXPECT_EQ(stagingBeside(folder).size(), 1u);
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(stagingBeside(folder), std::vector<std::string> {});
        EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
        EXPECT_EQ(setIn(folder), taggedSet("old"));
    }
}

// A signal during the swap waits for its end: the new set, whole, and no staging folder.
TEST(SetOutput, SigtermDuringTheSwapIsTakenAfterIt)
{
    TempFolder temp("signal-swap");
    const auto folder = temp.path() / "set";
    writeTagged(folder, taggedSet("old"));
    Pipe ready, go;
    const pid_t child = stoppedWriter(folder, OutputStep::Exchange, "set", ready, go);
    ASSERT_GT(child, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready.read, &byte, 1), 1);
    ASSERT_EQ(::kill(child, SIGTERM), 0);  // held: pending until the swap is done
    ASSERT_EQ(::write(go.write, "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(setIn(folder), gullSet());
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
}

// Two processes write different sets into one folder at once, over and over:
// each time both succeed and the folder holds one of the two sets, whole.
TEST(SetOutput, TwoWritersAtOnceLeaveOneWholeSet)
{
    TempFolder temp("two-writers");
    const auto folder = temp.path() / "set";
    const Contents gull = gullSet();
    const Contents other = taggedSet("other");
    int sawGull = 0, sawOther = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        if (round % 2 == 0)
            std::filesystem::remove_all(folder);  // a new folder every other round
        Pipe start;
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = ::fork();
            if (writers[w] == 0) {
                char byte;
                if (::read(start.read, &byte, 1) != 1)
                    ::_exit(4);
                const std::string problem = w == 0 ? writeKeyFrameSet(folder) : writeThrough(folder, other);
                if (!problem.empty())
                    std::fprintf(stderr, "writer %d: %s\n", w, problem.c_str());
                ::_exit(problem.empty() ? 0 : 1);
            }
            ASSERT_GT(writers[w], 0);
        }
        ASSERT_EQ(::write(start.write, "gg", 2), 2);
        for (pid_t writer : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(writer, &status, 0), writer);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const Contents now = filesIn(folder);
        EXPECT_TRUE(now == gull || now == other) << "a mixed set in round " << round;
        sawGull += now == gull;
        sawOther += now == other;
        EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
    }
    EXPECT_EQ(sawGull + sawOther, 20);
}

}  // namespace
}  // namespace keyframes

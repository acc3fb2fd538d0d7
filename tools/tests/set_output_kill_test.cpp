// A writer killed outright (SIGKILL) at any step of a set's write leaves the
// old set or the new one whole in the folder and each of the folder's own
// entries in one of the folders beside it, and the next writer in the parent
// puts everything back and leaves nothing beside the folder
// (generator/stale_staging.h). The kills: a child process writes a set and
// ends itself with SIGKILL from OutputOptions::fault at step k, for every k
// until a run goes through without reaching it.
#include "generator/set_output.h"
#include "set_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace keyframes {
namespace {

using namespace testing;
using Fault = std::function<int(OutputStep step, const std::string& name)>;

// What a folder holds, below it too: path in it -> "file BYTES", "folder", "link TARGET", "fifo".
using Tree = std::map<std::string, std::string>;

Tree treeOf(const std::filesystem::path& folder)
{
    Tree tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            tree[path] = "link " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[path] = "folder";
        else if (entry.is_fifo())
            tree[path] = "fifo";
        else
            tree[path] = "file " + contents(entry.path());
    }
    return tree;
}

// The folder's own entries besides the set: files, a folder with a folder and
// a file in it, an empty folder, a link, a FIFO.
void addOwnEntries(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder / "sub" / "deeper");
    std::ofstream(folder / "sub" / "deeper" / "file") << "deep";
    std::filesystem::create_directories(folder / "empty");
    std::ofstream(folder / "notes.txt") << "mine";
    std::ofstream(folder / "locked.txt") << "not to be linked";
    std::filesystem::create_symlink("notes.txt", folder / "link");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
}

const Tree& ownEntries()
{
    static const Tree tree = [] {
        TempFolder temp("own-entries");
        addOwnEntries(temp.path());
        return treeOf(temp.path());
    }();
    return tree;
}

Tree withSet(Tree tree, const Contents& set)
{
    for (const auto& [name, bytes] : set)
        tree[name] = "file " + bytes;
    return tree;
}

// The entries of `own` found neither in the folder nor in any folder beside
// it, in its parent: what a kill lost.
std::vector<std::string> lost(const std::filesystem::path& folder, const Tree& own)
{
    std::vector<Tree> trees;
    for (const auto& entry : std::filesystem::directory_iterator(folder.parent_path())) {
        if (entry.is_directory() && !entry.is_symlink())
            trees.push_back(treeOf(entry.path()));
    }
    std::vector<std::string> gone;
    for (const auto& entry : own) {
        const auto found = [&entry](const Tree& tree) {
            const auto at = tree.find(entry.first);
            return at != tree.end() && at->second == entry.second;
        };
        if (std::none_of(trees.begin(), trees.end(), found))
            gone.push_back(entry.first);
    }
    return gone;
}

enum class Ended { Killed, Finished, Failed };

// Writes `set` into `folder` in a child process that kills itself with
// SIGKILL before its step `killAt`, counting the steps of `counted` (any when
// not given); `fault` answers each step besides.
Ended writeKilledAt(const std::filesystem::path& folder, const Contents& set, int killAt, const Fault& fault = {},
    std::function<bool(OutputStep)> counted = {})
{
    const pid_t child = ::fork();
    if (child == 0) {
        int step = 0;
        OutputOptions options;
        options.fault = [&](OutputStep at, const std::string& name) {
            if ((!counted || counted(at)) && step++ == killAt)
                ::raise(SIGKILL);
            return fault ? fault(at, name) : 0;
        };
        ::_exit(writeThrough(folder, set, options).empty() ? 0 : 3);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return Ended::Failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return Ended::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ended::Finished : Ended::Failed;
}

// Kills a child at the first step `at`, whatever the count.
Ended writeKilledAtFirst(
    const std::filesystem::path& folder, const Contents& set, OutputStep at, const Fault& fault = {})
{
    return writeKilledAt(folder, set, 0, fault, [at](OutputStep step) { return step == at; });
}

struct KillCase {
    const char* what;
    bool overAnOldSet;
    Fault fault;
    bool folderMayBeMissing;  // between the two renames where the file system cannot swap
    bool killedTwice;         // for AKillWhilePuttingBackIsPutBackToo
};

const std::vector<KillCase>& killCases()
{
    static const std::vector<KillCase> cases = {
        {"over an old set", true, {}, false, true},
        {"without a swap", true,
            [](OutputStep at, const std::string&) { return at == OutputStep::Exchange ? EINVAL : 0; }, true, true},
        {"with a file that may not be linked", true,
            [](OutputStep at, const std::string& name) {
                return at == OutputStep::Link && name == "locked.txt" ? EPERM : 0;
            },
            false, true},
        {"into a new folder", false, {}, true, false},
    };
    return cases;
}

// The folder before the write: the old set and the folder's own entries, or nothing.
void prepare(const KillCase& c, const std::filesystem::path& folder)
{
    if (c.overAnOldSet) {
        writeTagged(folder, taggedSet("old"));
        addOwnEntries(folder);
    }
}

// The folder after a kill: the old set or the new one whole, or (where it may
// be) no folder; nothing of its own lost. Before the swap nothing of the
// folder has moved: with the old set it is whole, as it was.
void expectWholeAfterAKill(const KillCase& c, const std::filesystem::path& folder)
{
    if (std::filesystem::exists(folder)) {
        const Contents set = setIn(folder);
        EXPECT_TRUE(set == taggedSet("old") || set == taggedSet("new")) << "a mixed set";
        if (c.overAnOldSet && set == taggedSet("old")) {
            EXPECT_EQ(treeOf(folder), withSet(ownEntries(), taggedSet("old")));
        }
    } else {
        EXPECT_TRUE(c.folderMayBeMissing) << "no folder";
    }
    EXPECT_EQ(lost(folder, c.overAnOldSet ? ownEntries() : Tree {}), std::vector<std::string> {});
}

// The next writer puts back what the killed one left: its set and all the
// folder's own entries in the folder, nothing beside it.
void expectPutBackByTheNextWriter(const KillCase& c, const std::filesystem::path& folder)
{
    std::vector<std::string> told;
    OutputOptions options;
    options.recovered = [&told](const std::string& message) { told.push_back(message); };
    ASSERT_EQ(writeThrough(folder, taggedSet("next"), options), "");
    EXPECT_EQ(treeOf(folder), withSet(c.overAnOldSet ? ownEntries() : Tree {}, taggedSet("next")));
    EXPECT_EQ(namesIn(folder.parent_path()), std::vector<std::string> {"set"});
    for (const std::string& message : told)
        EXPECT_NE(message.find("left by a keyframe-gen that was killed"), std::string::npos) << message;
}

TEST(SetOutputKilled, AtEveryStepTheNextWriterPutsEverythingBack)
{
    for (const KillCase& c : killCases()) {
        SCOPED_TRACE(c.what);
        int steps = 0;
        for (int k = 0; steps == 0; ++k) {
            SCOPED_TRACE("killed before step " + std::to_string(k));
            TempFolder temp("killed");
            const auto folder = temp.path() / "set";
            prepare(c, folder);
            const Ended ended = writeKilledAt(folder, taggedSet("new"), k, c.fault);
            ASSERT_NE(ended, Ended::Failed);
            if (ended == Ended::Finished) {
                steps = k;
                EXPECT_EQ(treeOf(folder), withSet(c.overAnOldSet ? ownEntries() : Tree {}, taggedSet("new")));
                EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
                break;
            }
            expectWholeAfterAKill(c, folder);
            expectPutBackByTheNextWriter(c, folder);
        }
        // The set's 14 files are 14 steps and more: the kills did reach the write.
        EXPECT_GT(steps, 15);
    }
}

// The kinds of a write's steps from the journal on, in order (not killed).
std::vector<OutputStep> stepsFromTheJournalOn(const KillCase& c)
{
    TempFolder temp("steps");
    const auto folder = temp.path() / "set";
    prepare(c, folder);
    std::vector<OutputStep> steps;
    OutputOptions options;
    options.fault = [&](OutputStep at, const std::string& name) {
        if (at == OutputStep::Journal || !steps.empty())
            steps.push_back(at);
        return c.fault ? c.fault(at, name) : 0;
    };
    EXPECT_EQ(writeThrough(folder, taggedSet("new"), options), "");
    return steps;
}

// A writer killed while it puts back what another killed writer left: the
// next one puts back both. The first writer is killed from the journal on,
// where there is more to put back than a set that never went in, at the first
// and the last step of each kind (between two of a kind, the states differ only
// in how many entries went over); the second at every step of putting back.
TEST(SetOutputKilled, AKillWhilePuttingBackIsPutBackToo)
{
    const auto recovering = [](OutputStep step) { return step == OutputStep::Recover; };
    const auto fromTheJournalOn = [seen = false](OutputStep step) mutable {
        seen = seen || step == OutputStep::Journal;
        return seen;
    };
    for (const KillCase& c : killCases()) {
        if (!c.killedTwice)
            continue;
        SCOPED_TRACE(c.what);
        const std::vector<OutputStep> steps = stepsFromTheJournalOn(c);
        ASSERT_GT(steps.size(), 20u);
        int putBackSteps = 0;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            if (k > 0 && k + 1 < steps.size() && steps[k - 1] == steps[k] && steps[k] == steps[k + 1])
                continue;
            for (int j = 0;; ++j) {
                SCOPED_TRACE("killed before step " + std::to_string(k) + " from the journal on, then before step " +
                    std::to_string(j) + " of putting back");
                TempFolder temp("killed-twice");
                const auto folder = temp.path() / "set";
                prepare(c, folder);
                ASSERT_EQ(writeKilledAt(folder, taggedSet("new"), static_cast<int>(k), c.fault, fromTheJournalOn),
                    Ended::Killed);
                const Ended second = writeKilledAt(folder, taggedSet("new"), j, {}, recovering);
                ASSERT_NE(second, Ended::Failed);
                expectWholeAfterAKill(c, folder);
                expectPutBackByTheNextWriter(c, folder);
                if (second == Ended::Finished) {
                    putBackSteps = std::max(putBackSteps, j);
                    break;
                }
            }
        }
        EXPECT_GT(putBackSteps, 10);  // the old set's 14 files at least were put back step by step
    }
}

// Killed after the swap, before the folder's own subfolders went over; meanwhile
// the user made entries of their names in the new folder: both stay.
TEST(SetOutputKilled, WhatIsPutBackNeverReplacesWhatIsThere)
{
    TempFolder temp("taken");
    const auto folder = temp.path() / "set";
    writeTagged(folder, taggedSet("old"));
    addOwnEntries(folder);
    ASSERT_EQ(writeKilledAtFirst(folder, taggedSet("new"), OutputStep::Settle), Ended::Killed);
    EXPECT_EQ(setIn(folder), taggedSet("new"));
    ASSERT_FALSE(std::filesystem::exists(folder / "sub"));
    std::filesystem::create_directory(folder / "sub");
    std::ofstream(folder / "sub" / "mine") << "made since";
    std::ofstream(folder / "empty") << "a file now";

    std::string told;
    OutputOptions options;
    options.recovered = [&told](const std::string& message) { told += message + "\n"; };
    ASSERT_EQ(writeThrough(folder, taggedSet("next"), options), "");
    const Tree tree = treeOf(folder);
    EXPECT_EQ(tree.at("sub/mine"), "file made since");
    EXPECT_FALSE(tree.count("sub/deeper"));
    EXPECT_EQ(tree.at("sub.keyframe-gen-recovered/deeper/file"), "file deep");
    EXPECT_EQ(tree.at("empty"), "file a file now");
    EXPECT_EQ(tree.at("empty.keyframe-gen-recovered"), "folder");
    EXPECT_EQ(tree.at("notes.txt"), "file mine");
    EXPECT_EQ(setIn(folder), taggedSet("next"));
    EXPECT_NE(told.find("sub.keyframe-gen-recovered"), std::string::npos) << told;
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
}

// Under the lock every staging folder in the parent is a dead writer's,
// whichever folder it wrote: the next writer puts each back into its own
// folder. A regular file of keyframe-gen's names (writeFileWhole's, which takes
// no lock) stays.
TEST(SetOutputKilled, TheNextWriterPutsBackWhatWasLeftForOtherFoldersToo)
{
    TempFolder temp("others");
    const auto at = [&](const std::string& name) { return temp.path() / name; };
    const Tree old = withSet(ownEntries(), taggedSet("old"));
    // Each killed in a parent of its own (a writer puts back what it finds
    // first), then moved here with what it left beside it.
    const auto leaveHere = [&](const std::string& name,
                               const std::function<Ended(const std::filesystem::path&)>& kill) {
        TempFolder own("others-" + name);
        writeTagged(own.path() / name, taggedSet("old"));
        addOwnEntries(own.path() / name);
        ASSERT_EQ(kill(own.path() / name), Ended::Killed);
        for (const std::string& entry : namesIn(own.path()))
            std::filesystem::rename(own.path() / entry, at(entry));
    };
    leaveHere("after-swap", [](const std::filesystem::path& folder) {
        return writeKilledAtFirst(folder, taggedSet("new"), OutputStep::Settle);
    });
    leaveHere(
        "writing", [](const std::filesystem::path& folder) { return writeKilledAt(folder, taggedSet("new"), 5); });
    leaveHere("moved-aside", [](const std::filesystem::path& folder) {
        const Fault noSwap = [](OutputStep step, const std::string&) {
            return step == OutputStep::Exchange ? EINVAL : 0;
        };
        return writeKilledAtFirst(folder, taggedSet("new"), OutputStep::MoveIn, noSwap);
    });
    ASSERT_FALSE(std::filesystem::exists(at("moved-aside")));
    // The two folders there, the three staging folders, the aside folder, two journals.
    ASSERT_EQ(namesIn(temp.path()).size(), 8u);
    // As an earlier keyframe-gen left it, killed after moving the folder's
    // subfolder into its staging folder, with no journal.
    writeTagged(at("earlier"), taggedSet("old"));
    std::filesystem::create_directories(at(".earlier.keyframe-gen-Ab12Cd") / "sub");
    std::ofstream(at(".earlier.keyframe-gen-Ab12Cd") / "sub" / "file") << "earlier";
    std::ofstream(at(".earlier.keyframe-gen-Ab12Cd") / keyset::fileName(0)) << "new 00";
    std::ofstream(at(".out.glb.keyframe-gen-Xy34Zw")) << "a temporary file";

    ASSERT_EQ(writeThrough(at("set"), taggedSet("next")), "");
    EXPECT_EQ(treeOf(at("after-swap")), withSet(ownEntries(), taggedSet("new")));
    EXPECT_EQ(treeOf(at("writing")), old);
    EXPECT_EQ(treeOf(at("moved-aside")), old);
    EXPECT_EQ(treeOf(at("earlier")), withSet({{"sub", "folder"}, {"sub/file", "file earlier"}}, taggedSet("old")));
    EXPECT_EQ(namesIn(temp.path()),
        (std::vector<std::string> {
            ".out.glb.keyframe-gen-Xy34Zw", "after-swap", "earlier", "moved-aside", "set", "writing"}));
}

// A staging folder of another user's, with no journal, beside a folder not
// theirs: not this run's to empty, nor to move into that folder.
TEST(SetOutputKilled, AnotherUsersStagingFolderIsLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's folder takes root";
    TempFolder temp("foreign");
    writeTagged(temp.path() / "theirs", taggedSet("old"));
    const auto staging = temp.path() / ".theirs.keyframe-gen-Qw12Er";
    std::filesystem::create_directories(staging / "sub");
    std::ofstream(staging / "sub" / "file") << "someone else's";
    std::ofstream(staging / keyset::fileName(0)) << "someone else's";
    for (const auto& path : {staging, staging / "sub", staging / "sub" / "file", staging / keyset::fileName(0)})
        ASSERT_EQ(::lchown(path.c_str(), 12345, 12345), 0);
    const Tree before = treeOf(staging);

    ASSERT_EQ(writeThrough(temp.path() / "set", taggedSet("new")), "");
    EXPECT_EQ(treeOf(staging), before);
    EXPECT_EQ(treeOf(temp.path() / "theirs"), withSet({}, taggedSet("old")));
}

// A child process, killed and waited for at the end of the scope if still there.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) { }
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return pid_; }
    // Its status once it ends (SIGKILLed first when `kill`).
    int wait(bool kill = false)
    {
        int status = -1;
        if (kill)
            ::kill(pid_, SIGKILL);
        if (::waitpid(pid_, &status, 0) == pid_)
            pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

// One writer holds the lock, stopped after its swap with the folder's own
// subfolders still in the old folder; a second one waits for the lock and
// touches nothing meanwhile. Killed, the first one leaves its work to the
// second, which puts it back and writes its own set.
TEST(SetOutputKilled, AWriterKilledWhileAnotherWaitsIsPutBackByTheOneWaiting)
{
    TempFolder temp("killed-holding-the-lock");
    const auto folder = temp.path() / "set";
    writeTagged(folder, taggedSet("old"));
    addOwnEntries(folder);
    Pipe stopped, waiting;
    Child holder(::fork());
    if (holder.pid() == 0) {
        OutputOptions options;
        options.fault = [&](OutputStep at, const std::string&) {
            if (at == OutputStep::Settle) {
                if (::write(stopped.write, "s", 1) != 1)
                    ::_exit(4);
                for (;;)
                    ::pause();  // until the SIGKILL
            }
            return 0;
        };
        ::_exit(writeThrough(folder, taggedSet("first"), options).empty() ? 0 : 3);
    }
    ASSERT_GT(holder.pid(), 0);
    ::close(std::exchange(stopped.write, -1));  // its end alone: a read ends when it does
    char byte = 0;
    ASSERT_EQ(::read(stopped.read, &byte, 1), 1);
    const std::vector<std::string> beside = namesIn(temp.path());
    ASSERT_EQ(beside.size(), 3u);  // the folder, the old one at the staging name, the journal
    const std::filesystem::path old = temp.path() / beside[0];
    const Tree held = treeOf(old);
    ASSERT_TRUE(held.count("sub/deeper/file"));

    Child waiter(::fork());
    if (waiter.pid() == 0) {
        OutputOptions options;
        options.waiting = [&](const std::string&) {
            if (::write(waiting.write, "w", 1) != 1)
                ::_exit(4);
        };
        bool told = false;
        options.recovered = [&](const std::string& message) { told |= message.find(beside[0]) != std::string::npos; };
        const std::string problem = writeThrough(folder, taggedSet("second"), options);
        ::_exit(!problem.empty() ? 3 : told ? 0 : 5);
    }
    ASSERT_GT(waiter.pid(), 0);
    ::close(std::exchange(waiting.write, -1));
    ASSERT_EQ(::read(waiting.read, &byte, 1), 1);  // it waits for the lock
    EXPECT_EQ(treeOf(old), held);
    EXPECT_EQ(namesIn(temp.path()), beside);

    int status = holder.wait(true);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    status = waiter.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(treeOf(folder), withSet(ownEntries(), taggedSet("second")));
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
}

// An entry that cannot go over after the swap stays in the old folder, with
// the journal; the write says so, and the next writer moves it over.
TEST(SetOutputKilled, AnEntryThatCannotGoOverAfterTheSwapIsPutBackByTheNextWriter)
{
    TempFolder temp("settle-fails");
    const auto folder = temp.path() / "set";
    writeTagged(folder, taggedSet("old"));
    addOwnEntries(folder);
    OutputOptions options;
    options.fault = [](OutputStep at, const std::string& name) {
        return at == OutputStep::Settle && name == "sub" ? EIO : 0;
    };
    const std::string problem = writeThrough(folder, taggedSet("new"), options);
    EXPECT_NE(problem.find("still holds sub"), std::string::npos) << problem;
    EXPECT_NE(problem.find("the next keyframe-gen"), std::string::npos) << problem;
    Tree expected = withSet(ownEntries(), taggedSet("new"));
    for (const char* path : {"sub", "sub/deeper", "sub/deeper/file"})
        expected.erase(path);
    EXPECT_EQ(treeOf(folder), expected);
    EXPECT_EQ(lost(folder, ownEntries()), std::vector<std::string> {});

    ASSERT_EQ(writeThrough(folder, taggedSet("next")), "");
    EXPECT_EQ(treeOf(folder), withSet(ownEntries(), taggedSet("next")));
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"set"});
}

}  // namespace
}  // namespace keyframes

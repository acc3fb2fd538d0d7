// The journal that a later run reads after a kill, and the names of what
// keyframe-gen leaves beside a folder (generator/staging_journal.h).
#include "generator/staging_journal.h"

#include <gtest/gtest.h>

namespace keyframes {
namespace {

StagingJournal oddJournal()
{
    StagingJournal journal;
    journal.folder = "out\n with\t odd bytes \xff";
    journal.device = 0xfd01;
    journal.staging = 18446744073709551557ull;  // the largest inode numbers survive
    journal.old = 12;
    journal.setFiles = {"Vostrane_lores_00.x", "a name\nwith a line break", "Vostrane_plumage.bmp"};
    return journal;
}

TEST(StagingJournal, ReadsBackWhatWasWritten)
{
    const StagingJournal written = oddJournal();
    StagingJournal read;
    ASSERT_TRUE(decodeJournal(encodeJournal(written), read));
    EXPECT_EQ(read.folder, written.folder);
    EXPECT_EQ(read.device, written.device);
    EXPECT_EQ(read.staging, written.staging);
    EXPECT_EQ(read.old, written.old);
    EXPECT_EQ(read.setFiles, written.setFiles);
}

// A journal cut short by a kill at any byte is refused, never read as a shorter one.
TEST(StagingJournal, RefusesOneCutShortAnywhere)
{
    const std::string bytes = encodeJournal(oddJournal());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        StagingJournal read;
        EXPECT_FALSE(decodeJournal(std::string_view(bytes).substr(0, size), read)) << size;
    }
}

// A journal sends entries only into a folder of the parent.
TEST(StagingJournal, RefusesAFolderThatIsNotAPlainName)
{
    for (const char* folder : {"a/b", "../elsewhere", "..", ".", "/etc"}) {
        SCOPED_TRACE(folder);
        StagingJournal journal = oddJournal(), read;
        journal.folder = folder;
        EXPECT_FALSE(decodeJournal(encodeJournal(journal), read));
    }
}

TEST(StagingJournal, KnowsItsOwnNames)
{
    struct Case {
        const char* name;
        bool staging;
        const char* folder;
        bool journal;
    };
    const Case cases[] = {
        {".set.keyframe-gen-Ab12Cd", true, "set", false},
        {".set.keyframe-gen-old-Ab12Cd", true, "set", false},
        {".a.keyframe-gen-b.keyframe-gen-Ab12Cd", true, "a.keyframe-gen-b", false},
        {".set.keyframe-gen-Ab12Cd.journal", false, "", true},
        {".set.keyframe-gen-old-Ab12Cd.journal", false, "", false},  // an aside folder has none
        {".set.keyframe-gen-Ab12C", false, "", false},
        {".set.keyframe-gen-Ab_2Cd", false, "", false},
        {"set.keyframe-gen-Ab12Cd", false, "", false},
        {"..keyframe-gen-Ab12Cd", false, "", false},
        {".set.keyframe-gen-Ab12Cd.journal.x", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder, staging;
        EXPECT_EQ(isStagingName(c.name, folder), c.staging);
        if (c.staging) {
            EXPECT_EQ(folder, c.folder);
        }
        EXPECT_EQ(isJournalName(c.name, staging), c.journal);
    }
    std::string folder;
    EXPECT_TRUE(isStagingName(stagingStem(std::string(300, 'x')) + "Ab12Cd", folder));
    EXPECT_EQ(folder, std::string(200, 'x'));  // cut: the journal holds the whole name
}

}  // namespace
}  // namespace keyframes

// A key-frame set written into a folder whole, or not at all.
//
// The files go, one at a time as they are made, into a staging folder beside
// the target folder, in its parent: ".NAME.keyframe-gen-XXXXXX". commit() then
// flushes them to disk (fsync) and puts the staging folder in the target's
// place with one rename:
// renameat2(RENAME_EXCHANGE) swaps the two folders, so that a reader of the
// folder sees the old set or the new one, never a mix. Where the file system
// cannot swap (EINVAL, ENOSYS) it takes two renames: the old folder aside to
// ".NAME.keyframe-gen-old-XXXXXX", the staging folder in, and the old one back
// where the second fails; for that moment the folder is missing, never mixed.
//
// What the old folder holds besides the set stays, and is only ever in one
// whole folder: before the swap its other files (and links and other entries
// that are not folders) are hard-linked into the staging folder, so that they
// are in the new folder from its first moment; its folders and what could not
// be linked stay where they are until after the swap, when they (and what was
// made in the old folder meanwhile) are moved into the new folder, never over
// an entry there (settleEntry in folder_entries.h). Entries of the old folder
// named like a file of the set are replaced when they are files or symbolic
// links and refused otherwise (a folder, a device): nothing is written then.
// The new folder gets the old one's permissions (and, for root, its owner); a
// new folder gets 0777 less the umask, and missing parents are made.
//
// One writer at a time in a parent folder: begin() takes an exclusive flock on
// the parent folder and holds it to the end, waiting (and saying so through
// OutputOptions::waiting) while another keyframe-gen holds it. SIGINT, SIGTERM
// and SIGHUP while the set is written remove the staging folder before the
// program ends (signal_cleanup.h); they are held during the swap itself, and
// taken after it. A program killed outright (SIGKILL, a crash) leaves a mixed
// set nowhere and the folder's own entries in one of the two folders: before a
// swap over an old folder a journal beside it (staging_journal.h) names both,
// and the next writer in the parent, under the lock, finishes or undoes what a
// killed one left before it writes (stale_staging.h).
//
// The target folder must be on the same file system as its parent (not a
// mount point): a rename cannot move a folder to another one.
#pragma once

#include "generator/output_options.h"
#include "generator/signal_cleanup.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace keyframes {

// What a file that is not a regular file is, for messages: "a folder", "a FIFO", ...
const char* fileKind(mode_t mode);

class SetOutput {
public:
    explicit SetOutput(std::filesystem::path folder, OutputOptions options = {});
    ~SetOutput();  // abandons what commit() has not put in place
    SetOutput(const SetOutput&) = delete;
    SetOutput& operator=(const SetOutput&) = delete;

    // Each returns an empty string on success, else what failed, naming the
    // file or folder and the system's reason; after a failure the caller
    // abandons (the destructor does too).
    // Makes missing parents, takes the lock, settles what killed writers left
    // in the parent (stale_staging.h), makes the staging folder.
    std::string begin();
    std::string add(const std::string& name, std::span<const std::byte> bytes);  // a plain file name
    std::string commit();                                                        // puts the set in place
    void abandon();  // removes the staging folder and the parents begin() made; releases the lock
    // Before commit(): the old folder's files for which `oldSetFile` is true
    // belong to the old set and go with it, though the new set has no file of
    // that name, so that a set of one kind never leaves its files beside one
    // of another (keyframes.txt beside a 13-file set, say). Without it every
    // file but the new set's own stays.
    void replaceOldSetFiles(std::function<bool(const std::string& name)> oldSetFile);

    // The staging folder while the set is being written (tests).
    std::filesystem::path stagingPath() const;

private:
    std::string shown(const std::string& name = {}) const;  // a path as the caller wrote it
    bool replaces(const std::string& entry) const;          // the old folder's `entry` goes with the old set
    int fault(OutputStep step, const std::string& name) const;
    std::string checkReplaceable(const std::string& name) const;
    std::string syncFiles();
    std::string makeParents(const std::filesystem::path& parent);
    std::string commitNew();
    std::string commitOver();
    std::string linkOtherFiles();
    std::string settleOldFolder(const std::string& oldName);
    void dropJournal();
    void release();

    std::filesystem::path folder_;  // as given
    OutputOptions options_;
    std::filesystem::path parent_;  // the target's parent, resolved
    std::string name_;              // the target's name in it
    int parentFd_ = -1;             // open and locked from begin() to the end
    int targetFd_ = -1;             // the old folder, when there was one
    struct stat target_ { };        // ... and what it was
    std::string stagingName_;
    std::string journalName_;  // beside the staging folder, from the journal's write to the old folder's removal
    int stagingFd_ = -1;
    CleanupOnSignal cleanup_;
    std::set<std::string> names_;  // the files written
    std::function<bool(const std::string& name)> oldSetFile_;
    std::vector<std::filesystem::path> madeParents_;
    bool committed_ = false;
};

}  // namespace keyframes

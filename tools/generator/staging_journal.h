// The names keyframe-gen gives its entries beside a target folder, and the
// journal that lets a later run finish or undo a write that was killed.
//
// Beside folder NAME, in its parent: ".NAME.keyframe-gen-XXXXXX", the staging
// folder; ".NAME.keyframe-gen-old-XXXXXX", the old folder moved aside where the
// file system cannot swap; ".NAME.keyframe-gen-XXXXXX.journal", written (and
// flushed) before a swap over an old folder, removed after the old folder is.
// NAME is cut to 200 bytes in these names; the journal holds it whole.
//
// The journal names the two folders by inode: before the swap the staging
// folder is the one made for the set, after it the old folder has taken its
// name (or the aside name) and the target is the staging folder. So a later
// run can tell, without trusting any name, whether a folder it finds is a set
// that never went in (its files go) or the old folder (its entries, but for
// the old set's files, go back into the target).
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace keyframes {

struct StagingJournal {
    std::string folder;                 // the target's name in the parent, whole
    dev_t device = 0;                   // of the parent and both folders
    ino_t staging = 0;                  // the folder made for the set
    ino_t old = 0;                      // the target folder before the swap
    std::vector<std::string> setFiles;  // the names of the set's files
};

// The journal as bytes: NUL-separated fields (a file name may hold any other
// byte), ending with "end", so that one cut short by a kill is told apart.
// One whose folder is not a plain name is refused.
std::string encodeJournal(const StagingJournal& journal);
bool decodeJournal(std::string_view bytes, StagingJournal& journal);

// ".NAME.keyframe-gen-" and ".NAME.keyframe-gen-old-" for target NAME, to
// which six random letters or digits are added.
std::string stagingStem(const std::string& folder);
std::string asideStem(const std::string& folder);
std::string journalName(const std::string& stagingName);

// Whether `name` is one of a staging or aside folder's names; `folder` is the
// target's name as far as it shows (cut when it is 200 bytes long).
bool isStagingName(const std::string& name, std::string& folder);
// Whether `name` is a journal's; `stagingName`, the staging folder's it goes with.
bool isJournalName(const std::string& name, std::string& stagingName);

// Writes the journal `name` in `parentFd` whole and flushes it and the
// parent to disk. 0, or the errno (nothing is left then).
int writeJournal(int parentFd, const std::string& name, const StagingJournal& journal);
// False when it cannot be read or is not whole.
bool readJournal(int parentFd, const std::string& name, StagingJournal& journal);

}  // namespace keyframes

#include "generator/stale_staging.h"
#include "generator/folder_entries.h"
#include "generator/staging_journal.h"
#include "generator/write_bytes.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace keyframes {
namespace {

struct Journal {
    std::string name;         // in the parent
    std::string stagingName;  // the staging folder's it goes with
    bool whole = false;       // read and decoded
    StagingJournal contents;
};

struct Leftover {
    std::string name;    // in the parent
    std::string folder;  // the target's name as the leftover's name shows it
    struct stat status;
};

class Recovery {
public:
    Recovery(int parentFd, const std::filesystem::path& parent, const OutputOptions& options)
        : parentFd_(parentFd), parent_(parent), options_(options)
    {
    }

    void run();

private:
    int fault(const std::string& name) const { return options_.fault ? options_.fault(OutputStep::Recover, name) : 0; }
    void tell(const std::string& message) const
    {
        if (options_.recovered)
            options_.recovered(message);
    }
    const Journal* oldFolderOf(const Leftover& leftover) const;
    std::string targetOf(const Leftover& leftover) const;
    void settle(const Leftover& leftover);
    void putBackWhole(const Leftover& leftover, const std::string& folder);
    bool stillThere(const Leftover& leftover) const;

    int parentFd_;
    const std::filesystem::path& parent_;
    const OutputOptions& options_;
    std::vector<Journal> journals_;
};

std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    const std::size_t shown = std::min<std::size_t>(names.size(), 8);
    for (std::size_t i = 0; i < shown; ++i)
        text += (i ? ", " : "") + names[i];
    if (names.size() > shown)
        text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

void Recovery::run()
{
    std::vector<std::string> names;
    if (listFolder(parentFd_, names) != 0)
        return;
    std::vector<Leftover> leftovers;
    for (const std::string& name : names) {
        Journal journal;
        Leftover leftover;
        if (isJournalName(name, journal.stagingName)) {
            struct stat status;
            // Only this user's journals are believed (root's: root's): another
            // user's could send entries anywhere in the parent.
            if (::fstatat(parentFd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
                status.st_uid != ::geteuid())
                continue;
            journal.name = name;
            journal.whole = readJournal(parentFd_, name, journal.contents);
            journals_.push_back(std::move(journal));
        } else if (isStagingName(name, leftover.folder)) {
            if (::fstatat(parentFd_, name.c_str(), &leftover.status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISDIR(leftover.status.st_mode))
                continue;  // a file of this pattern is writeFileWhole's, which takes no lock: maybe live
            leftover.name = name;
            leftovers.push_back(std::move(leftover));
        }
    }
    for (const Leftover& leftover : leftovers)
        settle(leftover);

    // A journal goes once neither of its folders is left.
    for (const Journal& journal : journals_) {
        struct stat status;
        if (::fstatat(parentFd_, journal.stagingName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        const bool oldLeft = journal.whole && std::any_of(leftovers.begin(), leftovers.end(), [&](const Leftover& l) {
            return stillThere(l) && oldFolderOf(l) == &journal;
        });
        if (oldLeft)
            continue;
        int cause = fault(journal.name);
        if (cause == 0 && ::unlinkat(parentFd_, journal.name.c_str(), 0) != 0 && errno != ENOENT)
            cause = errno;
        if (cause != 0)
            tell("cannot remove " + (parent_ / journal.name).string() +
                ", left by a keyframe-gen that was killed: " + errorText(cause));
    }
}

bool Recovery::stillThere(const Leftover& leftover) const
{
    struct stat status;
    return ::fstatat(parentFd_, leftover.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(status, leftover.status);
}

// The journal whose old folder this is: the inode it names, under the name
// the swap or the move aside gave it.
const Journal* Recovery::oldFolderOf(const Leftover& leftover) const
{
    for (const Journal& journal : journals_) {
        const StagingJournal& j = journal.contents;
        if (journal.whole && j.device == leftover.status.st_dev && j.old == leftover.status.st_ino &&
            (leftover.name == journal.stagingName || leftover.name.starts_with(asideStem(j.folder))) &&
            journal.stagingName.starts_with(stagingStem(j.folder)))
            return &journal;
    }
    return nullptr;
}

// The target's name: the journal's (whole), else the leftover's own name's
// when it is not cut short.
std::string Recovery::targetOf(const Leftover& leftover) const
{
    for (const Journal& journal : journals_) {
        if (journal.whole && journal.stagingName == leftover.name &&
            journal.stagingName.starts_with(stagingStem(journal.contents.folder)))
            return journal.contents.folder;
    }
    return leftover.folder.size() < 200 ? leftover.folder : std::string();
}

void Recovery::putBackWhole(const Leftover& leftover, const std::string& folder)
{
    const std::string shown = (parent_ / leftover.name).string();
    int cause = fault(leftover.name);
    if (cause == 0)
        cause = renameWithoutReplacing(parentFd_, leftover.name, parentFd_, folder);
    if (cause != 0)
        tell("cannot put " + shown + " back as " + (parent_ / folder).string() + ": " + errorText(cause));
    else
        tell("put " + (parent_ / folder).string() + " back as it was (from " + shown +
            ", left by a keyframe-gen that was killed before its new set went in)");
}

void Recovery::settle(const Leftover& leftover)
{
    const std::string shown = (parent_ / leftover.name).string();
    const Journal* journal = oldFolderOf(leftover);
    const std::string folder = journal ? journal->contents.folder : targetOf(leftover);

    OwnedFd target;
    struct stat targetStatus { };
    const bool targetThere =
        !folder.empty() && ::fstatat(parentFd_, folder.c_str(), &targetStatus, AT_SYMLINK_NOFOLLOW) == 0;
    if (!targetThere && journal && errno == ENOENT) {
        putBackWhole(leftover, folder);
        return;
    }
    // Any other than the old folder that a journal names is settled only when
    // it is this user's, or for root the target's owner's (root's staging
    // folder gets the old one's owner): another user's is not ours to empty.
    const uid_t user = ::geteuid();
    if (!journal && leftover.status.st_uid != user &&
        !(user == 0 && targetThere && leftover.status.st_uid == targetStatus.st_uid))
        return;
    if (targetThere && S_ISDIR(targetStatus.st_mode))
        target.reset(::openat(parentFd_, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The old set's files go only where the set that replaced them is in place.
    std::set<std::string> replaced;
    if (journal && targetThere && targetStatus.st_dev == journal->contents.device &&
        targetStatus.st_ino == journal->contents.staging)
        replaced.insert(journal->contents.setFiles.begin(), journal->contents.setFiles.end());

    OwnedFd from(::openat(parentFd_, leftover.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<std::string> entries;
    const int unread = from ? listFolder(from.get(), entries) : errno;
    if (unread != 0) {
        tell("cannot read " + shown + ", left by a keyframe-gen that was killed: " + errorText(unread));
        return;
    }
    std::vector<std::string> moved, kept, left;
    std::string firstProblem;
    for (const std::string& entry : entries) {
        struct stat status;
        if (::fstatat(from.get(), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        Settled settled;
        if (int cause = fault(entry); cause != 0) {
            settled.error = cause;
        } else if (!journal && !S_ISDIR(status.st_mode)) {
            // A set that never went in: its files (and hard links of the target's) go.
            if (::unlinkat(from.get(), entry.c_str(), 0) != 0 && errno != ENOENT)
                settled.error = errno;
        } else if (!target) {
            settled.error = folder.empty() ? ENOENT : ENOTDIR;
        } else {
            settled = settleEntry(from.get(), target.get(), entry, !journal || replaced.count(entry) != 0);
        }
        if (settled.error != 0) {
            left.push_back(entry);
            if (firstProblem.empty())
                firstProblem = entry + ": " + errorText(settled.error);
        } else if (settled.kind == Settled::Moved) {
            moved.push_back(entry);
        } else if (settled.kind == Settled::KeptAs) {
            kept.push_back(entry + " (as " + settled.keptAs + ", since " + entry + " is there too)");
        }
    }
    int cause = left.empty() ? fault(leftover.name) : 0;
    if (left.empty() && cause == 0 && ::unlinkat(parentFd_, leftover.name.c_str(), AT_REMOVEDIR) != 0)
        cause = errno;

    const std::string into = folder.empty() ? std::string("its folder") : (parent_ / folder).string();
    std::string message;
    if (!left.empty())
        message = "left " + shown + " (from a keyframe-gen that was killed): it still holds " + listed(left) +
            ", which cannot go into " + into + " (" + firstProblem + ")";
    else if (cause != 0)
        message = "cannot remove " + shown + ", left by a keyframe-gen that was killed: " + errorText(cause);
    else
        message = "removed " + shown + ", left by a keyframe-gen that was killed";
    moved.insert(moved.end(), kept.begin(), kept.end());
    if (!moved.empty())
        message += "; put back into " + into + ": " + listed(moved);
    tell(message);
}

}  // namespace

void recoverStaleStaging(int parentFd, const std::filesystem::path& parent, const OutputOptions& options)
{
    Recovery(parentFd, parent, options).run();
}

}  // namespace keyframes

#include "generator/set_output.h"
#include "generator/folder_entries.h"
#include "generator/staging_journal.h"
#include "generator/stale_staging.h"
#include "generator/write_bytes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#include <linux/fs.h>
#endif

namespace keyframes {
namespace {

// A new, empty, private folder in `parentFd` named `stem` and six random characters.
int makeFolder(int parentFd, const std::string& stem, std::string& name)
{
    static const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem;
        for (int i = 0; i < 6; ++i)
            candidate += kCharacters[random() % (sizeof kCharacters - 1)];
        if (::mkdirat(parentFd, candidate.c_str(), 0700) == 0) {
            name = candidate;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

}  // namespace

const char* fileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISLNK(mode))
        return "a symbolic link";
    return "not a regular file";
}

SetOutput::SetOutput(std::filesystem::path folder, OutputOptions options)
    : folder_(std::move(folder)), options_(std::move(options))
{
}

SetOutput::~SetOutput()
{
    abandon();
}

std::string SetOutput::shown(const std::string& name) const
{
    return name.empty() ? folder_.string() : (folder_ / name).string();
}

void SetOutput::replaceOldSetFiles(std::function<bool(const std::string& name)> oldSetFile)
{
    oldSetFile_ = std::move(oldSetFile);
}

bool SetOutput::replaces(const std::string& entry) const
{
    return names_.count(entry) != 0 || (oldSetFile_ && oldSetFile_(entry));
}

int SetOutput::fault(OutputStep step, const std::string& name) const
{
    return options_.fault ? options_.fault(step, name) : 0;
}

std::filesystem::path SetOutput::stagingPath() const
{
    return stagingName_.empty() ? std::filesystem::path() : parent_ / stagingName_;
}

std::string SetOutput::makeParents(const std::filesystem::path& parent)
{
    std::filesystem::path path;
    for (const std::filesystem::path& part : parent) {
        path /= part;
        struct stat status;
        if (::stat(path.c_str(), &status) == 0) {
            if (S_ISDIR(status.st_mode))
                continue;
            return shown() + ": cannot create the folder: " + path.string() + " is " + fileKind(status.st_mode) +
                ", not a folder";
        }
        if (::mkdir(path.c_str(), 0777) == 0) {
            madeParents_.push_back(path);
            continue;
        }
        const int error = errno;
        if (error == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            continue;  // made meanwhile
        return shown() + ": cannot create the folder " + path.string() + ": " + errorText(error);
    }
    return {};
}

std::string SetOutput::begin()
{
    if (folder_.empty())
        return "keyframe-gen writes into a folder; an empty name is none";
    // The target as a real folder: a symbolic link to a folder stands for the
    // folder it names, which is replaced; the link stays.
    std::filesystem::path target;
    std::error_code error;
    struct stat status;
    if (::stat(folder_.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode))
            return shown() + ": " + fileKind(status.st_mode) + ", not a folder";
        target = std::filesystem::canonical(folder_, error);
        if (error)
            return shown() + ": " + error.message();
    } else {
        const int cause = errno;
        if (cause != ENOENT && cause != ENOTDIR)
            return shown() + ": " + errorText(cause);
        if (cause == ENOENT && ::lstat(folder_.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            return shown() + ": a symbolic link to nothing";
        std::filesystem::path absolute = std::filesystem::absolute(folder_, error).lexically_normal();
        if (error)
            return shown() + ": " + error.message();
        if (!absolute.has_filename())
            absolute = absolute.parent_path();
        if (std::string problem = makeParents(absolute.parent_path()); !problem.empty())
            return problem;
        target = std::filesystem::canonical(absolute.parent_path(), error) / absolute.filename();
        if (error)
            return shown() + ": " + error.message();
    }
    parent_ = target.parent_path();
    name_ = target.filename().string();
    if (name_.empty() || name_ == "." || name_ == "..")
        return shown() + ": the root folder cannot be replaced; write into a folder inside it";
    if (std::string ignored; isStagingName(name_, ignored))
        return shown() +
            ": a name of the form keyframe-gen gives its staging folders, which the next keyframe-gen "
            "beside it would take for one left by a killed run; choose another";

    parentFd_ = ::open(parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd_ < 0)
        return shown() + ": cannot open the folder it is in, " + parent_.string() + ": " + errorText(errno);
    if (::flock(parentFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return shown() + ": cannot lock the folder it is in, " + parent_.string() + ": " + errorText(errno);
        if (options_.waiting)
            options_.waiting("waiting for another keyframe-gen that is writing into " + parent_.string());
        while (::flock(parentFd_, LOCK_EX) != 0) {
            if (errno != EINTR)
                return shown() + ": cannot lock the folder it is in, " + parent_.string() + ": " + errorText(errno);
        }
    }

    // Under the lock no staging folder in the parent is a live writer's: each
    // one is left by a killed writer, whose work is finished or undone first
    // (it may even put the target back in place).
    recoverStaleStaging(parentFd_, parent_, options_);

    // Under the lock: the folder as it is now (the writer waited for may have made it).
    if (::fstatat(parentFd_, name_.c_str(), &target_, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISDIR(target_.st_mode))
            return shown() + ": " + fileKind(target_.st_mode) + ", not a folder";
        targetFd_ = ::openat(parentFd_, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (targetFd_ < 0 || ::fstat(targetFd_, &target_) != 0)
            return shown() + ": cannot open the folder: " + errorText(errno);
        struct stat parentStatus;
        if (::fstat(parentFd_, &parentStatus) != 0)
            return shown() + ": " + errorText(errno);
        if (parentStatus.st_dev != target_.st_dev)
            return shown() +
                ": a mount point: the set goes in by a rename of the folder, which cannot cross file systems; "
                "write into a folder inside it";
    } else if (errno != ENOENT) {
        return shown() + ": " + errorText(errno);
    }

    SignalsHeld held;
    int cause = fault(OutputStep::Stage, name_);
    if (cause == 0)
        cause = makeFolder(parentFd_, stagingStem(name_), stagingName_);
    if (cause != 0)
        return shown() + ": cannot make a staging folder beside it in " + parent_.string() + ": " + errorText(cause);
    stagingFd_ = ::openat(parentFd_, stagingName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (stagingFd_ < 0) {
        cause = errno;
        ::unlinkat(parentFd_, stagingName_.c_str(), AT_REMOVEDIR);
        stagingName_.clear();
        return shown() + ": cannot open its staging folder: " + errorText(cause);
    }
    cleanup_.watch(parentFd_, stagingName_, stagingFd_);
    return {};
}

std::string SetOutput::checkReplaceable(const std::string& name) const
{
    struct stat status;
    if (targetFd_ < 0 || ::fstatat(targetFd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
        return {};
    return shown(name) + ": " + fileKind(status.st_mode) +
        ", not a file: a set's files replace only files and symbolic links; the set is not written";
}

std::string SetOutput::add(const std::string& name, std::span<const std::byte> bytes)
{
    if (stagingFd_ < 0 || committed_)
        return shown(name) + ": not written: the set is not open for writing";
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return shown(name) + ": not a plain file name";
    if (names_.count(name))
        return shown(name) + ": written twice";
    if (std::string problem = checkReplaceable(name); !problem.empty())
        return problem;
    int cause = fault(OutputStep::Write, name);
    if (cause == 0) {
        const int fd = ::openat(stagingFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            cause = errno;
        } else {
            names_.insert(name);
            cause = writeAll(fd, bytes);
            // Writing back starts now, while the next file is made; commit() waits for it.
            if (cause == 0)
                ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            if (::close(fd) != 0 && cause == 0)
                cause = errno;
        }
    }
    if (cause != 0)
        return shown(name) + ": cannot write the file: " + errorText(cause);
    return {};
}

std::string SetOutput::syncFiles()
{
    for (const std::string& name : names_) {
        const int fd = ::openat(stagingFd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        int cause = fd < 0 ? errno : ::fsync(fd) == 0 ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
        if (cause != 0)
            return shown(name) + ": cannot write the file: " + errorText(cause) + "; the set is not written";
    }
    return {};
}

std::string SetOutput::commitNew()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(stagingFd_, 0777 & ~mask) != 0 || ::fsync(stagingFd_) != 0)
        return shown() + ": cannot ready the new folder: " + errorText(errno);
    int cause = fault(OutputStep::Exchange, name_);
    if (cause == 0 && ::renameat2(parentFd_, stagingName_.c_str(), parentFd_, name_.c_str(), RENAME_NOREPLACE) != 0)
        cause = errno;
    if (cause == EINVAL || cause == ENOSYS) {
        // No RENAME_NOREPLACE here: the lock keeps other keyframe-gens out; look first.
        struct stat status;
        if (::fstatat(parentFd_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            cause = EEXIST;
        else
            cause = ::renameat(parentFd_, stagingName_.c_str(), parentFd_, name_.c_str()) == 0 ? 0 : errno;
    }
    if (cause == EEXIST || cause == ENOTEMPTY)
        return shown() + ": made by another program meanwhile; the set is not written";
    if (cause != 0)
        return shown() + ": cannot put the new folder in place: " + errorText(cause);
    committed_ = true;
    madeParents_.clear();
    ::fsync(parentFd_);
    return {};
}

void SetOutput::dropJournal()
{
    if (!journalName_.empty())
        ::unlinkat(parentFd_, journalName_.c_str(), 0);
    journalName_.clear();
}

// The old folder's other files into the new one as hard links: they stay in
// the old one too until the swap. Folders stay where they are.
std::string SetOutput::linkOtherFiles()
{
    std::vector<std::string> entries;
    if (int cause = listFolder(targetFd_, entries); cause != 0)
        return shown() + ": cannot read the folder: " + errorText(cause);
    for (const std::string& entry : entries) {
        struct stat status;
        if (replaces(entry) || ::fstatat(targetFd_, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISDIR(status.st_mode))
            continue;
        int cause = fault(OutputStep::Link, entry);
        if (cause == 0 && ::linkat(targetFd_, entry.c_str(), stagingFd_, entry.c_str(), 0) != 0)
            cause = errno;
        // A file that may not be linked (not ours under protected_hardlinks,
        // too many links) or is gone meanwhile is moved over right after the swap instead.
        if (cause != 0 && cause != EPERM && cause != EMLINK && cause != ENOENT)
            return shown(entry) + ": cannot keep it in the new folder: " + errorText(cause) +
                "; the set is not written";
    }
    return {};
}

std::string SetOutput::commitOver()
{
    struct stat now;
    if (::fstatat(parentFd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, target_))
        return shown() + ": replaced by another program meanwhile; the set is not written";
    for (const std::string& name : names_) {
        if (std::string problem = checkReplaceable(name); !problem.empty())
            return problem;
    }

    // The journal first: from here on a kill leaves what the next writer can
    // tell apart, the set that never went in from the old folder.
    struct stat staging;
    if (::fstat(stagingFd_, &staging) != 0)
        return shown() + ": cannot ready the new folder: " + errorText(errno) + "; the set is not written";
    // The journal names the old set's other files too, so that a later run that
    // finishes this one removes them as this one would.
    std::vector<std::string> setFiles(names_.begin(), names_.end());
    if (oldSetFile_) {
        std::vector<std::string> entries;
        if (int listing = listFolder(targetFd_, entries); listing != 0)
            return shown() + ": cannot read the folder: " + errorText(listing) + "; the set is not written";
        for (const std::string& entry : entries)
            if (!names_.count(entry) && oldSetFile_(entry))
                setFiles.push_back(entry);
    }
    const StagingJournal journal {name_, staging.st_dev, staging.st_ino, target_.st_ino, setFiles};
    int cause = fault(OutputStep::Journal, name_);
    if (cause == 0)
        cause = writeJournal(parentFd_, journalName(stagingName_), journal);
    if (cause != 0)
        return shown() + ": cannot write the journal beside it in " + parent_.string() + ": " + errorText(cause) +
            "; the set is not written";
    journalName_ = journalName(stagingName_);

    if (std::string problem = linkOtherFiles(); !problem.empty()) {
        dropJournal();
        return problem;
    }
    const bool otherOwner = staging.st_uid != target_.st_uid || staging.st_gid != target_.st_gid;
    if (otherOwner && ::fchown(stagingFd_, target_.st_uid, target_.st_gid) != 0) {
        // Only root may give the folder the old one's owner; anyone else's stays theirs.
    }
    if (::fchmod(stagingFd_, target_.st_mode & 07777) != 0 || ::fsync(stagingFd_) != 0) {
        cause = errno;
        dropJournal();
        return shown() + ": cannot ready the new folder: " + errorText(cause) + "; the set is not written";
    }

    std::string oldName;
    cause = fault(OutputStep::Exchange, name_);
    if (cause == 0 && ::renameat2(parentFd_, stagingName_.c_str(), parentFd_, name_.c_str(), RENAME_EXCHANGE) != 0)
        cause = errno;
    if (cause == 0) {
        oldName = stagingName_;
    } else if (cause == EINVAL || cause == ENOSYS) {
        // No swap on this file system: the old folder aside, the new one in.
        std::string aside;
        cause = makeFolder(parentFd_, asideStem(name_), aside);
        if (cause != 0) {
            dropJournal();
            return shown() + ": cannot make a folder to move the old one aside: " + errorText(cause) +
                "; the set is not written";
        }
        cause = fault(OutputStep::MoveAside, name_);
        if (cause == 0 && ::renameat(parentFd_, name_.c_str(), parentFd_, aside.c_str()) != 0)
            cause = errno;
        if (cause != 0) {
            ::unlinkat(parentFd_, aside.c_str(), AT_REMOVEDIR);
            dropJournal();
            return shown() + ": cannot move the old folder aside: " + errorText(cause) + "; the set is not written";
        }
        cause = fault(OutputStep::MoveIn, name_);
        if (cause == 0 && ::renameat(parentFd_, stagingName_.c_str(), parentFd_, name_.c_str()) != 0)
            cause = errno;
        if (cause != 0) {
            if (::renameat(parentFd_, aside.c_str(), parentFd_, name_.c_str()) != 0) {
                // The journal stays: the next writer here puts the old folder back.
                const int back = errno;
                journalName_.clear();
                return shown() + ": cannot put the new folder in place (" + errorText(cause) +
                    ") nor the old one back (" + errorText(back) + "): the old folder is " +
                    (parent_ / aside).string() + "; the next keyframe-gen writing beside it puts it back";
            }
            dropJournal();
            return shown() + ": cannot put the new folder in place: " + errorText(cause) + "; the set is not written";
        }
        oldName = aside;
    } else {
        dropJournal();
        return shown() + ": cannot swap the new folder in: " + errorText(cause) + "; the set is not written";
    }
    committed_ = true;
    madeParents_.clear();
    return settleOldFolder(oldName);
}

// After the swap the old folder, now under `oldName`: its folders, what could
// not be linked and what was made in it meanwhile go into the new folder, the
// rest (the old set, the files linked before) goes; then the folder goes, and
// the journal with it. What is left, the next writer here settles.
std::string SetOutput::settleOldFolder(const std::string& oldName)
{
    std::vector<std::string> entries, left;
    listFolder(targetFd_, entries);
    for (const std::string& entry : entries) {
        Settled settled;
        settled.error = fault(OutputStep::Settle, entry);
        if (settled.error == 0)
            settled = settleEntry(targetFd_, stagingFd_, entry, replaces(entry));
        if (settled.error != 0)
            left.push_back(entry);
        else if (settled.kind == Settled::KeptAs && options_.recovered)
            options_.recovered(shown(entry) +
                " was made in the old folder while the set went in, and its name was "
                "taken in the new one: it is " +
                shown(settled.keptAs));
    }
    int removeCause = left.empty() ? fault(OutputStep::Finish, oldName) : 0;
    if (left.empty() && removeCause == 0 && ::unlinkat(parentFd_, oldName.c_str(), AT_REMOVEDIR) != 0)
        removeCause = errno;
    const bool removed = left.empty() && removeCause == 0;
    if (removed) {
        // Without its old folder the journal says nothing more; a kill before
        // it goes leaves it alone, which the next writer removes.
        if (fault(OutputStep::Finish, journalName_) == 0)
            dropJournal();
    }
    ::fsync(parentFd_);
    if (removed)
        return {};
    std::string problem = shown() + ": the set is in place, but the old folder " + (parent_ / oldName).string();
    if (left.empty())
        return problem + " could not be removed: " + errorText(removeCause);
    problem += " still holds";
    for (const std::string& entry : left)
        problem += " " + entry;
    return problem + ": the next keyframe-gen writing beside it moves them in (or move them by hand)";
}

std::string SetOutput::commit()
{
    if (stagingFd_ < 0 || committed_)
        return shown() + ": not written: the set is not open for writing";
    // On disk first (a signal may still end the program meanwhile), then the swap, whole.
    std::string problem = syncFiles();
    if (!problem.empty())
        return problem;
    {
        SignalsHeld held;
        problem = targetFd_ < 0 ? commitNew() : commitOver();
        if (committed_)
            release();
    }
    return problem;
}

void SetOutput::release()
{
    cleanup_.forget();
    for (int* fd : {&stagingFd_, &targetFd_, &parentFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    stagingName_.clear();
    journalName_.clear();
}

void SetOutput::abandon()
{
    if (committed_)
        return;
    SignalsHeld held;
    if (stagingFd_ >= 0) {
        std::vector<std::string> entries;
        listFolder(stagingFd_, entries);
        for (const std::string& entry : entries)
            ::unlinkat(stagingFd_, entry.c_str(), 0);  // a folder stays, and so does the staging folder then
        ::unlinkat(parentFd_, stagingName_.c_str(), AT_REMOVEDIR);
    }
    dropJournal();
    release();
    names_.clear();
    for (auto made = madeParents_.rbegin(); made != madeParents_.rend(); ++made)
        ::rmdir(made->c_str());
    madeParents_.clear();
}

}  // namespace keyframes

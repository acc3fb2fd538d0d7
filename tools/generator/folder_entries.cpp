#include "generator/folder_entries.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#include <linux/fs.h>
#endif

namespace keyframes {

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept
{
    if (this != &other) {
        reset(other.fd_);
        other.fd_ = -1;
    }
    return *this;
}

void OwnedFd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

int listFolder(int folderFd, std::vector<std::string>& names)
{
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int renameWithoutReplacing(int fromFd, const std::string& from, int toFd, const std::string& to)
{
    if (::renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat status;
    if (::fstatat(toFd, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
}

Settled settleEntry(int fromFd, int intoFd, const std::string& name, bool replaced)
{
    Settled settled;
    struct stat old;
    if (::fstatat(fromFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        settled.error = errno == ENOENT ? 0 : errno;
        return settled;
    }
    struct stat now;
    const bool linked = ::fstatat(intoFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(old, now);
    if ((replaced && !S_ISDIR(old.st_mode)) || linked) {
        if (::unlinkat(fromFd, name.c_str(), 0) != 0 && errno != ENOENT)
            settled.error = errno;
        return settled;
    }
    int cause = renameWithoutReplacing(fromFd, name, intoFd, name);
    if (cause == 0) {
        settled.kind = Settled::Moved;
        return settled;
    }
    for (int copy = 1; cause == EEXIST && copy < 100; ++copy) {
        std::string other = name + ".keyframe-gen-recovered";
        if (copy > 1)
            other += "-" + std::to_string(copy);
        cause = renameWithoutReplacing(fromFd, name, intoFd, other);
        if (cause == 0) {
            settled.kind = Settled::KeptAs;
            settled.keptAs = other;
            return settled;
        }
    }
    settled.error = cause;
    return settled;
}

}  // namespace keyframes

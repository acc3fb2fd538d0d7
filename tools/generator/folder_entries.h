// The few folder operations that a set's write and its recovery share: an open
// folder's names, one entry of an old folder brought into a new one without
// replacing anything there, a descriptor closed at the end of its scope.
#pragma once

#include <string>
#include <sys/stat.h>
#include <vector>

namespace keyframes {

// An open file descriptor, closed when it goes.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) { }
    ~OwnedFd() { reset(); }
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// The names in an open folder (not "." and ".."), read through a description
// of its own. 0 on success, else the errno.
int listFolder(int folderFd, std::vector<std::string>& names);

bool sameFile(const struct stat& a, const struct stat& b);

// renameat2(RENAME_NOREPLACE), or where the file system lacks it a look and a
// rename (the parent's lock keeps other keyframe-gens out meanwhile). EEXIST
// when `to` is there.
int renameWithoutReplacing(int fromFd, const std::string& from, int toFd, const std::string& to);

// What became of one entry of an old folder (settleEntry).
struct Settled {
    enum Kind {
        Gone,    // removed (the set's new file or the same file is in the new folder), or not there
        Moved,   // into the new folder under its name
        KeptAs,  // into the new folder under `keptAs`: its name was taken there
    } kind = Gone;
    std::string keptAs;
    int error = 0;  // nonzero: it is still in the old folder
};

// Brings entry `name` of the old folder `fromFd` into the new one `intoFd`,
// after the swap or when a later run finishes a killed one's: removed when
// `replaced` (one of the set's files, which the new set has anew; a folder is
// never taken for one) or when the new folder has the same file under that
// name (a hard link made before the swap); else moved, never over an entry of
// the new folder: when the name is taken there it goes in as
// NAME.keyframe-gen-recovered (or -recovered-2, ...), since which of the two
// the user wants cannot be known. Each outcome is one rename or unlink, so a
// kill in between leaves the entry whole in one of the two folders.
Settled settleEntry(int fromFd, int intoFd, const std::string& name, bool replaced);

}  // namespace keyframes

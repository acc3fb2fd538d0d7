// Reading a file that a stranger's file names, beneath one folder: the
// buffers and images of a glTF file (beneath the glTF file's folder), the
// textures that a key-frame set names (beneath the set's folder).
//
// The folder is opened once, and every name is opened relative to that open
// folder, never again by its whole path, so that nothing swapped in between a
// look and the read can lead elsewhere:
// - the name is taken as it is, a relative path whose parts '/' separates
//   (on Windows '\' too); an empty name, a NUL byte, an absolute path (on
//   Windows a drive) and ".." parts that lead above the folder are refused
//   before anything is opened ("a/../b" is "b");
// - on Linux, no symbolic link is followed, not even one that stays inside
//   the folder: openat2(RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS) where the kernel
//   has it, else one part at a time with O_NOFOLLOW;
// - on Windows, links are followed, and the opened file's final path
//   (GetFinalPathNameByHandleW) must lie inside the folder's;
// - what was opened is then checked on its descriptor as readRegularFile
//   checks (file_bytes.h): a regular file, within the caller's cap. The open
//   never blocks: a FIFO is refused, not waited on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace xfile {

// Why a name was not read.
enum class BeneathRefusal {
    None,
    NotRelative,   // empty, a NUL byte, an absolute path, a drive
    LeadsOut,      // ".." above the folder, or (Windows) a link whose end lies outside
    SymbolicLink,  // the name, or a folder on its way, is a symbolic link (Linux)
    Missing,       // no such file, or a part on its way is no folder
    Folder,        // the name is a folder
    NotRegular,    // a device, a FIFO, a socket
    TooLarge,      // above the caller's cap
    Unreadable,    // the system refused to open or read it, or the folder cannot be opened
};

struct BeneathResult {
    BeneathRefusal refusal = BeneathRefusal::None;
    // What is wrong, as readRegularFile says it, to follow the file's name:
    // "a symbolic link, which is not followed", "not a regular file (a folder)",
    // "larger than 64 MiB", "cannot open: Permission denied", ...
    std::string text;
    bool ok() const { return refusal == BeneathRefusal::None; }
};

// How a name is opened on Linux. Tests choose PartByPart to run the way that
// kernels without openat2 take.
enum class BeneathWay { Openat2WhereThereIs, PartByPart };

// A folder held open, beneath which names are read.
class OpenFolder {
public:
    // Links in `folder`'s own path are followed (the folder is the caller's
    // choice, not a stranger's); "" is the working folder.
    explicit OpenFolder(const std::filesystem::path& folder, BeneathWay way = BeneathWay::Openat2WhereThereIs);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // Empty when the folder is open, else why not ("cannot open: No such file or directory").
    const std::string& problem() const { return problem_; }

    // Opens the name and checks what it is, reading nothing.
    BeneathResult look(std::string_view name, std::uintmax_t maxBytes) const;
    // Reads the whole of the file that `name` names into `bytes` (empty when refused).
    BeneathResult read(std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>& bytes) const;

private:
    BeneathResult open(std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>* bytes) const;

    std::filesystem::path given_;
    BeneathWay way_;
    std::string problem_;
#ifdef _WIN32
    void* handle_ = nullptr;  // HANDLE of the folder, held open so that it cannot be renamed
    std::wstring finalPath_;  // its final path, ending in a separator
#else
    int fd_ = -1;
#endif
};

// One read beneath `folder`, opened for it alone.
BeneathResult readFileBeneath(
    const std::filesystem::path& folder, std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>& bytes);

}  // namespace xfile

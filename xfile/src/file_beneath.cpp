#include <xfile/file_beneath.h>

#include "open_file_read.h"

#include <xfile/xfile.h>

#include <atomic>
#include <cerrno>
#include <new>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif
#endif

namespace xfile {
namespace {

BeneathResult refused(BeneathRefusal refusal, std::string text)
{
    return {refusal, std::move(text)};
}

bool separator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// The parts of `name` that lead from the folder to the file, ".." and "."
// taken away; refused when the name is not a relative path inside the folder.
// With no link followed, "a/.." is the folder itself, whatever "a" is.
BeneathResult partsOf(std::string_view name, std::vector<std::string>& parts)
{
    if (name.empty())
        return refused(BeneathRefusal::NotRelative, "an empty name");
    if (name.find('\0') != std::string_view::npos)
        return refused(BeneathRefusal::NotRelative, "a name that holds a NUL byte");
    if (separator(name.front()))
        return refused(BeneathRefusal::NotRelative, "an absolute path");
#ifdef _WIN32
    const char first = name.front();
    if (name.size() >= 2 && name[1] == ':' && ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return refused(BeneathRefusal::NotRelative, "a name with a drive");
#endif
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = start;
        while (end < name.size() && !separator(name[end]))
            ++end;
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return refused(BeneathRefusal::LeadsOut, "a name that leads out of its folder (\"..\")");
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return {};
}

// The parts of `name` as partsOf gives them, refused also when the folder
// could not be opened (`folderProblem`) or the name is the folder itself.
BeneathResult openableParts(std::string_view name, const std::string& folderProblem, std::vector<std::string>& parts)
{
    if (BeneathResult named = partsOf(name, parts); !named.ok())
        return named;
    if (!folderProblem.empty())
        return refused(BeneathRefusal::Unreadable, "in a folder that " + folderProblem);
    if (parts.empty())
        return refused(BeneathRefusal::Folder, "not a regular file (a folder)");
    return {};
}

#ifndef _WIN32

std::string joined(const std::vector<std::string>& parts, std::size_t count, char with)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += (i ? std::string(1, with) : std::string()) + parts[i];
    return out;
}

BeneathResult symbolicLink(const std::vector<std::string>& parts, std::size_t at)
{
    if (at + 1 == parts.size())
        return refused(BeneathRefusal::SymbolicLink, "a symbolic link, which is not followed");
    return refused(BeneathRefusal::SymbolicLink,
        "a path through the symbolic link " + xfile::quoted(joined(parts, at + 1, '/')) + ", which is not followed");
}

// What an open of part `at` (in the folder `dir`) that failed with `code` says.
BeneathResult openFailure(int dir, const std::vector<std::string>& parts, std::size_t at, int code)
{
    struct stat status { };
    const bool looked = ::fstatat(dir, parts[at].c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (code == ELOOP || (looked && S_ISLNK(status.st_mode)))
        return symbolicLink(parts, at);
    if (code == ENOENT || code == ENOTDIR)
        return refused(BeneathRefusal::Missing, detail::errnoText("cannot open", ENOENT));
    if (code == ENXIO)  // a socket
        return refused(BeneathRefusal::NotRegular, "not a regular file");
    return refused(BeneathRefusal::Unreadable, detail::errnoText("cannot open", code));
}

// The flags of the file's own open: O_NONBLOCK, so that a FIFO with no writer
// is not waited for (the check on the descriptor then refuses it).
constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;

// One part at a time: each folder on the way opened from the last one
// without following a link, then the file.
BeneathResult openPartByPart(int folder, const std::vector<std::string>& parts, detail::FileDescriptor& file)
{
    detail::FileDescriptor held;
    int dir = folder;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (next < 0)
            return openFailure(dir, parts, i, errno);
        held = detail::FileDescriptor(next);
        dir = next;
    }
    const int fd = ::openat(dir, parts.back().c_str(), kFileFlags);
    if (fd < 0)
        return openFailure(dir, parts, parts.size() - 1, errno);
    file = detail::FileDescriptor(fd);
    return {};
}

#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
// Cleared when the kernel has no openat2 or a filter refuses it: the other
// way is taken from then on.
std::atomic<bool> haveOpenat2 {true};
#endif

// The whole name in one call, where the kernel has openat2; false when it
// could not say (no openat2, a filter that refuses it, or a refusal whose
// reason the part-by-part way tells better).
bool openWithOpenat2([[maybe_unused]] int folder, [[maybe_unused]] const std::vector<std::string>& parts,
    [[maybe_unused]] detail::FileDescriptor& file, [[maybe_unused]] BeneathResult& result)
{
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
    if (!haveOpenat2.load(std::memory_order_relaxed))
        return false;
    open_how how {};
    how.flags = static_cast<std::uint64_t>(kFileFlags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const std::string path = joined(parts, parts.size(), '/');
    for (;;) {
        const long fd = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
        if (fd >= 0) {
            file = detail::FileDescriptor(static_cast<int>(fd));
            return true;
        }
        const int code = errno;
        if (code == EINTR || code == EAGAIN)
            continue;
        if (code == ENOSYS || code == EPERM || code == EINVAL || code == E2BIG) {
            // EPERM: a seccomp filter that knows no openat2; EINVAL, E2BIG: a kernel that knows fewer flags.
            haveOpenat2.store(false, std::memory_order_relaxed);
            return false;
        }
        if (code == ENOENT) {
            result = refused(BeneathRefusal::Missing, detail::errnoText("cannot open", code));
            return true;
        }
        if (code == ELOOP || code == EXDEV || code == ENOTDIR || code == ENXIO)
            return false;  // the parts, one by one, say which link or which part
        result = refused(BeneathRefusal::Unreadable, detail::errnoText("cannot open", code));
        return true;
    }
#else
    return false;
#endif
}

#endif

}  // namespace

#ifdef _WIN32

namespace {

// The final path of an open handle, "\\?\C:\..." form; empty when the system cannot say.
std::wstring finalPathOf(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

}  // namespace

OpenFolder::OpenFolder(const std::filesystem::path& folder, BeneathWay way) : given_(folder), way_(way)
{
    const std::filesystem::path open = folder.empty() ? std::filesystem::path(".") : folder;
    // Without FILE_SHARE_DELETE: the folder cannot be renamed or removed while it is held.
    HANDLE handle = CreateFileW(open.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        problem_ = "cannot open: " + detail::systemMessage(GetLastError());
        return;
    }
    handle_ = handle;
    finalPath_ = finalPathOf(handle);
    if (finalPath_.empty()) {
        problem_ = "cannot open: " + detail::systemMessage(GetLastError());
        return;
    }
    if (finalPath_.back() != L'\\')
        finalPath_ += L'\\';
}

OpenFolder::~OpenFolder()
{
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
}

BeneathResult OpenFolder::open(std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>* bytes) const
{
    std::vector<std::string> parts;
    if (BeneathResult named = openableParts(name, problem_, parts); !named.ok())
        return named;
    std::filesystem::path path = given_.empty() ? std::filesystem::path(".") : given_;
    for (const std::string& part : parts)
        path /= std::filesystem::path(part);
    detail::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return refused(BeneathRefusal::Missing, "cannot open: " + detail::systemMessage(code));
        if (code == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path))
            return refused(BeneathRefusal::Folder, "not a regular file (a folder)");
        return refused(BeneathRefusal::Unreadable, "cannot open: " + detail::systemMessage(code));
    }
    // Where the open ended, links and junctions followed, must lie inside the folder.
    if (GetFileType(file.get()) == FILE_TYPE_DISK) {
        const std::wstring at = finalPathOf(file.get());
        if (at.size() <= finalPath_.size() || at.compare(0, finalPath_.size(), finalPath_) != 0)
            return refused(BeneathRefusal::LeadsOut, "a link that leads out of its folder");
    }
    return detail::readOpenFile(file.get(), maxBytes, bytes);
}

#else

OpenFolder::OpenFolder(const std::filesystem::path& folder, BeneathWay way) : given_(folder), way_(way)
{
    const std::filesystem::path open = folder.empty() ? std::filesystem::path(".") : folder;
    fd_ = ::open(open.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        problem_ = detail::errnoText("cannot open", errno);
}

OpenFolder::~OpenFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

BeneathResult OpenFolder::open(std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>* bytes) const
{
    std::vector<std::string> parts;
    if (BeneathResult named = openableParts(name, problem_, parts); !named.ok())
        return named;
    detail::FileDescriptor file;
    BeneathResult opened;
    if (way_ == BeneathWay::PartByPart || !openWithOpenat2(fd_, parts, file, opened))
        opened = openPartByPart(fd_, parts, file);
    if (!opened.ok())
        return opened;
    return detail::readOpenFile(file.get(), maxBytes, bytes);
}

#endif

BeneathResult OpenFolder::look(std::string_view name, std::uintmax_t maxBytes) const
{
    try {
        return open(name, maxBytes, nullptr);
    } catch (const std::bad_alloc&) {
        return refused(BeneathRefusal::Unreadable, "out of memory");
    }
}

BeneathResult OpenFolder::read(std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>& bytes) const
{
    bytes.clear();
    BeneathResult result;
    try {
        result = open(name, maxBytes, &bytes);
    } catch (const std::bad_alloc&) {
        result = refused(BeneathRefusal::Unreadable, "out of memory");
    }
    if (!result.ok())
        std::vector<std::byte>().swap(bytes);
    return result;
}

BeneathResult readFileBeneath(
    const std::filesystem::path& folder, std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>& bytes)
{
    return OpenFolder(folder).read(name, maxBytes, bytes);
}

}  // namespace xfile

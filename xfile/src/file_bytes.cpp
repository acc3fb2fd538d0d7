#include <xfile/file_bytes.h>

#include "huge_pages.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xfile {
namespace {

constexpr std::size_t kChunkBytes = std::size_t {1} << 20;

#ifdef _WIN32

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) { }
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

std::string systemMessage(DWORD code)
{
    char text[256] = {};
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

std::string readAll(const std::filesystem::path& path, std::uintmax_t maxBytes, std::vector<std::byte>& bytes)
{
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS; a pipe or
    // a device opens but is not a disk file.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path)
            ? "not a regular file (a folder)"
            : "cannot open: " + systemMessage(code);
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return "not a regular file";
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size))
        return "cannot read: " + systemMessage(GetLastError());
    if (static_cast<std::uintmax_t>(size.QuadPart) > maxBytes)
        return "larger than " + sizeText(maxBytes);
    // Room for the size the file gave and the read that finds its end: a file
    // of that size is read without moving its bytes.
    bytes.reserve(static_cast<std::size_t>(size.QuadPart) + kChunkBytes);
    for (;;) {
        const std::size_t have = bytes.size();
        bytes.resize(have + kChunkBytes);
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + have, static_cast<DWORD>(kChunkBytes), &got, nullptr))
            return "cannot read: " + systemMessage(GetLastError());
        bytes.resize(have + got);
        if (got == 0)
            return {};
        if (bytes.size() > maxBytes)
            return "larger than " + sizeText(maxBytes);
    }
}

#else

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) { }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string errnoText(const char* what, int code)
{
    return std::string(what) + ": " + std::strerror(code);
}

std::string readAll(const std::filesystem::path& path, std::uintmax_t maxBytes, std::vector<std::byte>& bytes)
{
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of
    // waiting for one; the type check below then refuses it.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return errnoText("cannot open", errno);
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        return errnoText("cannot open", errno);
    if (S_ISDIR(status.st_mode))
        return "not a regular file (a folder)";
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return "larger than " + sizeText(maxBytes);
    // Read to the end rather than trusting st_size: files of /proc say 0.
    const std::size_t expected = static_cast<std::size_t>(status.st_size);
    detail::reserveLarge(bytes, expected);
    // Past the size fstat gave (a file that grows, or says 0), reads go through
    // a chunk, so that the end of a file of the size it said moves nothing. The
    // chunk is made at the first such read and never filled in advance: the
    // read that finds the end touches none of its pages.
    std::unique_ptr<std::byte[]> chunk;
    for (;;) {
        const std::size_t have = bytes.size();
        const bool within = have < expected;
        const std::size_t want = within ? expected - have : kChunkBytes;
        if (within)
            bytes.resize(have + want);
        else if (!chunk)
            chunk.reset(new std::byte[kChunkBytes]);
        std::byte* into = within ? bytes.data() + have : chunk.get();
        const ssize_t got = ::read(file.get(), into, want);
        if (got < 0) {
            bytes.resize(have);
            if (errno == EINTR)
                continue;
            return errnoText("cannot read", errno);
        }
        if (within)
            bytes.resize(have + static_cast<std::size_t>(got));
        else
            bytes.insert(bytes.end(), chunk.get(), chunk.get() + got);
        if (got == 0)
            return {};
        if (bytes.size() > maxBytes)
            return "larger than " + sizeText(maxBytes);
    }
}

#endif

}  // namespace

std::string sizeText(std::uintmax_t bytes)
{
    if (bytes >= (std::uintmax_t {1} << 30) && bytes % (std::uintmax_t {1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (std::uintmax_t {1} << 20) && bytes % (std::uintmax_t {1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (std::uintmax_t {1} << 10) && bytes % (std::uintmax_t {1} << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::vector<std::byte>& bytes)
{
    bytes.clear();
    std::string problem;
    try {
        problem = readAll(path, maxBytes, bytes);
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
    }
    if (!problem.empty())
        std::vector<std::byte>().swap(bytes);
    return problem;
}

}  // namespace xfile

#include "open_file_read.h"

#include "huge_pages.h"

#include <xfile/file_bytes.h>

#include <cerrno>
#include <cstring>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xfile::detail {
namespace {

constexpr std::size_t kChunkBytes = std::size_t {1} << 20;

BeneathResult refused(BeneathRefusal refusal, std::string text)
{
    return {refusal, std::move(text)};
}

}  // namespace

#ifdef _WIN32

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

BeneathResult readOpenFile(HANDLE file, std::uintmax_t maxBytes, std::vector<std::byte>* bytes)
{
    // A pipe or a device opens but is not a disk file.
    if (GetFileType(file) != FILE_TYPE_DISK)
        return refused(BeneathRefusal::NotRegular, "not a regular file");
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(file, &information) &&
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return refused(BeneathRefusal::Folder, "not a regular file (a folder)");
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return refused(BeneathRefusal::Unreadable, "cannot read: " + systemMessage(GetLastError()));
    if (static_cast<std::uintmax_t>(size.QuadPart) > maxBytes)
        return refused(BeneathRefusal::TooLarge, "larger than " + sizeText(maxBytes));
    if (!bytes)
        return {};
    // Room for the size the file gave and the read that finds its end: a file
    // of that size is read without moving its bytes.
    bytes->reserve(static_cast<std::size_t>(size.QuadPart) + kChunkBytes);
    for (;;) {
        const std::size_t have = bytes->size();
        bytes->resize(have + kChunkBytes);
        DWORD got = 0;
        if (!ReadFile(file, bytes->data() + have, static_cast<DWORD>(kChunkBytes), &got, nullptr))
            return refused(BeneathRefusal::Unreadable, "cannot read: " + systemMessage(GetLastError()));
        bytes->resize(have + got);
        if (got == 0)
            return {};
        if (bytes->size() > maxBytes)
            return refused(BeneathRefusal::TooLarge, "larger than " + sizeText(maxBytes));
    }
}

#else

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

std::string errnoText(const char* what, int code)
{
    return std::string(what) + ": " + std::strerror(code);
}

BeneathResult readOpenFile(int fd, std::uintmax_t maxBytes, std::vector<std::byte>* bytes)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        return refused(BeneathRefusal::Unreadable, errnoText("cannot open", errno));
    if (S_ISDIR(status.st_mode))
        return refused(BeneathRefusal::Folder, "not a regular file (a folder)");
    if (!S_ISREG(status.st_mode))
        return refused(BeneathRefusal::NotRegular, "not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return refused(BeneathRefusal::TooLarge, "larger than " + sizeText(maxBytes));
    if (!bytes)
        return {};
    // Read to the end rather than trusting st_size: files of /proc say 0.
    const std::size_t expected = static_cast<std::size_t>(status.st_size);
    reserveFilled(*bytes, expected);
    // Past the size fstat gave (a file that grows, or says 0), reads go through
    // a chunk, so that the end of a file of the size it said moves nothing. The
    // chunk is made at the first such read and never filled in advance: the
    // read that finds the end touches none of its pages.
    std::unique_ptr<std::byte[]> chunk;
    for (;;) {
        const std::size_t have = bytes->size();
        const bool within = have < expected;
        const std::size_t want = within ? expected - have : kChunkBytes;
        if (within)
            bytes->resize(have + want);
        else if (!chunk)
            chunk.reset(new std::byte[kChunkBytes]);
        std::byte* into = within ? bytes->data() + have : chunk.get();
        const ssize_t got = ::read(fd, into, want);
        if (got < 0) {
            bytes->resize(have);
            if (errno == EINTR)
                continue;
            return refused(BeneathRefusal::Unreadable, errnoText("cannot read", errno));
        }
        if (within)
            bytes->resize(have + static_cast<std::size_t>(got));
        else
            bytes->insert(bytes->end(), chunk.get(), chunk.get() + got);
        if (got == 0)
            return {};
        if (bytes->size() > maxBytes)
            return refused(BeneathRefusal::TooLarge, "larger than " + sizeText(maxBytes));
    }
}

#endif

}  // namespace xfile::detail

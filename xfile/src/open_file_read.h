// What readRegularFile and the reads beneath a folder share: a file already
// open, checked on its descriptor (a regular file within the cap) and read to
// its end; and the owners of the system's descriptors.
#pragma once

#include <xfile/file_beneath.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace xfile::detail {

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

std::string systemMessage(DWORD code);

// With `bytes` null, only the checks.
BeneathResult readOpenFile(HANDLE file, std::uintmax_t maxBytes, std::vector<std::byte>* bytes);

#else

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) { }
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string errnoText(const char* what, int code);

// With `bytes` null, only the checks.
BeneathResult readOpenFile(int fd, std::uintmax_t maxBytes, std::vector<std::byte>* bytes);

#endif

}  // namespace xfile::detail

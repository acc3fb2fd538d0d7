#include <xfile/file_bytes.h>

#include "open_file_read.h"

#include <cerrno>
#include <new>

#ifndef _WIN32
#include <fcntl.h>
#endif

namespace xfile {
namespace {

std::string readAll(const std::filesystem::path& path, std::uintmax_t maxBytes, std::vector<std::byte>& bytes)
{
#ifdef _WIN32
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS.
    detail::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path)
            ? "not a regular file (a folder)"
            : "cannot open: " + detail::systemMessage(code);
    }
    return detail::readOpenFile(file.get(), maxBytes, &bytes).text;
#else
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of
    // waiting for one; the type check then refuses it.
    detail::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return detail::errnoText("cannot open", errno);
    return detail::readOpenFile(file.get(), maxBytes, &bytes).text;
#endif
}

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

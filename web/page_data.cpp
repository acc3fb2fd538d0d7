#include "page_data.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace web {
namespace {

namespace fs = std::filesystem;

constexpr const char* kData = "data";

std::string systemReason(int code)
{
    return std::strerror(code);
}

// A folder beside `page / kData` that no one else has: "PAGE/.data.web_pack_gull-XXXXXX".
fs::path uniqueFolder(const fs::path& page, const char* kind)
{
    std::string pattern = (page / (std::string(".") + kData + "." + kind + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error(pattern + ": cannot be made: " + systemReason(errno));
    return fs::path(name.data());
}

// What is at `path` without following a link: 0 when nothing is.
mode_t kindAt(const fs::path& path)
{
    struct stat status { };
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return 0;
        throw std::runtime_error(path.string() + ": cannot be looked at: " + systemReason(errno));
    }
    return status.st_mode;
}

}  // namespace

PageData::PageData(const fs::path& page) : page_(page.empty() ? fs::path(".") : page)
{
    std::error_code error;
    fs::create_directories(page_, error);
    if (error)
        throw std::runtime_error(page_.string() + ": cannot be made: " + error.message());
    const mode_t data = kindAt(page_ / kData);
    if (data != 0 && !S_ISDIR(data))
        throw std::runtime_error((page_ / kData).string() + ": is there but is not a folder; not replaced");
    staging_ = uniqueFolder(page_, "web_pack_gull");
    // mkdtemp makes it 0700: the data is for a web server to read.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(staging_.c_str(), 0777 & ~mask);
}

PageData::~PageData()
{
    if (!staging_.empty()) {
        std::error_code ignored;
        fs::remove_all(staging_, ignored);
    }
}

void PageData::add(const std::string& name, std::span<const std::byte> bytes)
{
    const fs::path path = staging_ / name;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error)
        throw std::runtime_error((page_ / kData / name).string() + ": cannot be made: " + error.message());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error((page_ / kData / name).string() + ": cannot be written");
}

void PageData::commit()
{
    const fs::path data = page_ / kData;
    if (kindAt(data) == 0) {
        if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, data.c_str(), RENAME_NOREPLACE) != 0 &&
            !(errno == EINVAL && ::rename(staging_.c_str(), data.c_str()) == 0))
            throw std::runtime_error(data.string() + ": cannot be put in place: " + systemReason(errno));
        staging_.clear();
        return;
    }
    std::error_code ignored;
    if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, data.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(staging_, ignored);  // now the old data
        staging_.clear();
        return;
    }
    if (errno != EINVAL && errno != ENOSYS)
        throw std::runtime_error(data.string() + ": cannot be replaced: " + systemReason(errno));
    // No swap on this file system: the old data aside, the new in, the old back on a failure.
    const fs::path aside = uniqueFolder(page_, "web_pack_gull-old");
    if (::rename(data.c_str(), aside.c_str()) != 0) {
        const int cause = errno;
        fs::remove(aside, ignored);
        throw std::runtime_error(data.string() + ": cannot be moved aside: " + systemReason(cause));
    }
    if (::rename(staging_.c_str(), data.c_str()) != 0) {
        const int cause = errno;
        ::rename(aside.c_str(), data.c_str());
        throw std::runtime_error(data.string() + ": cannot be replaced: " + systemReason(cause));
    }
    staging_.clear();
    fs::remove_all(aside, ignored);
}

}  // namespace web

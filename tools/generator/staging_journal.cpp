#include "generator/staging_journal.h"
#include "generator/folder_entries.h"
#include "generator/write_bytes.h"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <fcntl.h>
#include <span>
#include <unistd.h>

namespace keyframes {
namespace {

constexpr std::string_view kHeader = "keyframe-gen staging journal 1";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kStagingMark = ".keyframe-gen-";
constexpr std::string_view kAsideMark = ".keyframe-gen-old-";
constexpr std::string_view kJournalEnd = ".journal";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kLongestStem = 200;

template <typename Number>
bool parseNumber(std::string_view text, Number& out)
{
    unsigned long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty())
        return false;
    out = static_cast<Number>(value);
    return static_cast<unsigned long long>(out) == value;
}

bool isRandomPart(std::string_view text)
{
    if (text.size() != kRandomLength)
        return false;
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// ".STEM" + mark + six letters or digits: STEM.
bool matches(std::string_view name, std::string_view mark, std::string& stem)
{
    if (name.size() < 2 + mark.size() + kRandomLength || name[0] != '.')
        return false;
    const std::string_view random = name.substr(name.size() - kRandomLength);
    const std::string_view before = name.substr(0, name.size() - kRandomLength);
    if (!isRandomPart(random) || !before.ends_with(mark))
        return false;
    stem = std::string(before.substr(1, before.size() - 1 - mark.size()));
    return !stem.empty() && stem.size() <= kLongestStem;
}

}  // namespace

std::string encodeJournal(const StagingJournal& journal)
{
    std::string bytes;
    const auto field = [&bytes](std::string_view text) {
        bytes += text;
        bytes += '\0';
    };
    field(kHeader);
    field(journal.folder);
    field(std::to_string(static_cast<unsigned long long>(journal.device)));
    field(std::to_string(static_cast<unsigned long long>(journal.staging)));
    field(std::to_string(static_cast<unsigned long long>(journal.old)));
    field(std::to_string(journal.setFiles.size()));
    for (const std::string& name : journal.setFiles)
        field(name);
    field(kEnd);
    return bytes;
}

bool decodeJournal(std::string_view bytes, StagingJournal& journal)
{
    std::vector<std::string_view> fields;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        if (end == std::string_view::npos)
            return false;  // cut short
        fields.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    std::size_t count = 0;
    if (fields.size() < 7 || fields[0] != kHeader || fields.back() != kEnd || fields[1].empty() ||
        !parseNumber(fields[2], journal.device) || !parseNumber(fields[3], journal.staging) ||
        !parseNumber(fields[4], journal.old) || !parseNumber(fields[5], count) || count != fields.size() - 7)
        return false;
    // Only a plain name in the parent: a journal never sends entries elsewhere.
    if (fields[1] == "." || fields[1] == ".." || fields[1].find('/') != std::string_view::npos)
        return false;
    journal.folder = std::string(fields[1]);
    journal.setFiles.assign(fields.begin() + 6, fields.end() - 1);
    return true;
}

std::string stagingStem(const std::string& folder)
{
    return "." + folder.substr(0, kLongestStem) + std::string(kStagingMark);
}

std::string asideStem(const std::string& folder)
{
    return "." + folder.substr(0, kLongestStem) + std::string(kAsideMark);
}

std::string journalName(const std::string& stagingName)
{
    return stagingName + std::string(kJournalEnd);
}

bool isStagingName(const std::string& name, std::string& folder)
{
    return matches(name, kAsideMark, folder) || matches(name, kStagingMark, folder);
}

bool isJournalName(const std::string& name, std::string& stagingName)
{
    std::string folder;
    if (!name.ends_with(kJournalEnd))
        return false;
    stagingName = name.substr(0, name.size() - kJournalEnd.size());
    return matches(stagingName, kStagingMark, folder);
}

int writeJournal(int parentFd, const std::string& name, const StagingJournal& journal)
{
    OwnedFd fd(::openat(parentFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return errno;
    const std::string bytes = encodeJournal(journal);
    int cause = writeAll(fd.get(), std::as_bytes(std::span(bytes)));
    if (cause == 0 && ::fsync(fd.get()) != 0)
        cause = errno;
    if (cause == 0 && ::fsync(parentFd) != 0)
        cause = errno;
    if (cause != 0)
        ::unlinkat(parentFd, name.c_str(), 0);
    return cause;
}

bool readJournal(int parentFd, const std::string& name, StagingJournal& journal)
{
    OwnedFd fd(::openat(parentFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat status;
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > (1 << 24))
        return false;
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return decodeJournal(bytes, journal);
}

}  // namespace keyframes

#include "huge_pages.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace xfile::detail {
namespace {

[[maybe_unused]] std::string settingText(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

const std::byte* releasePages(const std::byte* begin, const std::byte* end)
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    static const auto kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(end) & ~(kPage - 1);
    if (last > first) {
        // A refusal leaves the pages as they are, which is all that is lost.
        static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED));
        return begin + (last - reinterpret_cast<uintptr_t>(begin));
    }
#else
    static_cast<void>(end);
#endif
    return begin;
}

void makePages(void* begin, size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr size_t kFewPages = size_t {256} << 10;
    if (bytes < kFewPages)
        return;
    static const auto kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(kPage - 1);
    if (last > first) {
        // Where the kernel is older than the call, the pages come one fault at a time, as before.
        static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE));
    }
#else
    static_cast<void>(begin);
    static_cast<void>(bytes);
#endif
}

std::string_view chosenSetting(std::string_view setting)
{
    const size_t open = setting.find('[');
    const size_t close = open == std::string_view::npos ? open : setting.find(']', open);
    if (close == std::string_view::npos)
        return {};
    return setting.substr(open + 1, close - open - 1);
}

bool hugePagesServe(std::string_view enabled, std::string_view defrag)
{
    const std::string_view on = chosenSetting(enabled);
    const std::string_view compaction = chosenSetting(defrag);
    return (on == "always" || on == "madvise") && (compaction == "defer" || compaction == "never");
}

void preferHugePages(const void* begin, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    static const bool serve = hugePagesServe(settingText("/sys/kernel/mm/transparent_hugepage/enabled"),
        settingText("/sys/kernel/mm/transparent_hugepage/defrag"));
    if (!serve)
        return;
    constexpr uintptr_t kHugePage = uintptr_t {2} << 20;
    const auto start = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last > first) {
        // A refusal (no transparent huge pages in this kernel) leaves ordinary pages: nothing to do.
        static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE));
    }
#else
    static_cast<void>(begin);
    static_cast<void>(bytes);
#endif
}

}  // namespace xfile::detail

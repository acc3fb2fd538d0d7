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

#if defined(__linux__)
// madvise(advice) over the whole pages of `page` bytes inside [begin, end), if
// any: what it covered. Its answer is not looked at; each caller says why a
// refusal costs nothing.
[[maybe_unused]] PageRun adviseWholePages(uintptr_t begin, uintptr_t end, uintptr_t page, int advice)
{
    const PageRun pages = wholePages(begin, end, page);
    if (pages.bytes != 0)
        static_cast<void>(madvise(reinterpret_cast<void*>(pages.first), pages.bytes, advice));
    return pages;
}
#endif

}  // namespace

PageRun wholePages(uintptr_t begin, uintptr_t end, uintptr_t page)
{
    const uintptr_t first = (begin + page - 1) & ~(page - 1);
    const uintptr_t last = end & ~(page - 1);
    if (last <= first)
        return {};
    return {first, last - first};
}

const std::byte* releasePages(const std::byte* begin, const std::byte* end)
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    static const auto kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // A refusal leaves the pages as they are, which is all that is lost.
    const auto start = reinterpret_cast<uintptr_t>(begin);
    const PageRun pages = adviseWholePages(start, reinterpret_cast<uintptr_t>(end), kPage, MADV_DONTNEED);
    if (pages.bytes != 0)
        return begin + (pages.first + pages.bytes - start);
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
    // Where the kernel is older than the call, the pages come one fault at a time, as before.
    const auto start = reinterpret_cast<uintptr_t>(begin);
    adviseWholePages(start, start + bytes, kPage, MADV_POPULATE_WRITE);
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
    // A refusal (no transparent huge pages in this kernel) leaves ordinary pages: nothing to do.
    const auto start = reinterpret_cast<uintptr_t>(begin);
    adviseWholePages(start, start + bytes, kHugePage, MADV_HUGEPAGE);
#else
    static_cast<void>(begin);
    static_cast<void>(bytes);
#endif
}

}  // namespace xfile::detail

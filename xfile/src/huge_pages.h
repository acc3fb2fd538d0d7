// Large buffers that the reader fills at once: on Linux the kernel is asked to
// back them with transparent huge pages, so that a buffer of many MiB costs a
// few page faults instead of one for every 4 KiB, but only where the kernel
// will not compact memory on the spot to find them. Where its defrag setting
// makes a fault in an asked-for region compact ("always", "madvise",
// "defer+madvise"), one fault may stall for a large part of a second, most
// often right after another program has freed memory; ordinary pages cost a
// steady few per cent more. Only the 2 MiB blocks that lie wholly inside the
// buffer are asked for, so no page outside it is ever touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace xfile::detail {

// The choice of a setting of /sys/kernel/mm/transparent_hugepage, which lists
// every choice and brackets the one in force ("always [madvise] never"):
// the bracketed word, or empty where there is none.
std::string_view chosenSetting(std::string_view setting);

// Whether a buffer should ask for huge pages, from the text of the kernel's
// "enabled" and "defrag" settings: only where huge pages are on at all and an
// asked-for region takes what is free without compacting ("defer", "never").
bool hugePagesServe(std::string_view enabled, std::string_view defrag);

// The pages of `page` bytes (a power of two) that lie wholly inside the
// addresses [begin, end): where the first starts and how many bytes they take
// together, 0 where no page fits. Each request below covers these alone, so
// that nothing outside a buffer changes.
struct PageRun {
    uintptr_t first = 0;
    uintptr_t bytes = 0;
};
PageRun wholePages(uintptr_t begin, uintptr_t end, uintptr_t page);

// `begin` and `bytes`: memory that is reserved and not yet written. Does
// nothing where the system has no such request, where hugePagesServe says no
// for the running kernel (read once), or where the kernel refuses it.
void preferHugePages(const void* begin, size_t bytes);

// Gives the whole pages inside [begin, end), memory of the reader's own that
// nobody reads again, back to the system: they read as zeros from then on.
// What is left of a page at either end stays. Returns where what is given back
// ends (`begin` where nothing is), so that the next range may start there. Does
// nothing where the system cannot take pages back one at a time.
const std::byte* releasePages(const std::byte* begin, const std::byte* end);

// Makes the pages of [begin, begin + bytes), memory that is about to be
// written whole, in one call (MADV_POPULATE_WRITE) rather than one fault at a
// time: the kernel's work for each page stays, its entry and exit for each go.
// Only pages wholly inside are made. Does nothing for less than a few pages,
// or where the system has no such call.
void makePages(void* begin, size_t bytes);

// reserve() on an empty vector, with the request for its room.
template <typename T>
void reserveLarge(std::vector<T>& items, size_t count)
{
    items.reserve(count);
    preferHugePages(items.data(), items.capacity() * sizeof(T));
}

// reserveLarge for `count` items that are written at once, every one of them
// (a file read whole, an array resized to its size).
template <typename T>
void reserveFilled(std::vector<T>& items, size_t count)
{
    reserveLarge(items, count);
    makePages(items.data(), count * sizeof(T));
}

}  // namespace xfile::detail

// Large buffers that the reader fills at once: on Linux the kernel is asked to
// back them with transparent huge pages where it offers them on request
// ("madvise"), so that a buffer of many MiB costs a few page faults instead of
// one for every 4 KiB. Only the 2 MiB blocks that lie wholly inside the buffer
// are asked for, so no page outside it is ever touched.
#pragma once

#include <cstddef>
#include <vector>

namespace xfile::detail {

// `begin` and `bytes`: memory that is reserved and not yet written. Does
// nothing where the system has no such request, or refuses it.
void preferHugePages(const void* begin, size_t bytes);

// reserve() on an empty vector, with the request for its room.
template <typename T>
void reserveLarge(std::vector<T>& items, size_t count)
{
    items.reserve(count);
    preferHugePages(items.data(), items.capacity() * sizeof(T));
}

}  // namespace xfile::detail

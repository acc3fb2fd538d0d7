// Where a moment of the cycle falls among a schedule's entries: the segment that
// the viewer's drivers blend across. The times must increase strictly (as a
// manifest's and the 13-file schedule's do), so that a binary search finds what
// a scan from the first entry would: the cost per frame grows with the log of
// the entry count, not with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace keyset {

// The last entry among 0 .. count - 2 whose time is not after `moment`; 0 when
// there is none (a moment before the first entry, or fewer than two entries).
// `timeOf(i)` is entry i's time.
template <class TimeOf>
std::size_t segmentStart(std::size_t count, int32_t moment, TimeOf&& timeOf)
{
    if (count < 2)
        return 0;
    // Invariant: entries before `low` are not after the moment, entries from `high` on are after it.
    std::size_t low = 0;
    std::size_t high = count - 1;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (static_cast<int32_t>(timeOf(middle)) <= moment)
            low = middle + 1;
        else
            high = middle;
    }
    return low == 0 ? 0 : low - 1;
}

inline std::size_t segmentStart(std::span<const int32_t> times, int32_t moment)
{
    return segmentStart(times.size(), moment, [times](std::size_t i) { return times[i]; });
}

}  // namespace keyset

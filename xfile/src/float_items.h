// The items of a binary float list, many at a time, into the float arrays of a
// mesh part. A file holds them little-endian; a little-endian host takes 4-byte
// items with one copy, which runs at the speed of memory, and checks them after
// it in the same cache-sized blocks; others put each item's bytes in order.
// Every item is held to what ValueCursor::number holds one to: finite, and
// within the range of a 32-bit float.
#pragma once

#include <cstddef>

namespace xfile::detail {

// `count` 4-byte items from `from` into `to` as the host holds floats; returns
// how many come before the first that is not finite (`count` when none).
size_t copyFloatItems(const std::byte* from, std::byte* to, size_t count);

// The same, item by item from its bytes: what copyFloatItems does on a
// big-endian host, on any host.
size_t copyFloatItemsBytewise(const std::byte* from, std::byte* to, size_t count);

// `count` 8-byte items, each rounded to the nearest float; returns how many come
// before the first that is not finite or is out of a float's range.
size_t convertDoubleItems(const std::byte* from, std::byte* to, size_t count);

}  // namespace xfile::detail

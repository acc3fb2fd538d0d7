#include "float_items.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace xfile::detail {
namespace {

// Items copied and then checked together: small enough to be checked while
// they are still in the first-level cache.
constexpr size_t kBlockItems = 2048;

// An exponent of all ones: an infinity or a NaN.
constexpr uint32_t kExponent = 0x7f800000;

uint32_t le32At(const std::byte* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
        (static_cast<uint32_t>(b[3]) << 24);
}

// The first of `count` floats at `at` that is not finite, or `count`.
size_t firstNotFinite(const std::byte* at, size_t count)
{
    // The largest magnitude's bits, without a branch per item; looked at item
    // by item only when one of them is not finite.
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, at + 4 * i, 4);
        largest = std::max(largest, bits & 0x7fffffff);
    }
    if (largest < kExponent)
        return count;
    for (size_t i = 0;; ++i) {
        uint32_t bits;
        std::memcpy(&bits, at + 4 * i, 4);
        if ((bits & kExponent) == kExponent)
            return i;
    }
}

}  // namespace

size_t copyFloatItemsBytewise(const std::byte* from, std::byte* to, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t bits = le32At(from + 4 * i);
        if ((bits & kExponent) == kExponent)
            return i;
        std::memcpy(to + 4 * i, &bits, 4);
    }
    return count;
}

size_t copyFloatItems(const std::byte* from, std::byte* to, size_t count)
{
    if constexpr (std::endian::native != std::endian::little) {
        return copyFloatItemsBytewise(from, to, count);
    } else {
        for (size_t done = 0; done < count;) {
            const size_t n = std::min(kBlockItems, count - done);
            std::memcpy(to + 4 * done, from + 4 * done, 4 * n);
            if (const size_t good = firstNotFinite(to + 4 * done, n); good < n)
                return done + good;
            done += n;
        }
        return count;
    }
}

size_t convertDoubleItems(const std::byte* from, std::byte* to, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint64_t bits = le32At(from + 8 * i) | (uint64_t {le32At(from + 8 * i + 4)} << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!(std::fabs(d) <= std::numeric_limits<float>::max()))  // NaN too
            return i;
        const auto f = static_cast<float>(d);
        std::memcpy(to + 4 * i, &f, 4);
    }
    return count;
}

}  // namespace xfile::detail

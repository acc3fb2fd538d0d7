// The float items of binary lists taken many at a time: the bits that one item
// at a time gives, on either byte order, and the first item refused.
#include "float_items.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace xfile::detail {
namespace {

std::vector<std::byte> littleEndian(const std::vector<uint64_t>& items, unsigned itemBytes)
{
    std::vector<std::byte> bytes;
    for (const uint64_t item : items) {
        for (unsigned i = 0; i < itemBytes; ++i)
            bytes.push_back(static_cast<std::byte>(item >> (8 * i)));
    }
    return bytes;
}

uint32_t bitsAt(const std::vector<std::byte>& floats, size_t i)
{
    uint32_t bits;
    std::memcpy(&bits, floats.data() + 4 * i, 4);
    return bits;
}

// Finite floats of every kind (zeros, subnormals, the largest, ordinary values
// whose four bytes all differ), many times over, so that blocks fill.
std::vector<uint64_t> finiteFloatBits(size_t count)
{
    const uint32_t kinds[] = {
        0x00000000, 0x80000000, 0x00000001, 0x807fffff, 0x7f7fffff, 0xff7fffff, 0x3f800000, 0x12345678, 0xc1a2b3c4};
    std::vector<uint64_t> bits;
    for (size_t i = 0; i < count; ++i)
        bits.push_back(kinds[i % std::size(kinds)] ^ static_cast<uint32_t>(i % 3 == 0 ? 0 : i & 0xff));
    return bits;
}

using Copy = size_t (*)(const std::byte*, std::byte*, size_t);

TEST(FloatItems, FourByteItemsKeepTheirBitsOnEitherByteOrder)
{
    for (const Copy copy : {&copyFloatItems, &copyFloatItemsBytewise}) {
        for (const size_t count : {size_t {0}, size_t {1}, size_t {7}, size_t {2048}, size_t {5000}}) {
            const std::vector<uint64_t> bits = finiteFloatBits(count);
            const std::vector<std::byte> file = littleEndian(bits, 4);
            std::vector<std::byte> out(4 * count);
            ASSERT_EQ(copy(file.data(), out.data(), count), count);
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(bitsAt(out, i), bits[i]) << "item " << i << " of " << count;
        }
    }
}

TEST(FloatItems, TheFirstItemThatIsNotFiniteIsFound)
{
    const uint32_t refused[] = {0x7f800000, 0xff800000, 0x7fc00000, 0xffc00001, 0x7f800001};
    // Places in the first block, at its end, in a later block and at the very end.
    const size_t places[] = {0, 1, 2047, 2048, 4999};
    for (const Copy copy : {&copyFloatItems, &copyFloatItemsBytewise}) {
        for (const uint32_t bad : refused) {
            for (const size_t at : places) {
                std::vector<uint64_t> bits = finiteFloatBits(5000);
                bits[at] = bad;
                if (at + 1 < bits.size())
                    bits[at + 1] = 0x7f800000;  // a second one after it is not the first
                const std::vector<std::byte> file = littleEndian(bits, 4);
                std::vector<std::byte> out(4 * bits.size());
                EXPECT_EQ(copy(file.data(), out.data(), bits.size()), at) << std::hex << bad << " at " << at;
            }
        }
    }
}

TEST(FloatItems, EightByteItemsRoundToTheNearestFloatWithinItsRange)
{
    const double kMax = std::numeric_limits<float>::max();
    struct Case {
        double value;
        bool taken;
    };
    const Case cases[] = {
        {0.1, true},
        {-0.0, true},
        {1e-46, true},  // below the smallest subnormal: rounds to zero
        {kMax, true},
        {-kMax, true},
        {std::nextafter(kMax, 1e300), false},  // rounds to the largest float, but lies beyond it
        {1e300, false},
        {-std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        // The value after two that are taken, so that the count says where it stopped.
        const std::vector<std::byte> file = littleEndian(
            {std::bit_cast<uint64_t>(1.5), std::bit_cast<uint64_t>(-2.25), std::bit_cast<uint64_t>(c.value)}, 8);
        std::vector<std::byte> out(12);
        ASSERT_EQ(convertDoubleItems(file.data(), out.data(), 3), c.taken ? 3u : 2u) << c.value;
        EXPECT_EQ(bitsAt(out, 0), std::bit_cast<uint32_t>(1.5f));
        EXPECT_EQ(bitsAt(out, 1), std::bit_cast<uint32_t>(-2.25f));
        if (c.taken) {
            EXPECT_EQ(bitsAt(out, 2), std::bit_cast<uint32_t>(static_cast<float>(c.value))) << c.value;
        }
    }
}

}  // namespace
}  // namespace xfile::detail

// The split helper (morvane_split.hpp) against one call of the same blend: the
// same bytes in dest and nothing written past it, for every blend and record
// type, awkward counts, on std::threads and on executors, dest separate or one
// of the inputs; an executor that fails; and where the helper cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "blend_calls.h"
#include "morvane_split.hpp"
#include "random_floats.h"
#include "worker_pool.h"

namespace {

constexpr Scheme all_schemes[] = {Scheme::Linear, Scheme::Hermite, Scheme::CatmullRom};

template <class Record>
using Inputs = std::array<std::vector<Record>, 4>;

template <class Where, class Record>
void split_blend(Scheme s, Where where, Record* dest, const Inputs<Record>& p, int count, float t)
{
    switch (s) {
    case Scheme::Linear:
        morvane::split_linear(where, dest, p[1].data(), p[2].data(), count, t);
        return;
    case Scheme::Hermite:
        morvane::split_hermite(where, dest, p[0].data(), p[1].data(), p[2].data(), p[3].data(), count, t);
        return;
    case Scheme::CatmullRom:
        morvane::split_catmull_rom(where, dest, p[0].data(), p[1].data(), p[2].data(), p[3].data(), count, t);
        return;
    }
}

// Runs blend(dest, inputs) on a copy of the inputs, dest a separate array
// (dest_is -1) or the very array of input dest_is, with guard records after
// dest's count; returns dest and its guard records.
template <class Record, class Blend>
std::vector<Record> blended(const Inputs<Record>& in, int count, int dest_is, const Blend& blend)
{
    constexpr int guard = 3;
    const Record sentinel = filled<Record>(-98765.4321f);
    Inputs<Record> p = in;
    std::vector<Record> separate(static_cast<std::size_t>(count + guard), sentinel);
    std::vector<Record>& dest = dest_is < 0 ? separate : p[static_cast<std::size_t>(dest_is)];
    dest.resize(static_cast<std::size_t>(count + guard), sentinel);
    blend(dest.data(), p);
    return dest;
}

template <class Record>
bool same_bytes(const std::vector<Record>& a, const std::vector<Record>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0;
}

// Below one slice counts as one.
template <class Record>
int non_empty_slices(const Record* dest, int count, int slices)
{
    int n = 0;
    for (int k = 0; k < std::max(slices, 1); ++k)
        n += morvane::split_slice(dest, count, slices, k).count > 0;
    return n;
}

struct SplitCase {
    int count;
    int slices;
};

// Nothing, one record, fewer records than slices, a slice count below 1, counts
// that are no multiple of the slices or of a cache line's records, and one
// that fills every slice.
constexpr SplitCase split_cases[] = {
    {0, 4}, {1, 1}, {1, 8}, {3, 8}, {5, 0}, {17, 3}, {40, 16}, {1001, 4}, {4099, 7}, {100003, 8}};

template <class Record>
void check_split_gives_the_bytes_of_one_call()
{
    RandomFloats random(sizeof(Record) * 7);
    WorkerPool pool(3);
    for (const SplitCase& c : split_cases) {
        Inputs<Record> in;
        for (auto& v : in) {
            v.resize(static_cast<std::size_t>(c.count));  // exactly count: an overread shows under ASan
            const std::vector<float> values = random.array(v.size() * components<Record>);
            std::memcpy(v.data(), values.data(), values.size() * sizeof(float));
        }
        for (Scheme s : all_schemes)
            for (int dest_is = -1; dest_is < 4; ++dest_is) {
                const float t = random.factor();
                const std::string what = scheme_name(s) + " count " + std::to_string(c.count) + " slices " +
                    std::to_string(c.slices) + " dest_is " + std::to_string(dest_is);
                const std::vector<Record> one = blended(in, c.count, dest_is, [&](Record* d, const Inputs<Record>& p) {
                    call_export<Record>(s, d, p[0].data(), p[1].data(), p[2].data(), p[3].data(), c.count, t);
                });

                EXPECT_TRUE(same_bytes(one,
                    blended(in, c.count, dest_is,
                        [&](Record* d, const Inputs<Record>& p) {
                            split_blend(s, morvane::on_threads(c.slices), d, p, c.count, t);
                        })))
                    << what << " on threads";

                EXPECT_TRUE(same_bytes(one,
                    blended(in, c.count, dest_is,
                        [&](Record* d, const Inputs<Record>& p) {
                            const auto at_once = [](auto task) { task(); };
                            split_blend(s, morvane::on_executor(at_once, c.slices), d, p, c.count, t);
                        })))
                    << what << " on an executor that runs each task at once";

                int handed = 0, expected = 0;
                EXPECT_TRUE(same_bytes(one,
                    blended(in, c.count, dest_is,
                        [&](Record* d, const Inputs<Record>& p) {
                            expected = non_empty_slices(d, c.count, c.slices);
                            const auto on_pool = [&](auto task) {
                                ++handed;
                                pool.submit(task);
                            };
                            split_blend(s, morvane::on_executor(on_pool, c.slices), d, p, c.count, t);
                        })))
                    << what << " on a pool of 3 threads";
                EXPECT_EQ(handed, expected) << what << ": tasks handed to the pool, one per non-empty slice";
            }
    }
}

TEST(Split, GivesTheBytesOfOneCallEightFloatRecords)
{
    check_split_gives_the_bytes_of_one_call<KeyFrameVertex>();
}
TEST(Split, GivesTheBytesOfOneCallSixFloatRecords)
{
    check_split_gives_the_bytes_of_one_call<KeyFrameVertexEx>();
}

// The executor fails on its third task: the calling thread blends the rest, waits
// for the two tasks on the pool, and passes the failure on, dest complete.
TEST(Split, ExecutorThatThrowsLeavesDestCompleteAndPassesTheErrorOn)
{
    RandomFloats random(99);
    constexpr int count = 4099;
    Inputs<KeyFrameVertexEx> in;
    for (auto& v : in) {
        v.resize(count);
        const std::vector<float> values = random.array(v.size() * components<KeyFrameVertexEx>);
        std::memcpy(v.data(), values.data(), values.size() * sizeof(float));
    }
    WorkerPool pool(2);
    for (int dest_is : {-1, 1}) {
        const auto one = blended(in, count, dest_is, [&](KeyFrameVertexEx* d, const Inputs<KeyFrameVertexEx>& p) {
            AnimateKeyFramesHermiteEx(d, p[0].data(), p[1].data(), p[2].data(), p[3].data(), count, 0.3f);
        });
        bool passed_on = false;
        const auto split = blended(in, count, dest_is, [&](KeyFrameVertexEx* d, const Inputs<KeyFrameVertexEx>& p) {
            int handed = 0;
            const auto failing = [&](auto task) {
                if (++handed == 3)
                    throw std::runtime_error("pool full");
                pool.submit(task);
            };
            try {
                split_blend(Scheme::Hermite, morvane::on_executor(failing, 6), d, p, count, 0.3f);
            } catch (const std::runtime_error& e) {
                passed_on = std::string(e.what()) == "pool full";
            }
        });
        EXPECT_TRUE(passed_on) << "dest_is " << dest_is;
        EXPECT_TRUE(same_bytes(one, split)) << "dest_is " << dest_is;
    }
}

// Where the slices of one split begin and end, for dest at each offset from a
// 64-byte line: in order, without gap or overlap, on lines where the address
// allows it, else on whole lines' worth of records; balanced once every slice
// can hold two such runs.
template <class Record>
void check_cuts(std::size_t offset)
{
    constexpr int per_cut = sizeof(Record) == 32 ? 2 : 8;  // records that fill whole lines
    alignas(64) static unsigned char memory[256];
    const auto* dest = reinterpret_cast<const Record*>(memory + offset);
    const auto address = reinterpret_cast<std::uintptr_t>(dest);
    const bool lines_reachable = address % (sizeof(Record) == 32 ? 32 : 8) == 0;

    for (int count : {0, 1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 4099, 100003, INT_MAX})
        for (int slices : {1, 2, 3, 4, 7, 8, 15, 16, 64}) {
            const std::string what = "offset " + std::to_string(offset) + " count " + std::to_string(count) +
                " slices " + std::to_string(slices);
            long long next = 0;
            int smallest = INT_MAX, largest = 0;
            for (int k = 0; k < slices; ++k) {
                const morvane::Slice s = morvane::split_slice(dest, count, slices, k);
                ASSERT_EQ(s.first, next) << what << " slice " << k;
                ASSERT_GE(s.count, 0) << what << " slice " << k;
                next += s.count;
                smallest = std::min(smallest, s.count);
                largest = std::max(largest, s.count);
                if (s.first > 0 && s.first < count) {
                    if (lines_reachable)
                        EXPECT_EQ((address + static_cast<std::uintptr_t>(s.first) * sizeof(Record)) % 64, 0u)
                            << what << " slice " << k << " begins inside a line";
                    else
                        EXPECT_EQ(s.first % per_cut, 0) << what << " slice " << k;
                }
            }
            EXPECT_EQ(next, count) << what;
            if (static_cast<long long>(count) >= static_cast<long long>(slices + 1) * per_cut) {
                EXPECT_GT(smallest, 0) << what;
                EXPECT_LT(largest - smallest, 2 * per_cut) << what;
            }
        }
}

TEST(Split, CutsOnLinesOfDest)
{
    for (std::size_t offset : {0, 4, 8, 16, 24, 32, 40, 56}) {
        check_cuts<KeyFrameVertex>(offset);
        check_cuts<KeyFrameVertexEx>(offset);
    }
}

TEST(Split, SliceOutsideTheSplitOrBelowOneSliceIsAsWritten)
{
    const KeyFrameVertex* dest = nullptr;
    for (int slices : {0, -3}) {
        const morvane::Slice whole = morvane::split_slice(dest, 100, slices, 0);
        EXPECT_EQ(whole.first, 0);
        EXPECT_EQ(whole.count, 100) << slices << " slices count as one";
    }
    for (int k : {-1, 4, 9}) {
        EXPECT_EQ(morvane::split_slice(dest, 100, 4, k).count, 0) << "slice " << k << " of 4";
    }
}

}  // namespace

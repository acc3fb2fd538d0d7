// The segment search against the scan the viewer's drivers made over every
// entry: the same segment on random schedules and on the 13-file one.
#include <keyset/schedule.h>
#include <keyset/segment.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace keyset {
namespace {

// The last entry among 0 .. count - 2 whose time is not after the moment; 0 when none.
std::size_t scannedSegment(const std::vector<int32_t>& times, int32_t moment)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i + 1 < times.size(); ++i)
        if (moment >= times[i])
            found = i;
    return found;
}

// Every moment from before the first entry to past the last, and each time and its neighbours.
std::vector<int32_t> momentsAround(const std::vector<int32_t>& times)
{
    std::vector<int32_t> moments {-1000, -1, 0, times.back() + 1, times.back() + 1000, INT32_MIN, INT32_MAX};
    for (int32_t t : times)
        for (int32_t d = -1; d <= 1; ++d)
            if ((d < 0 && t > INT32_MIN) || d == 0 || (d > 0 && t < INT32_MAX))
                moments.push_back(t + d);
    return moments;
}

void expectSameAsScan(const std::vector<int32_t>& times)
{
    for (int32_t moment : momentsAround(times))
        ASSERT_EQ(segmentStart(times, moment), scannedSegment(times, moment))
            << times.size() << " entries, moment " << moment;
}

TEST(KeySetSegment, TheThirteenFileSchedule)
{
    std::vector<int32_t> times;
    for (int k = 0; k < kKeyFrameCount; ++k)
        times.push_back(keyFrameTimeMs(k));
    expectSameAsScan(times);
    for (int32_t moment = -5; moment <= kCycleMs + 5; ++moment)
        ASSERT_EQ(segmentStart(times, moment), scannedSegment(times, moment)) << moment;
    EXPECT_EQ(segmentStart(times, 384), 0u);
    EXPECT_EQ(segmentStart(times, 385), 1u);
    EXPECT_EQ(segmentStart(times, 5000), 12u);  // the last segment runs up to the end entry
}

TEST(KeySetSegment, RandomSchedules)
{
    std::mt19937 random(20270105);
    const std::size_t counts[] = {2, 3, 4, 5, 7, 8, 9, 16, 17, 100, 1000, 10001};
    for (std::size_t count : counts) {
        // The scan is slow on the largest set: fewer rounds there.
        for (int round = 0; round < (count > 1000 ? 2 : 20); ++round) {
            std::vector<int32_t> times {0};
            std::uniform_int_distribution<int32_t> gap(1, round % 2 ? 3 : 200000);
            while (times.size() < count)
                times.push_back(times.back() + gap(random));
            expectSameAsScan(times);
            std::uniform_int_distribution<int32_t> anywhere(-10, times.back() + 10);
            for (int k = 0; k < 200; ++k) {
                const int32_t moment = anywhere(random);
                ASSERT_EQ(segmentStart(times, moment), scannedSegment(times, moment)) << count << " " << moment;
            }
        }
    }
}

TEST(KeySetSegment, FewerThanTwoEntriesGiveTheFirst)
{
    EXPECT_EQ(segmentStart(std::vector<int32_t> {}, 5), 0u);
    EXPECT_EQ(segmentStart(std::vector<int32_t> {0}, 5), 0u);
}

// The cost per frame: a search of 10,001 entries reads no more than 15 of them.
TEST(KeySetSegment, ReadsALogarithmicNumberOfEntries)
{
    std::vector<int32_t> times(10001);
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = static_cast<int32_t>(i * 3);
    for (int32_t moment : {-1, 0, 1, 15000, 29997, 30000, 40000}) {
        int reads = 0;
        const std::size_t found = segmentStart(times.size(), moment, [&](std::size_t i) {
            ++reads;
            return times[i];
        });
        EXPECT_EQ(found, scannedSegment(times, moment)) << moment;
        EXPECT_LE(reads, 15) << moment;
    }
}

}  // namespace
}  // namespace keyset

// The nine exports as a caller sees them: records and plain floats, counts,
// aliasing, the result byte, and the records (floats) around the blended ones.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "blend_case.h"

namespace {

constexpr Scheme all_schemes[] = {Scheme::Linear, Scheme::Hermite, Scheme::CatmullRom};

template <class Record>
FlatBlend record_blend(Scheme s)
{
    return [s](float* d, const std::array<const float*, 4>& p, std::size_t n, float t) {
        const auto r = [](const float* f) { return reinterpret_cast<const Record*>(f); };
        const int count = static_cast<int>(n / components<Record>);
        EXPECT_EQ(
            call_export<Record>(s, reinterpret_cast<Record*>(d), r(p[0]), r(p[1]), r(p[2]), r(p[3]), count, t), 1);
    };
}

FlatBlend floats_blend(Scheme s)
{
    return [s](float* d, const std::array<const float*, 4>& p, std::size_t n, float t) {
        EXPECT_EQ(call_floats(s, d, p[0], p[1], p[2], p[3], n, t), 1);
    };
}

template <class Record>
void check_every_count()
{
    RandomFloats random(sizeof(Record));
    std::vector<int> counts;
    for (int c = 1; c <= 40; ++c)
        counts.push_back(c);
    counts.insert(counts.end(), {1000, 4099});
    for (Scheme s : all_schemes)
        for (int count : counts)
            for (int dest_is = -1; dest_is < 4; ++dest_is)
                check_blend(
                    s, record_blend<Record>(s), count * components<Record>, components<Record>, dest_is, random);
}

// Each count from 1 to 40 and two long ones, dest separate or equal to each
// input; the record after the last one must stay as it was.
TEST(Exports, EightFloatRecordsMatchTheOracle)
{
    check_every_count<KeyFrameVertex>();
}
TEST(Exports, SixFloatRecordsMatchTheOracle)
{
    check_every_count<KeyFrameVertexEx>();
}

// Every count from 0 to a few times the widest vector and unrolled loop (none
// needs to be a multiple of 6 or 8), and long ones, dest separate or equal to
// each input; the floats after the last one must stay as they were.
TEST(Exports, PlainFloatArraysMatchTheOracle)
{
    RandomFloats random(4);
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 130; ++n)
        counts.push_back(n);
    counts.insert(counts.end(), {1021, 8 * 1000 + 5, 6 * 4099 + 1});
    for (Scheme s : all_schemes)
        for (std::size_t n : counts)
            for (int dest_is = -1; dest_is < 4; ++dest_is)
                check_blend(s, floats_blend(s), n, 16, dest_is, random);
}

// A record array blended as its count * 6 (or 8) floats gives the record
// function's very bytes, NaN payloads included.
template <class Record>
void check_floats_equal_records()
{
    RandomFloats random(sizeof(Record) + 1);
    for (Scheme s : all_schemes)
        for (int count : {1, 2, 3, 5, 7, 13, 40, 4099}) {
            const std::size_t n = static_cast<std::size_t>(count) * components<Record>;
            std::array<std::vector<float>, 4> in;
            for (auto& v : in)
                v = random.array(n);
            const float t = random.factor();
            const auto r = [](const std::vector<float>& v) { return reinterpret_cast<const Record*>(v.data()); };
            std::vector<float> by_records(n), by_floats(n);
            call_export<Record>(
                s, reinterpret_cast<Record*>(by_records.data()), r(in[0]), r(in[1]), r(in[2]), r(in[3]), count, t);
            call_floats(s, by_floats.data(), in[0].data(), in[1].data(), in[2].data(), in[3].data(), n, t);
            EXPECT_EQ(std::memcmp(by_records.data(), by_floats.data(), n * sizeof(float)), 0)
                << scheme_name(s) << " on " << count << " records of " << components<Record> << " floats";
        }
}

TEST(Exports, PlainFloatsGiveTheRecordFunctionsBytes)
{
    check_floats_equal_records<KeyFrameVertex>();
    check_floats_equal_records<KeyFrameVertexEx>();
}

template <class Record>
void check_no_work(int count)
{
    for (Scheme s : all_schemes) {
        EXPECT_EQ(call_export<Record>(s, nullptr, nullptr, nullptr, nullptr, nullptr, count, 0.5f), 1)
            << scheme_name(s) << " count " << count;
        Record in = filled<Record>(1.0f), dest = filled<Record>(7.0f);
        EXPECT_EQ(call_export<Record>(s, &dest, &in, &in, &in, &in, count, 0.5f), 1);
        const Record untouched = filled<Record>(7.0f);
        EXPECT_EQ(std::memcmp(&dest, &untouched, sizeof dest), 0)
            << scheme_name(s) << " count " << count << " wrote dest";
    }
}

TEST(Exports, NonPositiveCountTouchesNothingAndAcceptsNull)
{
    for (int count : {0, -1, -6, std::numeric_limits<int>::min()}) {
        check_no_work<KeyFrameVertex>(count);
        check_no_work<KeyFrameVertexEx>(count);
    }
    // The float functions' count is unsigned: 0 is the one count of no work.
    for (Scheme s : all_schemes) {
        EXPECT_EQ(call_floats(s, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0.5f), 1) << scheme_name(s);
        const float in[1] = {1.0f};
        float dest[1] = {7.0f};
        EXPECT_EQ(call_floats(s, dest, in, in, in, in, 0, 0.5f), 1);
        EXPECT_EQ(dest[0], 7.0f) << scheme_name(s) << " count 0 wrote dest";
    }
}

}  // namespace

// keyframe-gen's --poses: what it takes, and the times of N poses spread evenly.
#include <keyset/pose_choice.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace keyset {
namespace {

TEST(KeySetPoseChoice, ReadsAllOrACountOfPoses)
{
    PoseChoice choice;
    ASSERT_EQ(parsePoseChoice("all", choice), "");
    EXPECT_EQ(choice.kind, PoseChoice::AllKeys);
    EXPECT_TRUE(choice.timed());
    for (const auto& [text, count] : {std::pair {"2", 2u}, {"13", 13u}, {"10000", 10000u}}) {
        ASSERT_EQ(parsePoseChoice(text, choice), "") << text;
        EXPECT_EQ(choice.kind, PoseChoice::Evenly) << text;
        EXPECT_EQ(choice.count, count) << text;
    }
    EXPECT_FALSE(PoseChoice {}.timed());
}

TEST(KeySetPoseChoice, RefusesAnythingElse)
{
    for (const char* text : {"", "0", "1", "10001", "99999999999999999999", "-3", "+3", " 3", "3 ", "3x", "All", "x"}) {
        PoseChoice choice;
        const std::string problem = parsePoseChoice(text, choice);
        EXPECT_NE(problem.find("from 2 to 10000, not \"" + std::string(text) + "\""), std::string::npos)
            << text << ": " << problem;
        EXPECT_EQ(choice.kind, PoseChoice::Schedule) << text;
    }
}

TEST(KeySetPoseChoice, EvenTimesRoundHalvesToEven)
{
    struct Case {
        int32_t span;
        std::size_t count;
        std::vector<int32_t> times;
    };
    const Case cases[] = {
        {2500, 5, {0, 625, 1250, 1875, 2500}},
        {5, 3, {0, 2, 5}},  // 2.5 goes down to 2
        {7, 3, {0, 4, 7}},  // 3.5 goes up to 4
        {1, 2, {0, 1}},
        {5000, 14, {0, 385, 769, 1154, 1538, 1923, 2308, 2692, 3077, 3462, 3846, 4231, 4615, 5000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evenPoseTimesMs(c.span, c.count), c.times) << c.span << " ms, " << c.count;
    EXPECT_THROW(evenPoseTimesMs(100, 1), std::invalid_argument);
}

// Against the double-precision formula, on spans and counts where it is exact enough.
TEST(KeySetPoseChoice, EvenTimesFollowTheFormula)
{
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        const auto count = std::uniform_int_distribution<std::size_t>(2, 10000)(random);
        const auto span = std::uniform_int_distribution<int32_t>(0, 2000000000)(random);
        const std::vector<int32_t> times = evenPoseTimesMs(span, count);
        ASSERT_EQ(times.size(), count);
        ASSERT_EQ(times.front(), 0);
        ASSERT_EQ(times.back(), span);
        for (std::size_t i : {std::size_t {1}, count / 2, count - 2}) {
            const double exact = static_cast<double>(i) * span / static_cast<double>(count - 1);
            ASSERT_LE(std::abs(times[i] - exact), 0.5) << span << " " << count << " " << i;
        }
    }
}

}  // namespace
}  // namespace keyset

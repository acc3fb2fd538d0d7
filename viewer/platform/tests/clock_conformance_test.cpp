// The same clock case for every implementation: the tick count is the system's
// milliseconds.
#include "window_conformance.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::conformance {
namespace {

class ClockConformance : public ::testing::TestWithParam<WindowImplementation> {
protected:
    std::unique_ptr<WindowRig> rig_ = GetParam().make();
    Clock& clock_ = rig_->SubjectClock();
};

// Compared as signed 32-bit differences, as the viewer compares ticks.
TEST_P(ClockConformance, TheTickCountIsTheSystemsMilliseconds)
{
    const uint32_t before = rig_->SystemMilliseconds();
    const uint32_t reading = clock_.GetTickCount();
    const uint32_t after = rig_->SystemMilliseconds();
    const auto slack = static_cast<int32_t>(rig_->Granularity());
    EXPECT_GE(static_cast<int32_t>(reading - before), -slack) << reading << " ms, the system " << before << " ms";
    EXPECT_GE(static_cast<int32_t>(after - reading), -slack) << reading << " ms, the system " << after << " ms after";

    const uint32_t first = clock_.GetTickCount();
    rig_->Wait(30);
    EXPECT_GE(static_cast<int32_t>(clock_.GetTickCount() - first), 30);
}

INSTANTIATE_TEST_SUITE_P(Platforms, ClockConformance, ::testing::ValuesIn(WindowImplementations()),
    [](const ::testing::TestParamInfo<WindowImplementation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::conformance

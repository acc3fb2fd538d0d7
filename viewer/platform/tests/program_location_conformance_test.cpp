// The same program-location case for every implementation: the program folder is
// this program's.
#include "window_conformance.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::conformance {
namespace {

class ProgramLocationConformance : public ::testing::TestWithParam<WindowImplementation> {
protected:
    std::unique_ptr<WindowRig> rig_ = GetParam().make();
    ProgramLocation& location_ = rig_->SubjectProgramLocation();
};

TEST_P(ProgramLocationConformance, TheProgramFolderIsThisProgramsWithoutATrailingSeparator)
{
    const std::string folder = location_.ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE('/', folder.back());
    EXPECT_NE('\\', folder.back());
    EXPECT_EQ(rig_->ThisProgramsFolder(), folder);
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProgramLocationConformance, ::testing::ValuesIn(WindowImplementations()),
    [](const ::testing::TestParamInfo<WindowImplementation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::conformance

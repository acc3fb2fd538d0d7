// The key-frame times that the glTF modes use are the viewer's own schedule (keyset/schedule.h).
#include <gltf/keyframe_times.h>
#include <keyset/files.h>
#include <keyset/schedule.h>

#include <gtest/gtest.h>

namespace keyframes::gltf {
namespace {

TEST(KeyFrameTimes, AreTheViewersSchedule)
{
    ASSERT_EQ(keyset::kKeyFrameCount, keyset::kFileCount + 1);
    ASSERT_EQ(keyset::kCycleMs, kCycleMs);
    for (int entry = 0; entry <= keyset::kFileCount; ++entry)
        EXPECT_EQ(keyFrameTimeMs(entry), keyset::keyFrameTimeMs(entry)) << "entry " << entry;
}

}  // namespace
}  // namespace keyframes::gltf

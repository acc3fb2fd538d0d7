// The fixed schedule of mesh files and times that fills the key-frame store.
#pragma once

#include "animation/generate.h"
#include "animation/keyframe.h"
#include <keyset/files.h>
#include <keyset/schedule.h>

#include <cstdint>
#include <string>

namespace platform {
class Clock;
class ProgramLocation;
}  // namespace platform

namespace animation {

inline constexpr int16_t kKeyFrameCount = keyset::kKeyFrameCount;
inline constexpr int32_t kAnimLength = keyset::kCycleMs;

// Time of entry i (0..13): round-half-even(i / 13.0 * animLength); entry 0 is 0.
int32_t ScheduleTime(int index, int32_t animLength);
// "/Vostrane_lores_00.x" ... "/Vostrane_lores_12.x" (with "\\" on Windows: platform::kPathSeparator);
// entry 13 is file 00 again.
std::string ScheduleFileName(int index);

// Fills the store as the set-up's key-frame step does: counts and length,
// AnimStart from clock before the first load, 14 entries in index order, then
// RenderFrame: fifteen GenerateKeyFrame calls (00..12, 00, 00).
// The files are those of keyFrameFolder (no trailing separator); when it is
// empty, of the program's folder (programLocation's, read afresh for every
// load); each is the folder, the separator and the name,
// and the textures are looked for in the folder and the separator. Throws platform::Failure when reading the
// program folder fails. Returns how many of the loads succeeded; each line a
// failed load tells context.messages is told once, however often it recurs.
// A keyFrameFolder that holds a manifest (keyframes.txt) is a set with times,
// which FillFromManifest fills instead (manifest_schedule.h).
int FillKeyFrameStore(KeyFrameStore& store, LoadingContext& context, platform::Clock& clock,
    platform::ProgramLocation& programLocation, const std::string& keyFrameFolder = {});

}  // namespace animation

// The key-frame store filled from a set whose poses have their own times: the
// manifest keyframes.txt of a key-frame folder (keyset/manifest.h) in place of
// the fixed schedule of 13 files.
#pragma once

#include "animation/generate.h"
#include "animation/keyframe.h"

#include <string>

namespace platform {
class Clock;
}  // namespace platform

namespace animation {

// Whether `keyFrameFolder` holds a manifest: any entry named keyframes.txt
// (one that is no regular file is refused by the filling, not overlooked).
bool HasManifest(const std::string& keyFrameFolder);

// Fills the store from the folder's manifest: one entry per manifest line,
// KeyFrameCount of them, AnimLength the last entry's time, AnimStart from the
// clock once the manifest is read and before the first load. Each distinct file
// is loaded once, into the first entry that names it; every later entry of it
// holds its own Time and plays that pose (PoseOf). An entry's Time is the
// manifest's even when its file fails to load, so the times always increase
// (bTimesIncrease). Then RenderFrame: one more load of entry 0's file. Loads
// tell `loads.messages` of their failures; a manifest that cannot be read or
// is refused is told on `told` in one line naming the file and its line, and
// leaves an empty store. Returns how many loads were made (distinct files + 1;
// 0 for a refused manifest).
int FillFromManifest(KeyFrameStore& store, LoadingContext& loads, const MessageSink& told, platform::Clock& clock,
    const std::string& keyFrameFolder);

}  // namespace animation

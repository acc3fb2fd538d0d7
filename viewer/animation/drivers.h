// The playback drivers: the tick counter to a segment and a blend factor, the
// blend into RenderFrame.Vertices, then the write into RenderFrame's mesh.
// Each throws (platform::Failure) when the pass fails; the pass then leaves the
// mesh's vertex data as it was.
#pragma once

#include "animation/keyframe.h"
#include "animation/morvane_binding.h"
#include "platform/clock.h"

namespace animation {

void AnimateLinear(KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane);
void AnimateHermite(KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane);
void AnimateCatmullRom(KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane);

}  // namespace animation

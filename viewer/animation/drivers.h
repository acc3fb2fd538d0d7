// The playback drivers: the tick counter to a segment and a blend factor, the
// blend into RenderFrame.Vertices, then the write into RenderFrame's mesh.
// Each throws (platform::Failure) when the pass fails; the pass then leaves the
// mesh's vertex data as it was.
#pragma once

#include "animation/keyframe.h"
#include "animation/morvane_binding.h"
#include "platform/clock.h"
#include "platform/vertex_blend.h"

namespace animation {

// With `gpu` (--gpu-blend), the key frames it holds are blended by the graphics
// system straight into RenderFrame's mesh; RenderFrame.Vertices is then left as it was.
void AnimateLinear(
    KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane, platform::HeldKeyFrames* gpu = nullptr);
void AnimateHermite(
    KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane, platform::HeldKeyFrames* gpu = nullptr);
void AnimateCatmullRom(
    KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane, platform::HeldKeyFrames* gpu = nullptr);

}  // namespace animation

#include <gltf/keyframe_times.h>
#include <keyset/files.h>

#include <cmath>

namespace keyframes::gltf {

int keyFrameTimeMs(int entry)
{
    // nearbyint rounds half to even in the default rounding mode, as the viewer does.
    return static_cast<int>(std::nearbyint(entry / static_cast<double>(keyset::kFileCount) * kCycleMs));
}

}  // namespace keyframes::gltf

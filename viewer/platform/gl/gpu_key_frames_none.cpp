// A build without blend/gpu: no key frames are held on the GPU.
#include "platform/gl/gl_factory.h"

namespace platform::gl {

HeldKeyFramesMaker GpuKeyFrameHolder(GlProcLoader)
{
    return [](const FloatBlends&, std::string& why) -> std::unique_ptr<HeldKeyFrames> {
        why = "this build has no GPU blends (MORVANE_GPU was off)";
        return nullptr;
    };
}

}  // namespace platform::gl

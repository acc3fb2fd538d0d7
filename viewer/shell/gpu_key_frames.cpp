// --gpu-blend: the key frames handed to the graphics system, which blends them
// into RenderFrame's mesh on the GPU once its probe has matched the library.
#include "shell/frm_main.h"

#include <exception>
#include <span>
#include <string>
#include <vector>

namespace shell {

bool FrmMain::HoldKeyFramesOnGpu()
{
    const auto fallBack = [this](const std::string& why) {
        gpuKeyFrames_.reset();
        animation::Tell(messages_, "--gpu-blend: " + why + "; blending on the CPU");
    };
    if (holdKeyFrames_ == nullptr || !*holdKeyFrames_) {
        fallBack("this renderer does not blend on the GPU");
        return false;
    }
    try {
        const platform::FloatBlends cpu {
            morvane_.FloatsLinear(), morvane_.FloatsHermite(), morvane_.FloatsCatmullRom()};
        std::string why;
        gpuKeyFrames_ = (*holdKeyFrames_)(cpu, why);
        if (gpuKeyFrames_ == nullptr) {
            fallBack(why);
            return false;
        }
        constexpr std::size_t kFloatsPerVertex = sizeof(KeyFrameVertexEx) / sizeof(float);
        std::vector<std::span<const float>> frames;
        for (const animation::KeyFrame& frame : Store.KeyFrames)
            frames.emplace_back(
                reinterpret_cast<const float*>(frame.Vertices.data()), frame.Vertices.size() * kFloatsPerVertex);
        gpuKeyFrames_->Hold(frames);
        return true;
    } catch (const std::exception& failure) {
        fallBack(failure.what());
        return false;
    }
}

}  // namespace shell

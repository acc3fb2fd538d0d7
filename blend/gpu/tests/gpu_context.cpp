#include "gpu_context.h"

#include <morvane.h>

#include <cstring>
#include <memory>

namespace morvane::gpu::testing {

CpuBlends library_blends()
{
    return {AnimateFloatsLinear, AnimateFloatsHermite, AnimateFloatsCatmullRom};
}

EglContext* shared_context(std::string& why)
{
    static std::string reason;
    static const std::unique_ptr<EglContext> context = EglContext::create(reason);
    why = reason;
    return context.get();
}

bool on_llvmpipe()
{
    std::string why;
    if (shared_context(why) == nullptr)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(EglContext::loader()("glGetString"));
    constexpr unsigned kRenderer = 0x1F01;  // GL_RENDERER
    const auto* renderer = get_string != nullptr ? reinterpret_cast<const char*>(get_string(kRenderer)) : nullptr;
    return renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
}

}  // namespace morvane::gpu::testing

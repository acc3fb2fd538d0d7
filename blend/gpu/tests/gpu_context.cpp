#include "gpu_context.h"

#include <morvane.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>

namespace morvane::gpu::testing {

CpuBlends library_blends()
{
    return {AnimateFloatsLinear, AnimateFloatsHermite, AnimateFloatsCatmullRom};
}

namespace {

// The EGL driver is loaded and unloaded behind the program's back (by libglvnd);
// pinning it keeps its stack frames nameable, so that LeakSanitizer can match
// the driver's process-lifetime allocations against the suppressions in lsan.supp.
void pin_gl_driver()
{
    for (const char* library : {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

}  // namespace

EglContext* shared_context(std::string& why)
{
    static std::string reason;
    static const std::unique_ptr<EglContext> context = [] {
        pin_gl_driver();
        return EglContext::create(reason);
    }();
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

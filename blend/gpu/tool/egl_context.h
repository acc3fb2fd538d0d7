// An OpenGL 4.3 core context without a window, through EGL: Mesa's surfaceless
// platform where EGL offers it (no display needed), else the default display.
#pragma once

#include <memory>
#include <string>

#include "morvane_gpu.hpp"

namespace morvane::gpu {

class EglContext {
public:
    // The context, made current on this thread; null with the reason in `why`.
    static std::unique_ptr<EglContext> create(std::string& why);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    static ProcLoader loader();

private:
    EglContext(void* display, void* context) : display_(display), context_(context) { }
    void* display_;
    void* context_;
};

}  // namespace morvane::gpu

// The SDL window as OpenGL's drawing surface: the one place where SDL and
// OpenGL meet (the context on the window, its drawable size, the buffer swap,
// the swap interval) and where the full-screen device gets its desktop cover.
#pragma once

#include "platform/gl_window.h"
#include "platform/sdl/sdl_video.h"

#include <memory>

namespace platform::sdl {

class SdlGlWindow final : public GlWindow {
public:
    // The window must have been made OpenGL-capable (SdlWindow is).
    explicit SdlGlWindow(std::shared_ptr<NativeWindow> window) : window_(std::move(window)) { }

    WindowHandle Handle() const override;
    // Throws Failure with SDL's message.
    std::unique_ptr<GlSurface> CreateContext() override;
    // SDL_GL_GetProcAddress.
    GlProcLoader ProcLoader() const override;

private:
    std::shared_ptr<NativeWindow> window_;
};

}  // namespace platform::sdl

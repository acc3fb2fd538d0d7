// What the OpenGL renderer (gl/) needs of the window it draws on, and no more:
// a GL context on the window, the window's drawable size, the buffer swap, and
// covering the desktop for a full-screen device. A window implementation
// provides it (sdl/); the renderer itself makes no window-system calls.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>

namespace platform {

struct PixelSize {
    int32_t width = 0, height = 0;
};

// While it lives, the window covers the whole desktop; dropping it gives the
// desktop the window back where it was, as large as it was, with its border.
class DesktopCover {
public:
    virtual ~DesktopCover() = default;
};

// An OpenGL 3.3 core context on a window, current from its creation on.
// Dropping it deletes the context.
class GlSurface {
public:
    virtual ~GlSurface() = default;
    // The window's default framebuffer in pixels.
    virtual PixelSize DrawableSize() const = 0;
    // Shows the default framebuffer's back buffer.
    virtual void SwapBuffers() = 0;
    // 0: swaps at once; 1: at the display's vertical retrace.
    virtual void SetSwapInterval(int interval) = 0;
    // The window covers the desktop until the cover goes. Throws Failure naming
    // what failed, with the window left as it was.
    virtual std::unique_ptr<DesktopCover> CoverDesktop() = 0;
};

// A GL function's address by name, for the context that is current.
using GlProcLoader = void* (*)(const char* name);

// A window that OpenGL can draw on.
class GlWindow {
public:
    virtual ~GlWindow() = default;
    // The loader of GL functions beyond OpenGL 3.3 for the contexts it makes; null: none.
    virtual GlProcLoader ProcLoader() const { return nullptr; }
    // The window's native handle, as the window reports it (Window::Handle).
    virtual WindowHandle Handle() const = 0;
    // Creates an OpenGL 3.3 core context on the window and makes it current. Throws Failure.
    virtual std::unique_ptr<GlSurface> CreateContext() = 0;
};

}  // namespace platform

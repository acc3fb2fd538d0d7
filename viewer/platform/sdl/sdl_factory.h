// What the composition root makes of the SDL platform, without SDL's headers.
#pragma once

#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/gl_window.h"
#include "platform/program_location.h"
#include "platform/window.h"

#include <memory>

namespace platform::sdl {

struct WindowWithGlSurface {
    std::unique_ptr<Window> window;
    std::shared_ptr<GlWindow> surface;  // the same window, as OpenGL's drawing surface
};

// The window as designed (hidden), OpenGL-capable. Throws Failure with SDL's message.
WindowWithGlSurface CreateWindowWithGlSurface(const WindowDesign& design);

// The clock, the program's location and the system fonts; none of them needs a window.
std::unique_ptr<Clock> CreateClock();
std::unique_ptr<ProgramLocation> CreateProgramLocation();
std::unique_ptr<Fonts> CreateFonts();

}  // namespace platform::sdl

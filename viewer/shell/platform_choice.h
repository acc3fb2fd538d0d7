// The composition root: which platform implementations the program runs on.
// The build picks one source by its target system: platform_sdl_gl.cpp (an SDL2
// window with OpenGL 3.3 drawing on it) or platform_win32_d3d8.cpp (a Win32
// window with Direct3D 8 drawing on it).
#pragma once

#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/program_location.h"
#include "platform/vertex_blend.h"
#include "platform/window.h"

#include <memory>

namespace shell {

// Declared in this order, so the graphics system goes before the window it draws on;
// the clock, the program location and the fonts need neither.
struct Platform {
    std::unique_ptr<platform::Clock> clock;
    std::unique_ptr<platform::ProgramLocation> programLocation;
    std::unique_ptr<platform::Fonts> fonts;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GraphicsSystem> graphics;
    // The graphics system's key frames held for blends on the GPU; empty where it has none.
    platform::HeldKeyFramesMaker holdKeyFrames;
};

// Creates the (hidden) window as designed and the graphics system that draws
// on it, and the system's clock, program location and fonts; throws
// platform::Failure with the system's message.
Platform CreatePlatform(const platform::WindowDesign& design);

}  // namespace shell

// The platform on Linux: an SDL2 window, OpenGL 3.3 drawing on it.
#include "shell/platform_choice.h"

#include "platform/gl/gl_factory.h"
#include "platform/sdl/sdl_factory.h"

namespace shell {

Platform CreatePlatform(const platform::WindowDesign& design)
{
    auto window = platform::sdl::CreateWindowWithGlSurface(design);
    Platform chosen;
    chosen.clock = platform::sdl::CreateClock();
    chosen.programLocation = platform::sdl::CreateProgramLocation();
    chosen.fonts = platform::sdl::CreateFonts();
    chosen.holdKeyFrames = platform::gl::GpuKeyFrameHolder(window.surface->ProcLoader());
    chosen.graphics = platform::gl::CreateGlGraphicsSystem(std::move(window.surface));
    chosen.window = std::move(window.window);
    return chosen;
}

}  // namespace shell

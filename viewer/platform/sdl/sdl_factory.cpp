#include "platform/sdl/sdl_factory.h"

#include "platform/sdl/font_description.h"
#include "platform/sdl/program_folder.h"
#include "platform/sdl/sdl_gl_window.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/tick_count.h"

namespace platform::sdl {

WindowWithGlSurface CreateWindowWithGlSurface(const WindowDesign& design)
{
    auto window = std::make_unique<SdlWindow>(design);
    auto surface = std::make_shared<SdlGlWindow>(window->Native());
    return {std::move(window), std::move(surface)};
}

std::unique_ptr<Clock> CreateClock()
{
    return std::make_unique<SdlClock>();
}

std::unique_ptr<ProgramLocation> CreateProgramLocation()
{
    return std::make_unique<SdlProgramLocation>();
}

std::unique_ptr<Fonts> CreateFonts()
{
    return std::make_unique<SdlFonts>();
}

}  // namespace platform::sdl

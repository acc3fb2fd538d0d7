#include "platform/sdl/sdl_factory.h"

#include "platform/sdl/sdl_gl_window.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

WindowWithGlSurface CreateWindowWithGlSurface(const WindowDesign& design)
{
    auto window = std::make_unique<SdlWindow>(design);
    auto surface = std::make_shared<SdlGlWindow>(window->Native());
    return {std::move(window), std::move(surface)};
}

}  // namespace platform::sdl

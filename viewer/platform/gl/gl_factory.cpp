#include "platform/gl/gl_factory.h"

#include "platform/gl/gl_graphics.h"

namespace platform::gl {

std::unique_ptr<GraphicsSystem> CreateGlGraphicsSystem(std::shared_ptr<GlWindow> window)
{
    return std::make_unique<GlGraphicsSystem>(std::move(window));
}

}  // namespace platform::gl

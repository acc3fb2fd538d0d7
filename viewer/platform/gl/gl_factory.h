// What the composition root makes of the OpenGL renderer.
#pragma once

#include "platform/gl_window.h"
#include "platform/graphics.h"

#include <memory>

namespace platform::gl {

std::unique_ptr<GraphicsSystem> CreateGlGraphicsSystem(std::shared_ptr<GlWindow> window);

}  // namespace platform::gl

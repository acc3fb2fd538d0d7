// What the composition root makes of the OpenGL renderer.
#pragma once

#include "platform/gl_window.h"
#include "platform/graphics.h"
#include "platform/vertex_blend.h"

#include <memory>

namespace platform::gl {

std::unique_ptr<GraphicsSystem> CreateGlGraphicsSystem(std::shared_ptr<GlWindow> window);

// Key frames held in GL buffers and blended there by compute shaders in double
// precision, into a GlMesh's vertex buffer. The maker is called while the
// renderer's context is current (after its device is made) and gives null,
// with the reason, where the context lacks OpenGL 4.3 or doubles, `load` is
// null, or the GPU's blends differ from the CPU library's in a bit of the probe.
HeldKeyFramesMaker GpuKeyFrameHolder(GlProcLoader load);

}  // namespace platform::gl

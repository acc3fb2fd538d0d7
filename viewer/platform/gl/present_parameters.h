// The present parameters of a new GL device, checked against what the context
// offers, and what they ask of the device once they pass.
#pragma once

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_context.h"
#include "platform/types.h"

#include <cstdint>

namespace platform::gl {

struct CheckedParameters {
    int32_t width = 0;
    int32_t height = 0;
    GLenum colorStorage = GL_RGBA8;  // the off-screen colour buffer's internal format
    bool hasDepth = false;
    bool fullScreen = false;
    int swapInterval = 1;  // 0: presents at once; 1: at the vertical retrace
};

// A windowed device of size 0 x 0 gets the window's drawable size. Throws
// Failure "CreateDevice: ..." naming what the parameters ask for that cannot be had.
CheckedParameters CheckPresentParameters(const PresentParameters& parameters, const GlContext& context);

}  // namespace platform::gl

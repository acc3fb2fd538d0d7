// The off-screen framebuffer a GL device draws into: a colour buffer and, when
// asked for, a 16-bit depth buffer, both cleared when made.
#pragma once

#include "platform/gl/gl_objects.h"

#include <cstdint>

namespace platform::gl {

class BackBuffer {
public:
    // Leaves it bound, with a viewport over all of it. Throws Failure when GL cannot draw into it.
    BackBuffer(int32_t width, int32_t height, GLenum colorStorage, bool withDepth);

    GLuint Name() const { return framebuffer_.get(); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool HasDepth() const { return depth_.get() != 0; }

private:
    Framebuffer framebuffer_;
    Renderbuffer color_;
    Renderbuffer depth_;
    int32_t width_;
    int32_t height_;
};

}  // namespace platform::gl

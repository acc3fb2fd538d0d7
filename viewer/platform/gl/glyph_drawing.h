// Glyph quads into the back buffer with the text program: blended over what
// is there in one colour, clipped to a rectangle, without depth or culling.
#pragma once

#include "platform/gl/back_buffer.h"
#include "platform/gl/gl_objects.h"
#include "platform/types.h"

#include <cstdint>
#include <span>

namespace platform::gl {

class GlyphDrawing {
public:
    // Builds the text program and its vertex buffer; throws Failure.
    GlyphDrawing();

    // vertices: x, y (back-buffer pixels), u, v per vertex, six per glyph, from
    // the atlas texture; clipped to clip. Throws Failure "DrawText: OpenGL error ...".
    void Draw(const BackBuffer& target, GLuint atlas, std::span<const float> vertices, uint32_t argb,
        const TextRect& clip) const;

private:
    Program program_;
    GLint targetSize_, atlas_, color_;
    VertexArray vertexArray_;
    Buffer vertices_;
};

}  // namespace platform::gl

// Indexed triangles into the back buffer with the scene program: the device's
// depth, culling, lighting, material and stage-0 texture states applied.
#pragma once

#include "platform/gl/back_buffer.h"
#include "platform/gl/device_states.h"
#include "platform/gl/gl_objects.h"
#include "platform/gl/scene_uniforms.h"

#include <cstdint>

namespace platform::gl {

class TriangleDrawing {
public:
    // Builds the scene program; throws Failure.
    TriangleDrawing();

    // indexCount 32-bit indices from firstIndex of the vertex array's index buffer.
    // Throws Failure "<operation>: OpenGL error ..." when GL reports one.
    void Draw(const char* operation, const BackBuffer& target, const DeviceStates& states, GLuint vertexArray,
        const VertexStreams& streams, uint32_t firstIndex, uint32_t indexCount) const;

private:
    Program program_;
    SceneUniforms uniforms_;
};

}  // namespace platform::gl

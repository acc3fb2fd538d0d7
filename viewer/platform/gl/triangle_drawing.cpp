#include "platform/gl/triangle_drawing.h"

#include "platform/gl/shader_program.h"
#include "platform/gl/shader_sources.h"

#include <string>

namespace platform::gl {

namespace {

GLenum DepthFunction(int32_t d3dCompare)
{
    switch (d3dCompare) {
    case kCompareNever:
        return GL_NEVER;
    case kCompareLess:
        return GL_LESS;
    case kCompareEqual:
        return GL_EQUAL;
    case kCompareGreater:
        return GL_GREATER;
    case kCompareNotEqual:
        return GL_NOTEQUAL;
    case kCompareGreaterEqual:
        return GL_GEQUAL;
    case kCompareAlways:
        return GL_ALWAYS;
    default:
        return GL_LEQUAL;  // kCompareLessEqual, Direct3D's default
    }
}

}  // namespace

TriangleDrawing::TriangleDrawing()
    : program_(BuildProgram("scene", shaders::kSceneVertex, shaders::kSceneFragment)), uniforms_(program_)
{
}

void TriangleDrawing::Draw(const char* operation, const BackBuffer& target, const DeviceStates& states,
    GLuint vertexArray, const VertexStreams& streams, uint32_t firstIndex, uint32_t indexCount) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.Name());
    glViewport(0, 0, target.Width(), target.Height());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (target.HasDepth() && states.zEnable != 0) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(DepthFunction(states.zFunc));
        glDepthMask(states.zWriteEnable != 0 ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // The image reaches the screen unmirrored, so Direct3D's clockwise is GL's clockwise.
    if (states.cullMode == kCullNone) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(states.cullMode == kCullClockwise ? GL_CCW : GL_CW);
    }
    glUseProgram(program_.get());
    uniforms_.Upload(states, streams, target.Width(), target.Height());
    uniforms_.BindStageZeroTexture(states);
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t)));
    glBindVertexArray(0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw Failure(std::string(operation) + ": OpenGL error " + std::to_string(error));
}

}  // namespace platform::gl

#include "platform/gl/glyph_drawing.h"

#include "platform/gl/argb_color.h"
#include "platform/gl/shader_program.h"
#include "platform/gl/shader_sources.h"

#include <algorithm>
#include <string>

namespace platform::gl {

GlyphDrawing::GlyphDrawing()
    : program_(BuildProgram("text", shaders::kTextVertex, shaders::kTextFragment)),
      targetSize_(Uniform(program_, "uTargetSize")),
      atlas_(Uniform(program_, "uAtlas")),
      color_(Uniform(program_, "uColor")),
      vertexArray_(MakeVertexArray()),
      vertices_(MakeBuffer())
{
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(
        1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
}

void GlyphDrawing::Draw(
    const BackBuffer& target, GLuint atlas, std::span<const float> vertices, uint32_t argb, const TextRect& clip) const
{
    const int32_t width = target.Width();
    const int32_t height = target.Height();
    const int32_t left = std::clamp(clip.Left, 0, width);
    const int32_t right = std::clamp(clip.Right, 0, width);
    const int32_t top = std::clamp(clip.Top, 0, height);
    const int32_t bottom = std::clamp(clip.Bottom, 0, height);
    if (vertices.empty() || right <= left || bottom <= top)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, target.Name());
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, height - bottom, right - left, bottom - top);  // GL counts rows from the bottom
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.get());
    glUniform2f(targetSize_, static_cast<float>(width), static_cast<float>(height));
    const ColorFloats color = FromArgb(argb);
    glUniform4f(color_, color.r, color.g, color.b, color.a);
    glUniform1i(atlas_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 4));
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw Failure("DrawText: OpenGL error " + std::to_string(error));
}

}  // namespace platform::gl

// The Direct3D device on OpenGL: a 640 x 480 (or as asked) off-screen back
// buffer with an optional 16-bit depth buffer, the fixed-function states, and
// a present that shows the back buffer scaled into the window, aspect kept.
// The device holds its life, its states and the scene bracket; checking the
// parameters, the back buffer, the draws and the present are units of their own.
#pragma once

#include "platform/gl/back_buffer.h"
#include "platform/gl/device_states.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/glyph_drawing.h"
#include "platform/gl/present_parameters.h"
#include "platform/gl/triangle_drawing.h"
#include "platform/graphics.h"
#include "platform/renderer_checks.h"

#include <memory>
#include <span>

namespace platform::gl {

class GlDevice final : public Device, public std::enable_shared_from_this<GlDevice> {
public:
    // Throws Failure naming what the parameters ask for that cannot be had.
    static std::shared_ptr<GlDevice> Create(std::shared_ptr<GlContext> context, const PresentParameters& parameters);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    void SetVertexShader(int32_t vertexFormat) override;
    void SetRenderState(int32_t state, int32_t value) override;
    void SetTextureStageState(int32_t stage, int32_t state, int32_t value) override;
    void SetTransform(int32_t transform, const Matrix4& matrix) override;
    void SetLight(int32_t index, const Light& light) override;
    void LightEnable(int32_t index, int16_t enable) override;
    void Clear(int32_t rectCount, int32_t flags, uint32_t color, float z, int32_t stencil) override;
    void BeginScene() override;
    void EndScene() override;
    void Present() override;
    void SetMaterial(const Material& material) override;
    void SetTexture(int32_t stage, const std::shared_ptr<Texture>& texture) override;

    // For the meshes and fonts of this device. Each throws Failure outside an open scene.
    void RequireScene(const char* operation) const { scene_.RequireOpen(operation); }
    void DrawTriangles(const char* operation, GLuint vertexArray, const VertexStreams& streams, uint32_t firstIndex,
        uint32_t indexCount);
    // vertices: x, y (back-buffer pixels), u, v per vertex, six per glyph; clipped to clip.
    void DrawGlyphs(GLuint atlas, std::span<const float> vertices, uint32_t argb, const TextRect& clip);

    int32_t Width() const { return backBuffer_.Width(); }
    int32_t Height() const { return backBuffer_.Height(); }
    const std::shared_ptr<GlContext>& Context() const { return context_; }
    // The off-screen framebuffer that the device draws into, Width() x Height() pixels.
    GLuint BackBufferName() const { return backBuffer_.Name(); }

private:
    GlDevice(std::shared_ptr<GlContext> context, const CheckedParameters& parameters);

    std::shared_ptr<GlContext> context_;
    // Declared after the context, so the desktop gets its window back before the
    // context goes; also when a half-made device throws from its constructor.
    std::unique_ptr<DesktopCover> cover_;
    BackBuffer backBuffer_;
    TriangleDrawing triangles_;
    GlyphDrawing glyphs_;
    DeviceStates states_;
    SceneBracket scene_;
};

// The device behind a Device reference; throws Failure (naming operation) when it is not one.
GlDevice& AsGlDevice(Device& device, const char* operation);

}  // namespace platform::gl

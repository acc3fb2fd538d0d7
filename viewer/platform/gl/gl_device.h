// The Direct3D device on OpenGL: a 640 x 480 (or as asked) off-screen back
// buffer with an optional 16-bit depth buffer, the fixed-function states, and
// a present that shows the back buffer scaled into the window, aspect kept.
#pragma once

#include "platform/gl/gl_context.h"
#include "platform/gl/gl_objects.h"
#include "platform/graphics.h"

#include <array>
#include <map>
#include <memory>
#include <span>

namespace platform::gl {

class GlTexture;

// Which attributes a vertex array feeds (the position always).
struct VertexStreams {
    bool normal = false;
    bool color = false;
    bool texCoord = false;
};

class GlDevice final : public Device, public std::enable_shared_from_this<GlDevice> {
public:
    static constexpr int kMaxActiveLights = 8;
    static constexpr int kTextureStages = 8;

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
    void RequireScene(const char* operation) const;
    void DrawTriangles(const char* operation, GLuint vertexArray, const VertexStreams& streams, uint32_t firstIndex,
        uint32_t indexCount);
    // vertices: x, y (back-buffer pixels), u, v per vertex, six per glyph; clipped to clip.
    void DrawGlyphs(GLuint atlas, std::span<const float> vertices, uint32_t argb, const TextRect& clip);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    const std::shared_ptr<GlContext>& Context() const { return context_; }
    // The off-screen framebuffer that the device draws into, Width() x Height() pixels.
    GLuint BackBufferName() const { return backBuffer_.get(); }

private:
    struct ProgramUniforms;
    struct LightSlot {
        Light light {};
        bool enabled = false;
    };
    struct StageStates {
        int32_t magFilter = kTextureFilterPoint;
        int32_t minFilter = kTextureFilterPoint;
        int32_t mipFilter = kTextureFilterNone;  // Direct3D 8's default: level 0 only, though a chain is loaded
    };

    GlDevice(std::shared_ptr<GlContext> context, const PresentParameters& parameters);
    void BuildBackBuffer(GLenum colorStorage);
    // The back buffer, shaders and text buffers of a new device.
    void BuildResources(const PresentParameters& parameters);
    // Full screen: the window covers the desktop, black, until the device goes.
    void CoverDesktop();
    void UploadSceneUniforms(const VertexStreams& streams);
    void BindStageZeroTexture();

    std::shared_ptr<GlContext> context_;
    // Declared after the context, so the desktop gets its window back before the
    // context goes; also when a half-made device throws from its constructor.
    std::unique_ptr<DesktopCover> cover_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool fullScreen_ = false;
    bool hasDepth_ = false;
    bool inScene_ = false;

    Framebuffer backBuffer_;
    Renderbuffer colorBuffer_;
    Renderbuffer depthBuffer_;
    Program sceneProgram_;
    Program textProgram_;
    std::unique_ptr<ProgramUniforms> uniforms_;
    VertexArray textVertexArray_;
    Buffer textVertices_;

    // Direct3D's defaults, except the depth test, which follows the depth buffer.
    int32_t zEnable_ = 0;
    int32_t zWriteEnable_ = 1;
    int32_t zFunc_ = kCompareLessEqual;
    int32_t cullMode_ = kCullCounterClockwise;
    int32_t lighting_ = 1;
    int32_t normalizeNormals_ = 0;
    uint32_t ambient_ = 0;
    std::array<StageStates, kTextureStages> stages_ {};
    std::array<std::shared_ptr<GlTexture>, kTextureStages> textures_ {};
    Matrix4 world_ {}, view_ {}, projection_ {};
    Material material_ {};
    std::map<int32_t, LightSlot> lights_;
};

// The device behind a Device reference; throws Failure (naming operation) when it is not one.
GlDevice& AsGlDevice(Device& device, const char* operation);

}  // namespace platform::gl

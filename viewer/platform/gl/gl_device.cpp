#include "platform/gl/gl_device.h"

#include "platform/d3dmath.h"
#include "platform/gl/argb_color.h"
#include "platform/gl/gl_texture.h"
#include "platform/gl/window_present.h"

#include <algorithm>
#include <string>

namespace platform::gl {

std::shared_ptr<GlDevice> GlDevice::Create(std::shared_ptr<GlContext> context, const PresentParameters& parameters)
{
    const CheckedParameters checked = CheckPresentParameters(parameters, *context);
    return std::shared_ptr<GlDevice>(new GlDevice(std::move(context), checked));
}

// A failure after the cover leaves a half-made device: its members go, the cover with them.
GlDevice::GlDevice(std::shared_ptr<GlContext> context, const CheckedParameters& parameters)
    : context_(std::move(context)),
      cover_(parameters.fullScreen ? CoverDesktopInBlack(context_->Surface()) : nullptr),
      backBuffer_(parameters.width, parameters.height, parameters.colorStorage, parameters.hasDepth)
{
    states_.zEnable = parameters.hasDepth ? 1 : 0;
    MatrixIdentity(states_.world);
    MatrixIdentity(states_.view);
    MatrixIdentity(states_.projection);
    context_->Surface().SetSwapInterval(parameters.swapInterval);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw Failure("CreateDevice: OpenGL error " + std::to_string(error));
}

GlDevice::~GlDevice() = default;

void GlDevice::SetVertexShader(int32_t)
{
    // Meshes feed their own vertex layout; the fixed-function format number changes nothing.
}

void GlDevice::SetRenderState(int32_t state, int32_t value)
{
    switch (state) {
    case kRenderStateZEnable:
        states_.zEnable = value;
        break;
    case kRenderStateZWriteEnable:
        states_.zWriteEnable = value;
        break;
    case kRenderStateZFunc:
        states_.zFunc = value;
        break;
    case kRenderStateCullMode:
        states_.cullMode = value;
        break;
    case kRenderStateLighting:
        states_.lighting = value;
        break;
    case kRenderStateAmbient:
        states_.ambient = static_cast<uint32_t>(value);
        break;
    case kRenderStateNormalizeNormals:
        states_.normalizeNormals = value;
        break;
    default:
        break;  // kept by Direct3D, without effect on what this device draws
    }
}

void GlDevice::SetTextureStageState(int32_t stage, int32_t state, int32_t value)
{
    CheckTextureStage("SetTextureStageState", stage);
    StageStates& stageStates = states_.stages[static_cast<std::size_t>(stage)];
    if (state == kTextureStageMagFilter)
        stageStates.magFilter = value;
    else if (state == kTextureStageMinFilter)
        stageStates.minFilter = value;
    else if (state == kTextureStageMipFilter)
        stageStates.mipFilter = value;
}

void GlDevice::SetTransform(int32_t transform, const Matrix4& matrix)
{
    if (transform == kTransformWorld)
        states_.world = matrix;
    else if (transform == kTransformView)
        states_.view = matrix;
    else if (transform == kTransformProjection)
        states_.projection = matrix;
    else if (!(transform >= kTransformTexture0 && transform <= kTransformTexture7) &&
        !(transform > kTransformWorld && transform <= kTransformWorldLast))
        throw Failure("SetTransform: transform " + std::to_string(transform) + " does not exist");
    // Texture transforms and the further world matrices are kept by Direct3D but unused here.
}

void GlDevice::SetLight(int32_t index, const Light& light)
{
    CheckLightIndex("SetLight", index);
    if (light.Type < kLightPoint || light.Type > kLightDirectional)
        throw Failure("SetLight: light type " + std::to_string(light.Type) + " does not exist");
    const Vector3& d = light.Direction;
    if (light.Type != kLightPoint && d.x == 0 && d.y == 0 && d.z == 0)
        throw Failure("SetLight: the light has no direction");
    if (light.Type != kLightDirectional && !(light.Range >= 0))
        throw Failure("SetLight: the light's range is negative");
    states_.lights[index].light = light;
}

void GlDevice::LightEnable(int32_t index, int16_t enable)
{
    CheckLightIndex("LightEnable", index);
    const bool on = enable != 0;
    if (on && !states_.lights[index].enabled) {
        const auto active = std::count_if(
            states_.lights.begin(), states_.lights.end(), [](const auto& slot) { return slot.second.enabled; });
        if (active >= kMaxActiveLights)
            throw Failure("LightEnable: no more than " + std::to_string(kMaxActiveLights) + " lights can be on");
    }
    // A light never set is Direct3D's default: white, directional, pointing along +z.
    LightSlot& slot = states_.lights[index];
    if (slot.light.Type == 0) {
        slot.light.Type = kLightDirectional;
        slot.light.Diffuse = {1, 1, 1, 0};
        slot.light.Direction = {0, 0, 1};
    }
    slot.enabled = on;
}

void GlDevice::Clear(int32_t rectCount, int32_t flags, uint32_t color, float z, int32_t)
{
    CheckWholeTargetClear(rectCount);
    if ((flags & ~(kClearTarget | kClearZBuffer | kClearStencil)) != 0 || flags == 0)
        throw Failure("Clear: flags " + std::to_string(flags) + " are not valid");
    if ((flags & kClearStencil) != 0)
        throw Failure("Clear: the device has no stencil buffer");
    if ((flags & kClearZBuffer) != 0 && !backBuffer_.HasDepth())
        throw Failure("Clear: the device has no depth buffer");
    glBindFramebuffer(GL_FRAMEBUFFER, backBuffer_.Name());
    glDisable(GL_SCISSOR_TEST);
    GLbitfield mask = 0;
    if ((flags & kClearTarget) != 0) {
        const ColorFloats c = FromArgb(color);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c.r, c.g, c.b, c.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kClearZBuffer) != 0) {
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(static_cast<double>(z), 0.0, 1.0));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
}

void GlDevice::BeginScene()
{
    scene_.Open([] {});
}

void GlDevice::EndScene()
{
    scene_.Close([] { glFlush(); });
}

void GlDevice::Present()
{
    scene_.RequireClosed("Present");
    PresentLetterboxed(context_->Surface(), backBuffer_);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw Failure("Present: OpenGL error " + std::to_string(error));
}

void GlDevice::SetMaterial(const Material& material)
{
    states_.material = material;
}

void GlDevice::SetTexture(int32_t stage, const std::shared_ptr<Texture>& texture)
{
    CheckTextureStage("SetTexture", stage);
    std::shared_ptr<GlTexture> ours;
    if (texture)
        ours = std::shared_ptr<GlTexture>(texture, &AsOwn<GlTexture>(*texture, "SetTexture", "texture"));
    states_.textures[static_cast<std::size_t>(stage)] = std::move(ours);
}

void GlDevice::DrawTriangles(
    const char* operation, GLuint vertexArray, const VertexStreams& streams, uint32_t firstIndex, uint32_t indexCount)
{
    RequireScene(operation);
    triangles_.Draw(operation, backBuffer_, states_, vertexArray, streams, firstIndex, indexCount);
}

void GlDevice::DrawGlyphs(GLuint atlas, std::span<const float> vertices, uint32_t argb, const TextRect& clip)
{
    RequireScene("DrawText");
    glyphs_.Draw(backBuffer_, atlas, vertices, argb, clip);
}

GlDevice& AsGlDevice(Device& device, const char* operation)
{
    return AsOwn<GlDevice>(device, operation, "device");
}

}  // namespace platform::gl

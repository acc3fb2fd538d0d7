#include "platform/gl/present_parameters.h"

#include <string>

namespace platform::gl {

namespace {

bool IsBackBufferFormat(int32_t format)
{
    // R8G8B8, A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5.
    return format >= kFormatR8G8B8 && format <= kFormatA1R5G5B5;
}

// The off-screen colour buffer that holds what the format holds, whatever the
// desktop's depth: the 16-bit formats keep 5 or 6 bits per channel, as drawn
// and as blended.
GLenum ColorStorageOf(int32_t backBufferFormat)
{
    switch (backBufferFormat) {
    case kFormatR5G6B5:
        return GL_RGB565;
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
        return GL_RGB5_A1;
    default:
        return GL_RGBA8;
    }
}

}  // namespace

CheckedParameters CheckPresentParameters(const PresentParameters& parameters, const GlContext& context)
{
    if (!IsBackBufferFormat(parameters.BackBufferFormat))
        throw Failure(
            "CreateDevice: back-buffer format " + std::to_string(parameters.BackBufferFormat) + " is not supported");
    if (parameters.MultiSampleType != kMultiSampleNone)
        throw Failure("CreateDevice: multisampling is not supported");
    if (parameters.BackBufferCount < 0 || parameters.BackBufferCount > kPresentBackBuffersMax)
        throw Failure(
            "CreateDevice: back-buffer count " + std::to_string(parameters.BackBufferCount) + " is out of range");
    CheckedParameters checked;
    checked.fullScreen = parameters.Windowed == 0;
    checked.width = parameters.BackBufferWidth;
    checked.height = parameters.BackBufferHeight;
    if (!checked.fullScreen && checked.width == 0 &&
        checked.height == 0) {  // a windowed device defaults to the client area
        const PixelSize client = context.Surface().DrawableSize();
        checked.width = client.width;
        checked.height = client.height;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (checked.width <= 0 || checked.height <= 0 || checked.width > maxSize || checked.height > maxSize)
        throw Failure("CreateDevice: a back buffer of " + std::to_string(checked.width) + " x " +
            std::to_string(checked.height) + " pixels is not possible");
    if (parameters.EnableAutoDepthStencil != 0) {
        if (parameters.AutoDepthStencilFormat != kFormatD16)
            throw Failure("CreateDevice: depth format " + std::to_string(parameters.AutoDepthStencilFormat) +
                " is not supported");
        if (!context.OffersDepth16())
            throw Failure("CreateDevice: OpenGL offers no 16-bit depth buffer");
        checked.hasDepth = true;
    }
    checked.colorStorage = ColorStorageOf(parameters.BackBufferFormat);
    checked.swapInterval = parameters.FullScreenPresentationInterval == kPresentIntervalImmediate ? 0 : 1;
    return checked;
}

}  // namespace platform::gl

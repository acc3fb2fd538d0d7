#include "platform/gl/gl_graphics.h"

#include "platform/d3dx_front.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_font.h"
#include "platform/gl/gl_mesh.h"
#include "platform/gl/gl_texture.h"
#include "platform/renderer_checks.h"

#include <string>

namespace platform::gl {

namespace {

using Shared = GlGraphicsSystem::Shared;

class GlDirect3D final : public Direct3D {
public:
    GlDirect3D(std::shared_ptr<Shared> shared, std::shared_ptr<GlContext> context)
        : shared_(std::move(shared)), context_(std::move(context))
    {
    }

    int32_t CheckDeviceFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat, int32_t usage,
        int32_t resourceType, int32_t checkFormat) noexcept override
    {
        const bool depthSurface = usage == kUsageDepthStencil && resourceType == kResourceTypeSurface;
        const bool knownDisplayFormat = adapterFormat >= kFormatR8G8B8 && adapterFormat <= kFormatA1R5G5B5;
        if (adapter != kAdapterDefault || deviceType != kDeviceTypeHardware || !knownDisplayFormat || !depthSurface ||
            checkFormat != kFormatD16)
            return kErrorNotAvailable;
        return context_->OffersDepth16() ? kResultOk : kErrorNotAvailable;
    }

    std::shared_ptr<Device> CreateDevice(
        int32_t adapter, int32_t deviceType, WindowHandle focusWindow, int32_t, PresentParameters& parameters) override
    {
        if (adapter != kAdapterDefault)
            throw Failure("CreateDevice: adapter " + std::to_string(adapter) + " does not exist");
        if (deviceType != kDeviceTypeHardware)
            throw Failure("CreateDevice: device type " + std::to_string(deviceType) + " is not offered");
        CheckDeviceWindow(shared_->window->Handle(), focusWindow, parameters);
        if (!shared_->device.expired())
            throw Failure("CreateDevice: the window already has a device");
        std::shared_ptr<Device> device = GlDevice::Create(context_, parameters);
        shared_->device = device;
        return device;
    }

private:
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<GlContext> context_;
};

class GlDirectX final : public DirectX {
public:
    explicit GlDirectX(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { }

    std::shared_ptr<Direct3D> Direct3DCreate() override
    {
        // The context comes first: the depth-format check asks GL before any device exists.
        std::shared_ptr<GlContext> context = shared_->context.lock();
        if (!context) {
            try {
                context = GlContext::Create(*shared_->window);
            } catch (const Failure& failure) {
                throw Failure(std::string("Direct3DCreate: ") + failure.what());
            }
            shared_->context = context;
        }
        return std::make_shared<GlDirect3D>(shared_, std::move(context));
    }

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace

GlGraphicsSystem::GlGraphicsSystem(std::shared_ptr<GlWindow> window)
    : shared_(std::make_shared<Shared>(Shared {std::move(window), {}, {}}))
{
}

std::shared_ptr<DirectX> GlGraphicsSystem::CreateDirectX()
{
    return std::make_shared<GlDirectX>(shared_);
}

std::shared_ptr<D3DX> GlGraphicsSystem::CreateD3DX()
{
    return CreateD3dxFront(std::make_unique<D3dxBackEndOf<&AsGlDevice, GlFont, GlMesh, GlTexture>>());
}

}  // namespace platform::gl

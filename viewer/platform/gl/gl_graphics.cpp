#include "platform/gl/gl_graphics.h"

#include "platform/file_to_load.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_font.h"
#include "platform/gl/gl_mesh.h"
#include "platform/gl/gl_texture.h"
#include "platform/message_text.h"
#include "platform/xfile_material_buffer.h"

#include <cstddef>
#include <span>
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
        const WindowHandle ours = shared_->window->Handle();
        const WindowHandle drawn = parameters.DeviceWindow != 0 ? parameters.DeviceWindow : focusWindow;
        if (drawn != ours || (focusWindow != 0 && focusWindow != ours))
            throw Failure("CreateDevice: the window is not the one this platform was made for");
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

std::shared_ptr<GlDevice> SharedDevice(Device& device, const char* operation)
{
    return AsGlDevice(device, operation).shared_from_this();
}

class GlD3DX final : public D3DX {
public:
    std::shared_ptr<Font> CreateFont(Device& device, const FontHandle& font) override
    {
        return std::make_shared<GlFont>(SharedDevice(device, "CreateFont"), font);
    }

    void DrawText(Font& font, uint32_t argb, std::string_view text, TextRect& rect, int32_t format) override
    {
        auto* ours = dynamic_cast<GlFont*>(&font);
        if (ours == nullptr)
            throw Failure("DrawText: the font does not belong to this platform");
        if (format != kTextFormatTopLeft)
            throw Failure("DrawText: format " + std::to_string(format) + " is not supported (only 0, top left)");
        ours->Draw(argb, text, rect);
    }

    MeshLoad LoadMeshFromX(const std::string& path, int32_t options, Device& device) override
    {
        AsGlDevice(device, "LoadMeshFromX");
        return LoadMeshFromXInMemory(ReadFileToLoad(path, "LoadMeshFromX", kMaxMeshLoadBytes), path, options, device);
    }

    MeshLoad LoadMeshFromXInMemory(
        std::span<const std::byte> bytes, const std::string& name, int32_t, Device& device) override
    {
        std::shared_ptr<GlDevice> owner = SharedDevice(device, "LoadMeshFromX");
        xfile::ReadResult read = xfile::readMemory(bytes, QuotedName(name));
        if (!read.ok())
            throw Failure("LoadMeshFromX: " + read.error);
        MeshLoad load;
        load.materialCount = static_cast<int32_t>(read.mesh.materials.size());
        load.materials = std::make_shared<XfileMaterialBuffer>(read.mesh.materials);
        load.mesh = std::make_shared<GlMesh>(std::move(owner), std::move(read.mesh));
        return load;
    }

    std::shared_ptr<Texture> CreateTextureFromFileEx(Device& device, const std::string& path, int32_t width,
        int32_t height, int32_t mipLevels, int32_t usage, int32_t format, int32_t pool, int32_t filter,
        int32_t mipFilter, uint32_t colorKey) override
    {
        AsGlDevice(device, "CreateTextureFromFileEx");
        return CreateTextureFromFileInMemoryEx(device, ReadFileToLoad(path, "CreateTextureFromFileEx"), path, width,
            height, mipLevels, usage, format, pool, filter, mipFilter, colorKey);
    }

    std::shared_ptr<Texture> CreateTextureFromFileInMemoryEx(Device& device, std::span<const std::byte> bytes,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t, int32_t, int32_t, int32_t,
        int32_t, uint32_t colorKey) override
    {
        const GlDevice& owner = AsGlDevice(device, "CreateTextureFromFileEx");
        // kD3DXDefault and 0 both mean the file's own size.
        if ((width != kD3DXDefault && width != 0) || (height != kD3DXDefault && height != 0))
            throw Failure("CreateTextureFromFileEx: resizing to " + std::to_string(width) + " x " +
                std::to_string(height) + " is not supported");
        return GlTexture::FromMemory(owner.Context(), bytes, name, mipLevels, colorKey);
    }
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
    return std::make_shared<GlD3DX>();
}

}  // namespace platform::gl

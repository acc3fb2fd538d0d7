#include "platform/d3d8/d3d8_graphics.h"

#include "platform/d3d8/com_ptr.h"
#include "platform/d3d8/d3d8_device.h"
#include "platform/d3d8/d3d8_font.h"
#include "platform/d3d8/d3d8_mesh.h"
#include "platform/d3d8/d3d8_texture.h"
#include "platform/d3d8/hresult.h"
#include "platform/d3d8/testing.h"
#include "platform/file_to_load.h"
#include "platform/message_text.h"
#include "platform/xfile_material_buffer.h"
#include <xfile/xfile.h>

#include <d3d8.h>

#include <cstddef>
#include <cstring>
#include <span>
#include <string>

// <windows.h> names these after its own text functions.
#undef CreateFont
#undef DrawText

namespace platform::d3d8 {

namespace {

static_assert(sizeof(PresentParameters) == sizeof(D3DPRESENT_PARAMETERS));

D3DPRESENT_PARAMETERS ToNative(const PresentParameters& parameters)
{
    D3DPRESENT_PARAMETERS native {};
    native.BackBufferWidth = static_cast<UINT>(parameters.BackBufferWidth);
    native.BackBufferHeight = static_cast<UINT>(parameters.BackBufferHeight);
    native.BackBufferFormat = static_cast<D3DFORMAT>(parameters.BackBufferFormat);
    native.BackBufferCount = static_cast<UINT>(parameters.BackBufferCount);
    native.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(parameters.MultiSampleType);
    native.SwapEffect = static_cast<D3DSWAPEFFECT>(parameters.SwapEffect);
    native.hDeviceWindow = reinterpret_cast<HWND>(parameters.DeviceWindow);
    native.Windowed = parameters.Windowed;
    native.EnableAutoDepthStencil = parameters.EnableAutoDepthStencil;
    native.AutoDepthStencilFormat = static_cast<D3DFORMAT>(parameters.AutoDepthStencilFormat);
    native.Flags = static_cast<DWORD>(parameters.Flags);
    native.FullScreen_RefreshRateInHz = static_cast<UINT>(parameters.FullScreenRefreshRateInHz);
    native.FullScreen_PresentationInterval = static_cast<UINT>(parameters.FullScreenPresentationInterval);
    return native;
}

// What CreateDevice settled on (a back-buffer count of 0 becomes 1, and the like).
void FromNative(const D3DPRESENT_PARAMETERS& native, PresentParameters& parameters)
{
    parameters.BackBufferWidth = static_cast<int32_t>(native.BackBufferWidth);
    parameters.BackBufferHeight = static_cast<int32_t>(native.BackBufferHeight);
    parameters.BackBufferFormat = static_cast<int32_t>(native.BackBufferFormat);
    parameters.BackBufferCount = static_cast<int32_t>(native.BackBufferCount);
}

class D3d8Direct3D final : public Direct3D {
public:
    D3d8Direct3D(ComPtr<IDirect3D8> direct3D, HWND window) : direct3D_(std::move(direct3D)), window_(window) { }

    int32_t CheckDeviceFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat, int32_t usage,
        int32_t resourceType, int32_t checkFormat) noexcept override
    {
        return static_cast<int32_t>(direct3D_->CheckDeviceFormat(static_cast<UINT>(adapter),
            static_cast<D3DDEVTYPE>(deviceType), static_cast<D3DFORMAT>(adapterFormat), static_cast<DWORD>(usage),
            static_cast<D3DRESOURCETYPE>(resourceType), static_cast<D3DFORMAT>(checkFormat)));
    }

    std::shared_ptr<Device> CreateDevice(int32_t adapter, int32_t deviceType, WindowHandle focusWindow,
        int32_t behaviorFlags, PresentParameters& parameters) override
    {
        const auto focus = reinterpret_cast<HWND>(focusWindow);
        const HWND drawn = parameters.DeviceWindow != 0 ? reinterpret_cast<HWND>(parameters.DeviceWindow) : focus;
        if (drawn != window_ || (focus != nullptr && focus != window_))
            throw Failure("CreateDevice: the window is not the one this platform was made for");
        D3DPRESENT_PARAMETERS native = ToNative(parameters);
        if (testing::LockableBackBuffersRequested())
            native.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        if (native.Windowed) {
            // Direct3D 8 presents a windowed device in the desktop's own format only.
            D3DDISPLAYMODE desktop {};
            Check(direct3D_->GetAdapterDisplayMode(static_cast<UINT>(adapter), &desktop), "GetAdapterDisplayMode");
            native.BackBufferFormat = desktop.Format;
        }
        ComPtr<IDirect3DDevice8> device;
        Check(direct3D_->CreateDevice(static_cast<UINT>(adapter), static_cast<D3DDEVTYPE>(deviceType), focus,
                  static_cast<DWORD>(behaviorFlags), &native, device.Receive()),
            "CreateDevice");
        FromNative(native, parameters);
        return std::make_shared<D3d8Device>(std::move(device), native);
    }

private:
    ComPtr<IDirect3D8> direct3D_;
    HWND window_;
};

class D3d8DirectX final : public DirectX {
public:
    explicit D3d8DirectX(HWND window) : window_(window) { }

    std::shared_ptr<Direct3D> Direct3DCreate() override
    {
        ComPtr<IDirect3D8> direct3D(Direct3DCreate8(D3D_SDK_VERSION));
        if (!direct3D)
            throw Failure("Direct3DCreate8: Direct3D 8 is not available");
        return std::make_shared<D3d8Direct3D>(std::move(direct3D), window_);
    }

private:
    HWND window_;
};

std::shared_ptr<D3d8Device> SharedDevice(Device& device, const char* operation)
{
    return AsD3d8Device(device, operation).shared_from_this();
}

class D3d8D3DX final : public D3DX {
public:
    std::shared_ptr<Font> CreateFont(Device& device, const FontHandle& font) override
    {
        return std::make_shared<D3d8Font>(SharedDevice(device, "CreateFont"), font);
    }

    void DrawText(Font& font, uint32_t argb, std::string_view text, TextRect& rect, int32_t format) override
    {
        auto* ours = dynamic_cast<D3d8Font*>(&font);
        if (ours == nullptr)
            throw Failure("DrawText: the font does not belong to this platform");
        if (format != kTextFormatTopLeft)
            throw Failure("DrawText: format " + std::to_string(format) + " is not supported (only 0, top left)");
        ours->Draw(argb, text, rect);
    }

    MeshLoad LoadMeshFromX(const std::string& path, int32_t options, Device& device) override
    {
        SharedDevice(device, "LoadMeshFromX");
        return LoadMeshFromXInMemory(ReadFileToLoad(path, "LoadMeshFromX", kMaxMeshLoadBytes), path, options, device);
    }

    MeshLoad LoadMeshFromXInMemory(
        std::span<const std::byte> bytes, const std::string& name, int32_t, Device& device) override
    {
        std::shared_ptr<D3d8Device> owner = SharedDevice(device, "LoadMeshFromX");
        xfile::ReadResult read = xfile::readMemory(bytes, QuotedName(name));
        if (!read.ok())
            throw Failure("LoadMeshFromX: " + read.error);
        MeshLoad load;
        load.materialCount = static_cast<int32_t>(read.mesh.materials.size());
        load.materials = std::make_shared<XfileMaterialBuffer>(read.mesh.materials);
        load.mesh = std::make_shared<D3d8Mesh>(std::move(owner), std::move(read.mesh));
        return load;
    }

    std::shared_ptr<Texture> CreateTextureFromFileEx(Device& device, const std::string& path, int32_t width,
        int32_t height, int32_t mipLevels, int32_t usage, int32_t format, int32_t pool, int32_t filter,
        int32_t mipFilter, uint32_t colorKey) override
    {
        SharedDevice(device, "CreateTextureFromFileEx");
        return CreateTextureFromFileInMemoryEx(device, ReadFileToLoad(path, "CreateTextureFromFileEx"), path, width,
            height, mipLevels, usage, format, pool, filter, mipFilter, colorKey);
    }

    std::shared_ptr<Texture> CreateTextureFromFileInMemoryEx(Device& device, std::span<const std::byte> bytes,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t, int32_t, int32_t, int32_t,
        int32_t, uint32_t colorKey) override
    {
        // -1 (D3DX_DEFAULT) and 0 both mean the file's own size.
        if ((width != -1 && width != 0) || (height != -1 && height != 0))
            throw Failure("CreateTextureFromFileEx: resizing to " + std::to_string(width) + " x " +
                std::to_string(height) + " is not supported");
        return D3d8Texture::FromMemory(
            SharedDevice(device, "CreateTextureFromFileEx"), bytes, name, mipLevels, colorKey);
    }
};

}  // namespace

D3d8GraphicsSystem::D3d8GraphicsSystem(HWND window) : window_(window)
{
}

std::shared_ptr<DirectX> D3d8GraphicsSystem::CreateDirectX()
{
    return std::make_shared<D3d8DirectX>(window_);
}

std::shared_ptr<D3DX> D3d8GraphicsSystem::CreateD3DX()
{
    return std::make_shared<D3d8D3DX>();
}

}  // namespace platform::d3d8

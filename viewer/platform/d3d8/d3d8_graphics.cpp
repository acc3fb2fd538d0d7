#include "platform/d3d8/d3d8_graphics.h"

#include "platform/d3d8/com_ptr.h"
#include "platform/d3d8/d3d8_device.h"
#include "platform/d3d8/d3d8_font.h"
#include "platform/d3d8/d3d8_mesh.h"
#include "platform/d3d8/d3d8_texture.h"
#include "platform/d3d8/hresult.h"
#include "platform/d3dx_front.h"
#include "platform/renderer_checks.h"

#include <d3d8.h>

#include <string>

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
    D3d8Direct3D(ComPtr<IDirect3D8> direct3D, HWND window, const D3d8Options& options)
        : direct3D_(std::move(direct3D)), window_(window), options_(options)
    {
    }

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
        CheckDeviceWindow(reinterpret_cast<WindowHandle>(window_), focusWindow, parameters);
        const auto focus = reinterpret_cast<HWND>(focusWindow);
        D3DPRESENT_PARAMETERS native = ToNative(parameters);
        if (options_.lockableBackBuffers)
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
    D3d8Options options_;
};

class D3d8DirectX final : public DirectX {
public:
    D3d8DirectX(HWND window, const D3d8Options& options) : window_(window), options_(options) { }

    std::shared_ptr<Direct3D> Direct3DCreate() override
    {
        ComPtr<IDirect3D8> direct3D(Direct3DCreate8(D3D_SDK_VERSION));
        if (!direct3D)
            throw Failure("Direct3DCreate8: Direct3D 8 is not available");
        return std::make_shared<D3d8Direct3D>(std::move(direct3D), window_, options_);
    }

private:
    HWND window_;
    D3d8Options options_;
};

}  // namespace

D3d8GraphicsSystem::D3d8GraphicsSystem(HWND window, const D3d8Options& options) : window_(window), options_(options)
{
}

std::shared_ptr<DirectX> D3d8GraphicsSystem::CreateDirectX()
{
    return std::make_shared<D3d8DirectX>(window_, options_);
}

std::shared_ptr<D3DX> D3d8GraphicsSystem::CreateD3DX()
{
    return CreateD3dxFront(std::make_unique<D3dxBackEndOf<&AsD3d8Device, D3d8Font, D3d8Mesh, D3d8Texture>>());
}

}  // namespace platform::d3d8

#include "platform/d3d8/d3d8_device.h"

#include "platform/d3d8/d3d8_texture.h"
#include "platform/d3d8/hresult.h"

#include <cstring>
#include <string>

namespace platform::d3d8 {

namespace {

// The platform's records are laid out as Direct3D's.
static_assert(sizeof(Matrix4) == sizeof(D3DMATRIX));
static_assert(sizeof(Light) == sizeof(D3DLIGHT8));
static_assert(sizeof(Material) == sizeof(D3DMATERIAL8));

template <class To, class From>
To Same(const From& from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace

D3d8Device::D3d8Device(ComPtr<IDirect3DDevice8> device, const D3DPRESENT_PARAMETERS& parameters)
    : device_(std::move(device)), parameters_(parameters)
{
}

void D3d8Device::SetVertexShader(int32_t vertexFormat)
{
    Check(device_->SetVertexShader(static_cast<DWORD>(vertexFormat)), "SetVertexShader");
}

void D3d8Device::SetRenderState(int32_t state, int32_t value)
{
    Check(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), static_cast<DWORD>(value)), "SetRenderState");
}

void D3d8Device::SetTextureStageState(int32_t stage, int32_t state, int32_t value)
{
    Check(device_->SetTextureStageState(
              static_cast<DWORD>(stage), static_cast<D3DTEXTURESTAGESTATETYPE>(state), static_cast<DWORD>(value)),
        "SetTextureStageState");
}

void D3d8Device::SetTransform(int32_t transform, const Matrix4& matrix)
{
    const auto native = Same<D3DMATRIX>(matrix);
    Check(device_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(transform), &native), "SetTransform");
}

void D3d8Device::SetLight(int32_t index, const Light& light)
{
    CheckLightIndex("SetLight", index);
    const auto native = Same<D3DLIGHT8>(light);
    Check(device_->SetLight(static_cast<DWORD>(index), &native), "SetLight");
}

void D3d8Device::LightEnable(int32_t index, int16_t enable)
{
    CheckLightIndex("LightEnable", index);
    Check(device_->LightEnable(static_cast<DWORD>(index), enable != 0 ? TRUE : FALSE), "LightEnable");
}

void D3d8Device::Clear(int32_t rectCount, int32_t flags, uint32_t color, float z, int32_t stencil)
{
    CheckWholeTargetClear(rectCount);
    Check(device_->Clear(0, nullptr, static_cast<DWORD>(flags), color, z, static_cast<DWORD>(stencil)), "Clear");
}

void D3d8Device::BeginScene()
{
    scene_.Open([this] {
        Restored();
        Check(device_->BeginScene(), "BeginScene");
    });
}

void D3d8Device::EndScene()
{
    scene_.Close([this] { Check(device_->EndScene(), "EndScene"); });
}

void D3d8Device::Present()
{
    scene_.RequireClosed("Present");
    if (beforePresent_)
        beforePresent_();
    const HRESULT result = device_->Present(nullptr, nullptr, nullptr, nullptr);
    // A full-screen device loses the screen when another window takes it; the
    // frame is dropped and the device reset when the screen comes back.
    if (result == D3DERR_DEVICELOST)
        return;
    Check(result, "Present");
}

bool D3d8Device::Restored()
{
    const HRESULT level = device_->TestCooperativeLevel();
    if (level == D3DERR_DEVICENOTRESET) {
        // Every resource of this platform lives in the managed pool and survives a reset.
        D3DPRESENT_PARAMETERS parameters = parameters_;
        Check(device_->Reset(&parameters), "Reset");
        return true;
    }
    return SUCCEEDED(level);
}

void D3d8Device::SetMaterial(const Material& material)
{
    const auto native = Same<D3DMATERIAL8>(material);
    Check(device_->SetMaterial(&native), "SetMaterial");
}

void D3d8Device::SetTexture(int32_t stage, const std::shared_ptr<Texture>& texture)
{
    CheckTextureStage("SetTexture", stage);
    IDirect3DTexture8* native = texture ? AsOwn<D3d8Texture>(*texture, "SetTexture", "texture").Native() : nullptr;
    Check(device_->SetTexture(static_cast<DWORD>(stage), native), "SetTexture");
}

D3d8Device& AsD3d8Device(Device& device, const char* operation)
{
    return AsOwn<D3d8Device>(device, operation, "device");
}

}  // namespace platform::d3d8

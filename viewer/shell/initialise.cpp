// The set-up: objects, the full-screen device, the scene's states and
// transforms, the overlay font, the key frames and the light.
#include "shell/frm_main.h"

#include "animation/generate.h"
#include "animation/schedule.h"
#include "animation/vector_helpers.h"
#include "platform/d3dmath.h"
#include "platform/message_text.h"
#include "shell/camera.h"
#include "shell/require.h"

#include <exception>

namespace shell {

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
// Position and normal: the layout of every mesh the viewer draws.
constexpr int32_t kVertexFormatPositionNormal = platform::kFvfXyz | platform::kFvfNormal;
constexpr int32_t kAmbientGrey = 0x00404040;

}  // namespace

int16_t FrmMain::Initialise()
{
    try {
        DX = graphics_.CreateDirectX();
        D3D = Require(DX, "the DirectX object").Direct3DCreate();
        D3DX = graphics_.CreateD3DX();

        platform::PresentParameters parameters {};
        parameters.SwapEffect = platform::kSwapEffectFlip;
        parameters.BackBufferCount = 1;
        parameters.BackBufferFormat = platform::kFormatR5G6B5;
        parameters.BackBufferWidth = kScreenWidth;
        parameters.BackBufferHeight = kScreenHeight;
        parameters.DeviceWindow = window_.Handle();
        if (options_.windowed)
            parameters.Windowed = 1;

        // A depth buffer when the adapter offers one; without it the set-up goes on.
        platform::Direct3D& direct3D = Require(D3D, "the Direct3D object");
        if (direct3D.CheckDeviceFormat(platform::kAdapterDefault, platform::kDeviceTypeHardware,
                platform::kFormatR5G6B5, platform::kUsageDepthStencil, platform::kResourceTypeSurface,
                platform::kFormatD16) == platform::kResultOk) {
            parameters.AutoDepthStencilFormat = platform::kFormatD16;
            parameters.EnableAutoDepthStencil = 1;
        }

        D3DDevice = direct3D.CreateDevice(platform::kAdapterDefault, platform::kDeviceTypeHardware, window_.Handle(),
            platform::kCreateSoftwareVertexProcessing, parameters);
        platform::Device& device = Require(D3DDevice, "the device");
        platform::D3DX& d3dx = Require(D3DX, "the D3DX object");
        device.SetVertexShader(kVertexFormatPositionNormal);

        device.SetRenderState(platform::kRenderStateLighting, 1);
        device.SetRenderState(platform::kRenderStateAmbient, kAmbientGrey);
        device.SetRenderState(platform::kRenderStateZEnable, 1);

        device.SetTextureStageState(0, platform::kTextureStageMagFilter, platform::kTextureFilterLinear);
        device.SetTextureStageState(0, platform::kTextureStageMinFilter, platform::kTextureFilterLinear);

        platform::MatrixIdentity(matWorld);
        device.SetTransform(platform::kTransformWorld, matWorld);

        platform::MatrixLookAtLH(matView, animation::MakeVector(-100, -15, 70), animation::MakeVector(0, 0, 0),
            animation::MakeVector(0, 0, 1));
        device.SetTransform(platform::kTransformView, matView);

        matProj = ProjectionMatrix();
        device.SetTransform(platform::kTransformProjection, matProj);

        FontSpec = fonts_.NewFontDescription();
        Require(FontSpec, "the font description").SetName("Verdana");
        FontSpec->SetSize(12);
        FontSpecRef = FontSpec;
        MainFont = d3dx.CreateFont(device, FontSpecRef->GetHandle());

        animation::LoadingContext loading {device, d3dx, Require(MainFont, "the font"), TextRect, window_, messages_};
        const int loaded =
            animation::FillKeyFrameStore(Store, loading, clock_, programLocation_, options_.keyFrameFolder);
        // A folder the user named with nothing to play in it ends the viewer; the
        // program's own folder plays whatever it has.
        if (loaded == 0 && !options_.keyFrameFolder.empty()) {
            animation::Tell(
                messages_, "no key frame of " + platform::QuotedName(options_.keyFrameFolder) + " could be loaded");
            return kFalse;
        }
        if (options_.gpuBlend)
            HoldKeyFramesOnGpu();

        Light.Diffuse = {1, 1, 1, 1};
        platform::Vec3Normalize(Light.Direction, animation::MakeVector(0, 0, -1));
        Light.Type = platform::kLightDirectional;
        device.SetLight(0, Light);
        device.LightEnable(0, kTrue);
        return kTrue;
    } catch (const std::exception&) {
        // Whatever was created so far stays; the caller shuts down.
        return kFalse;
    }
}

}  // namespace shell

// One frame: the orbit step, the camera, the model's subsets, the overlay
// lines, end-scene and present.
#include "shell/camera.h"
#include "shell/frm_main.h"
#include "shell/overlay_text.h"
#include "shell/require.h"

#include "animation/vector_helpers.h"
#include "platform/d3dmath.h"

#include <exception>
#include <string>

namespace shell {

void FrmMain::Render()
{
    bool sceneOpen = false;
    try {
        RenderSteps(sceneOpen);
    } catch (...) {
        // Close a scene that a failing step left open, so the next frame can
        // begin its own; the frame's failure is what the caller sees.
        if (sceneOpen && D3DDevice) {
            try {
                D3DDevice->EndScene();
            } catch (const std::exception&) {
            }
        }
        throw;
    }
}

void FrmMain::RenderSteps(bool& sceneOpen)
{
    platform::Device& device = Require(D3DDevice, "the device");

    Angle = NextAngle(Angle);
    platform::MatrixLookAtLH(matView, OrbitEye(Angle), animation::MakeVector(0, 0, 0), animation::MakeVector(0, 0, 1));
    device.SetTransform(platform::kTransformView, matView);

    device.Clear(0, platform::kClearTarget | platform::kClearZBuffer, 0, 1.0f, 0);
    device.BeginScene();
    sceneOpen = true;

    matWorld = ModelWorldMatrix();
    device.SetTransform(platform::kTransformWorld, matWorld);

    const animation::KeyFrame& frame = Store.RenderFrame;
    const int32_t subsets = frame.MaterialCount;
    for (int32_t i = 0; i < subsets; ++i) {
        // A frame whose arrays are shorter than its count (a failed load) stops here.
        const auto index = static_cast<size_t>(i);
        if (index >= frame.Materials.size() || index >= frame.Textures.size())
            throw platform::Failure("subset " + std::to_string(i) + " has no material");
        device.SetMaterial(frame.Materials[index]);
        device.SetTexture(0, frame.Textures[index]);
        Require(frame.Mesh, "the drawn mesh").DrawSubset(i);
    }

    platform::D3DX& d3dx = Require(D3DX, "the D3DX object");
    platform::Font& font = Require(MainFont, "the font");
    for (size_t line = 0; line < kOverlayLines.size(); ++line) {
        TextRect.Top = kOverlayLines[line].Top;
        TextRect.Bottom = kOverlayLines[line].Bottom;
        std::string text;
        switch (line) {
        case 0:
            text = FrameRateText(FPS);
            break;
        case 1:
            text = VertexCountText(Require(frame.Mesh, "the drawn mesh").GetNumVertices());
            break;
        case 2:
            text = kHelpText;
            break;
        default:
            text = ModeText(AnimMode);
            break;
        }
        TextRect.Right = RightToShow(kOverlayLines[line], TextRect.Left, d3dx.TextWidth(font, text));
        d3dx.DrawText(font, kTextColor, text, TextRect, platform::kTextFormatTopLeft);
    }

    // A failing end-scene is not tried a second time.
    sceneOpen = false;
    device.EndScene();
    device.Present();
}

}  // namespace shell

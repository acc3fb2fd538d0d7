// The Windows build's implementations: the recording platform, and Direct3D 8 on a
// Win32 window (under Wine on a private X desktop in the test suite).
#include "mesh_conformance.h"
#include "platform/d3d8/d3d8_graphics.h"
#include "platform/win32/win32_window.h"

namespace platform::conformance {

std::vector<Implementation> Implementations()
{
    return {{"Recording", MakeRecordingMeshes},
        {"D3d8", [] {
             return MakeFileMeshes(std::make_unique<win32::Win32Window>(WindowDesign {"conformance", 0, 0, 312, 213}),
                 [](Window& window) {
                     return std::make_unique<d3d8::D3d8GraphicsSystem>(
                         static_cast<win32::Win32Window&>(window).Native());
                 });
         }}};
}

}  // namespace platform::conformance

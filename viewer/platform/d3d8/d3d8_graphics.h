// The top-level graphics objects on Direct3D 8: the root, the Direct3D object
// (IDirect3D8) and the utility object (the shared front, d3dx_front.h, over
// this renderer's meshes, stb_image textures and GDI text).
#pragma once

#include "platform/d3d8/d3d8_factory.h"
#include "platform/graphics.h"

#include <windows.h>

#include <memory>

namespace platform::d3d8 {

class D3d8GraphicsSystem final : public GraphicsSystem {
public:
    // window: the one window that devices may draw on.
    explicit D3d8GraphicsSystem(HWND window, const D3d8Options& options = {});
    std::shared_ptr<DirectX> CreateDirectX() override;
    std::shared_ptr<D3DX> CreateD3DX() override;

private:
    HWND window_;
    D3d8Options options_;
};

}  // namespace platform::d3d8

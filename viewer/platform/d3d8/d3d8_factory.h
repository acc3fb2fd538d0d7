// What the composition root makes of the Direct3D 8 renderer, without the
// Windows or Direct3D headers.
#pragma once

#include "platform/graphics.h"
#include "platform/types.h"

#include <memory>

namespace platform::d3d8 {

// How the graphics system makes its devices; the defaults are the viewer's.
struct D3d8Options {
    // Back buffers that can be locked and read, as a read-back of the frames needs
    // (on some hardware they draw slower).
    bool lockableBackBuffers = false;
};

// window: the Handle() of the Win32 window that devices may draw on.
std::unique_ptr<GraphicsSystem> CreateD3d8GraphicsSystem(WindowHandle window, const D3d8Options& options = {});

}  // namespace platform::d3d8

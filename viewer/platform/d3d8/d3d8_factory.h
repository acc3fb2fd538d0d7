// What the composition root makes of the Direct3D 8 renderer, without the
// Windows or Direct3D headers.
#pragma once

#include "platform/graphics.h"
#include "platform/types.h"

#include <memory>

namespace platform::d3d8 {

// window: the Handle() of the Win32 window that devices may draw on.
std::unique_ptr<GraphicsSystem> CreateD3d8GraphicsSystem(WindowHandle window);

}  // namespace platform::d3d8

#include "platform/d3d8/d3d8_factory.h"

#include "platform/d3d8/d3d8_graphics.h"

namespace platform::d3d8 {

std::unique_ptr<GraphicsSystem> CreateD3d8GraphicsSystem(WindowHandle window, const D3d8Options& options)
{
    return std::make_unique<D3d8GraphicsSystem>(reinterpret_cast<HWND>(window), options);
}

}  // namespace platform::d3d8

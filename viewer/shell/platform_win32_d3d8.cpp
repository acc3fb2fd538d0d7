// The platform on Windows: a Win32 window, Direct3D 8 drawing on it.
#include "shell/platform_choice.h"

#include "platform/d3d8/d3d8_factory.h"
#include "platform/win32/win32_factory.h"

namespace shell {

Platform CreatePlatform(const platform::WindowDesign& design)
{
    auto window = platform::win32::CreateWin32Window(design);
    auto graphics = platform::d3d8::CreateD3d8GraphicsSystem(window->Handle());
    Platform chosen;
    chosen.clock = platform::win32::CreateClock();
    chosen.programLocation = platform::win32::CreateProgramLocation();
    chosen.fonts = platform::win32::CreateFonts();
    chosen.window = std::move(window);
    chosen.graphics = std::move(graphics);
    return chosen;
}

}  // namespace shell

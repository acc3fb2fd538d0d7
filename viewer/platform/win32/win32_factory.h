// What the composition root makes of the Win32 platform, without <windows.h>.
#pragma once

#include "platform/window.h"

#include <memory>

namespace platform::win32 {

// The window as designed (hidden); its Handle() is the HWND. Throws Failure.
std::unique_ptr<Window> CreateWin32Window(const WindowDesign& design);

}  // namespace platform::win32

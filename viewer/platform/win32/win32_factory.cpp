#include "platform/win32/win32_factory.h"

#include "platform/win32/win32_window.h"

namespace platform::win32 {

std::unique_ptr<Window> CreateWin32Window(const WindowDesign& design)
{
    return std::make_unique<Win32Window>(design);
}

}  // namespace platform::win32

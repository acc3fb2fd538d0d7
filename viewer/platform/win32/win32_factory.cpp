#include "platform/win32/win32_factory.h"

#include "platform/win32/font_description.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_program_location.h"
#include "platform/win32/win32_window.h"

namespace platform::win32 {

std::unique_ptr<Window> CreateWin32Window(const WindowDesign& design)
{
    return std::make_unique<Win32Window>(design);
}

std::unique_ptr<Clock> CreateClock()
{
    return std::make_unique<Win32Clock>();
}

std::unique_ptr<ProgramLocation> CreateProgramLocation()
{
    return std::make_unique<Win32ProgramLocation>();
}

std::unique_ptr<Fonts> CreateFonts()
{
    return std::make_unique<Win32Fonts>();
}

}  // namespace platform::win32

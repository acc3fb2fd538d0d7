// What the composition root makes of the Win32 platform, without <windows.h>.
#pragma once

#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/program_location.h"
#include "platform/window.h"

#include <memory>

namespace platform::win32 {

// The window as designed (hidden); its Handle() is the HWND. Throws Failure.
std::unique_ptr<Window> CreateWin32Window(const WindowDesign& design);

// The clock, the program's location and the system fonts; none of them needs a window.
std::unique_ptr<Clock> CreateClock();
std::unique_ptr<ProgramLocation> CreateProgramLocation();
std::unique_ptr<Fonts> CreateFonts();

}  // namespace platform::win32

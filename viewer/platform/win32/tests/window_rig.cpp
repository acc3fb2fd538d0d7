// The Win32 window, clock and program location for the window cases: input as
// messages posted to its queue, the system's tick count and module file name.
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_program_location.h"
#include "platform/win32/win32_window.h"
#include "window_conformance.h"

#include <windows.h>

#include <stdexcept>

namespace platform::conformance {
namespace {

class Win32Rig final : public WindowRig {
public:
    Window& Subject() override { return window_; }
    Clock& SubjectClock() override { return clock_; }
    ProgramLocation& SubjectProgramLocation() override { return location_; }
    void TypeSpace() override
    {
        Post(WM_KEYDOWN, VK_SPACE);
        Post(WM_KEYUP, VK_SPACE);
    }
    void Click(Button button) override
    {
        const UINT down = button == Button::Left ? WM_LBUTTONDOWN
            : button == Button::Middle           ? WM_MBUTTONDOWN
                                                 : WM_RBUTTONDOWN;
        const UINT up = button == Button::Left ? WM_LBUTTONUP : button == Button::Middle ? WM_MBUTTONUP : WM_RBUTTONUP;
        const LPARAM inside = MAKELPARAM(40, 30);
        Post(down, button == Button::Left ? MK_LBUTTON : button == Button::Middle ? MK_MBUTTON : MK_RBUTTON, inside);
        Post(up, 0, inside);
    }
    void RequestClose() override { Post(WM_CLOSE); }
    void Pause() override { Sleep(1); }
    uint32_t SystemMilliseconds() override { return ::GetTickCount(); }
    uint32_t Granularity() override { return 0; }
    // Sleep's own length and the tick count's steps differ (by 15 ms under Wine): until the count has moved on.
    void Wait(uint32_t milliseconds) override
    {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < milliseconds)
            Sleep(1);
    }
    std::string ThisProgramsFolder() override
    {
        char path[MAX_PATH] {};
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string folder(path, length);
        folder.resize(folder.find_last_of("\\/"));
        return folder;
    }

private:
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        if (!PostMessageA(window_.Native(), message, wParam, lParam))
            throw std::runtime_error("PostMessage failed");
    }

    win32::Win32Window window_ {WindowDesign {"conformance", 153, 418, 312, 213}};
    win32::Win32Clock clock_;
    win32::Win32ProgramLocation location_;
};

}  // namespace

std::vector<WindowImplementation> WindowImplementations()
{
    return {{"Win32", [] { return std::make_unique<Win32Rig>(); }}};
}

}  // namespace platform::conformance

// The SDL window, clock and program location for the window cases, under a
// private X server: the pointer and the keyboard driven through the server's test
// extension (xdotool), the close request as the window manager sends it
// (WM_DELETE_WINDOW), the kernel's uptime and /proc/self/exe.
#include "platform/sdl/program_folder.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/tick_count.h"
#include "window_conformance.h"
#include "xvfb_fixture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/sysinfo.h>

namespace platform::conformance {
namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

class SdlRig final : public WindowRig {
public:
    SdlRig()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(reinterpret_cast<SDL_Window*>(window_.Handle()), &info) != SDL_TRUE ||
            info.subsystem != SDL_SYSWM_X11)
            throw std::runtime_error("not an X11 window");
        xWindow_ = info.info.x11.window;
        if (!display_)
            throw std::runtime_error("no X display");
    }
    Window& Subject() override { return window_; }
    Clock& SubjectClock() override { return clock_; }
    ProgramLocation& SubjectProgramLocation() override { return location_; }
    void TypeSpace() override { Xdotool("key space"); }
    // SDL takes a button for its window only once it has seen the pointer come in: the
    // pointer goes there first, and SDL's queue is filled (not emptied) until it has.
    void Click(Button button) override
    {
        auto* native = reinterpret_cast<SDL_Window*>(window_.Handle());
        Xdotool("mousemove --window " + std::to_string(xWindow_) + " 40 30");
        for (int tries = 0; tries < 4000 && SDL_GetMouseFocus() != native; ++tries) {
            SDL_PumpEvents();
            if (SDL_GetMouseFocus() != native)
                SDL_Delay(5);
        }
        if (SDL_GetMouseFocus() != native)
            throw std::runtime_error("the pointer never came into the window");
        const char* number = button == Button::Left ? "1" : button == Button::Middle ? "2" : "3";
        Xdotool(std::string("click ") + number);
    }
    void RequestClose() override
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = xWindow_;
        event.xclient.message_type = XInternAtom(display_.get(), "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_.get(), "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        if (XSendEvent(display_.get(), xWindow_, False, NoEventMask, &event) == 0)
            throw std::runtime_error("XSendEvent failed");
        XSync(display_.get(), False);
    }
    void Pause() override { SDL_Delay(5); }
    // The kernel's uptime, in whole seconds rounded up.
    uint32_t SystemMilliseconds() override
    {
        struct sysinfo info { };
        if (sysinfo(&info) != 0)
            throw std::runtime_error("sysinfo failed");
        return static_cast<uint32_t>(static_cast<unsigned long long>(info.uptime) * 1000u);
    }
    uint32_t Granularity() override { return 1000; }
    void Wait(uint32_t milliseconds) override { SDL_Delay(milliseconds); }
    std::string ThisProgramsFolder() override
    {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    }

private:
    // One run of xdotool on the private server; it has sent its input when it returns.
    static void Xdotool(const std::string& arguments)
    {
        const std::string command = std::string(VELORIN_XDOTOOL) + " " + arguments;
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    testing::XvfbServer server_;  // first: the display outlives the window
    sdl::SdlWindow window_ {WindowDesign {"conformance", 20, 30, 312, 213}};
    std::unique_ptr<Display, DisplayCloser> display_ {XOpenDisplay(nullptr)};
    ::Window xWindow_ = 0;
    sdl::SdlClock clock_;
    sdl::SdlProgramLocation location_;
};

}  // namespace

std::vector<WindowImplementation> WindowImplementations()
{
    return {{"Sdl", [] { return std::make_unique<SdlRig>(); }}};
}

}  // namespace platform::conformance

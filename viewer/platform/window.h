// The viewer's one window with its events. The clock, the program's folder and
// the system fonts have interfaces of their own (clock.h, program_location.h,
// fonts.h).
//
// Implementations: sdl/ (SDL2), win32/ (the Win32 API) and recording/ (for
// tests: an event queue that the test fills).
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

namespace platform {

// What the window tells its owner. Handlers run only inside DoEvents().
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // The left mouse button released over the window.
    virtual void Click() = 0;
    // keyCode in Windows virtual-key numbering (Space = 32); shift: 1 shift, 2 ctrl, 4 alt.
    virtual void KeyUp(int16_t keyCode, int16_t shift) = 0;
    // The system asks the window to close (also SIGINT and SIGTERM).
    virtual void CloseRequest() = 0;
};

// The window as designed: caption and client-area placement in pixels. It is
// never resizable, has no title-bar buttons and stays out of the task bar.
// A desktop window instead is an ordinary one of that client size: the window
// manager places, decorates and lists it (left and top are not used).
struct WindowDesign {
    std::string caption;
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool desktopWindow = false;
};

class Window {
public:
    virtual ~Window() = default;
    // Where events go; null stops delivery. Not owned.
    virtual void SetEventSink(WindowEvents* sink) = 0;
    // Modeless, without an owner.
    virtual void Show() = 0;
    virtual WindowHandle Handle() = 0;
    // Dispatches every pending message; the event handlers run inside.
    virtual void DoEvents() = 0;
    // Closes the window; no events after it.
    virtual void Unload() = 0;
};

}  // namespace platform

// An invisible top-level window that owns the viewer's window: the system gives
// an owned window no task-bar button.
#pragma once

#include <windows.h>

namespace platform::win32 {

class HiddenOwner {
public:
    // Throws Failure with the system's error.
    HiddenOwner();
    ~HiddenOwner();
    HiddenOwner(const HiddenOwner&) = delete;
    HiddenOwner& operator=(const HiddenOwner&) = delete;

    HWND Native() const { return window_; }

private:
    HWND window_ = nullptr;
};

}  // namespace platform::win32

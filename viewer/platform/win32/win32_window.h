// The viewer's window on the Win32 API: a window class of its own, the window
// as designed, a PeekMessage pump.
#pragma once

#include "platform/win32/console_break.h"
#include "platform/window.h"

#include <windows.h>

#include <memory>

namespace platform::win32 {

class Win32Window final : public Window {
public:
    // Creates the window hidden. Throws Failure with the system's error.
    explicit Win32Window(const WindowDesign& design);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    void SetEventSink(WindowEvents* sink) override;
    void Show() override;
    WindowHandle Handle() override;
    void DoEvents() override;
    void Unload() override;

    HWND Native() const { return window_; }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // true when the message was the window's own business.
    bool Handle(UINT message, WPARAM wParam);
    void Close() noexcept;

    HWND window_ = nullptr;
    std::unique_ptr<ConsoleBreak> consoleBreak_;
    WindowEvents* sink_ = nullptr;
    bool unloaded_ = false;
};

// 1 shift, 2 ctrl, 4 alt, added up, as the keyboard is now.
int16_t CurrentShiftState();

}  // namespace platform::win32

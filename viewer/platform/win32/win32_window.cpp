#include "platform/win32/win32_window.h"

#include <string>

namespace platform::win32 {

namespace {

constexpr const char* kClassName = "VelorinMainWindow";
// What the console's break handler posts: a close request from outside the window system.
constexpr UINT kConsoleCloseMessage = WM_APP + 1;
// A caption, no title-bar buttons (no system menu), a fixed frame; a tool
// window stays out of the task bar.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr DWORD kExtendedStyle = WS_EX_TOOLWINDOW;
// A desktop window: its system menu with the close button and minimise, still a
// fixed frame, in the task bar.
constexpr DWORD kDesktopStyle = kStyle | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kDesktopExtendedStyle = WS_EX_APPWINDOW;

std::string SystemError(const char* operation)
{
    return std::string(operation) + " failed with error " + std::to_string(GetLastError());
}

void RegisterWindowClass(WNDPROC procedure)
{
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    // A second window of the program finds the class there already.
    if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Failure(SystemError("RegisterClassEx"));
}

}  // namespace

int16_t CurrentShiftState()
{
    int16_t shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= 1;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= 2;
    if (GetKeyState(VK_MENU) < 0)
        shift |= 4;
    return shift;
}

Win32Window::Win32Window(const WindowDesign& design)
{
    RegisterWindowClass(&WindowProcedure);
    // The design places the client area; the frame goes around it.
    const DWORD style = design.desktopWindow ? kDesktopStyle : kStyle;
    const DWORD extendedStyle = design.desktopWindow ? kDesktopExtendedStyle : kExtendedStyle;
    RECT frame {design.left, design.top, design.left + design.width, design.top + design.height};
    if (!AdjustWindowRectEx(&frame, style, FALSE, extendedStyle))
        throw Failure(SystemError("AdjustWindowRectEx"));
    // A desktop window goes where the system puts new windows.
    const int left = design.desktopWindow ? CW_USEDEFAULT : frame.left;
    const int top = design.desktopWindow ? CW_USEDEFAULT : frame.top;
    window_ = CreateWindowExA(extendedStyle, kClassName, design.caption.c_str(), style, left, top,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    if (window_ == nullptr)
        throw Failure(SystemError("CreateWindowEx"));
    consoleBreak_ = std::make_unique<ConsoleBreak>(window_, kConsoleCloseMessage);
}

Win32Window::~Win32Window()
{
    Close();
}

void Win32Window::Close() noexcept
{
    consoleBreak_.reset();
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self != nullptr && self->Handle(message, wParam))
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

bool Win32Window::Handle(UINT message, WPARAM wParam)
{
    const bool delivering = !unloaded_ && sink_ != nullptr;
    switch (message) {
    case WM_LBUTTONUP:
        if (delivering)
            sink_->Click();
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:  // keys released while Alt is down, and F10
        if (delivering)
            sink_->KeyUp(static_cast<int16_t>(wParam), CurrentShiftState());
        return message == WM_KEYUP;
    case WM_CLOSE:  // the window stays; its owner decides
    case kConsoleCloseMessage:
        if (delivering)
            sink_->CloseRequest();
        return true;
    default:
        return false;
    }
}

void Win32Window::SetEventSink(WindowEvents* sink)
{
    sink_ = sink;
}

void Win32Window::Show()
{
    if (unloaded_)
        throw Failure("Show: the window has been unloaded");
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

WindowHandle Win32Window::Handle()
{
    return reinterpret_cast<WindowHandle>(window_);
}

void Win32Window::DoEvents()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32Window::Unload()
{
    // Hidden, not destroyed: a device may still hold it as its focus window.
    unloaded_ = true;
    ShowWindow(window_, SW_HIDE);
}

}  // namespace platform::win32

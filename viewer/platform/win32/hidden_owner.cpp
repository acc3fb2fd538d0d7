#include "platform/win32/hidden_owner.h"

#include "platform/types.h"

#include <string>

namespace platform::win32 {

HiddenOwner::HiddenOwner()
{
    // The system's static class: the window is never shown and handles no message of its own.
    window_ =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window_ == nullptr)
        throw Failure("CreateWindowEx (the hidden owner) failed with error " + std::to_string(GetLastError()));
}

HiddenOwner::~HiddenOwner()
{
    DestroyWindow(window_);
}

}  // namespace platform::win32

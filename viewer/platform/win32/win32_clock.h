// The Win32 platform's clock: the system's own tick count.
#pragma once

#include "platform/clock.h"

#include <windows.h>

namespace platform::win32 {

class Win32Clock final : public Clock {
public:
    uint32_t GetTickCount() noexcept override { return ::GetTickCount(); }
};

}  // namespace platform::win32

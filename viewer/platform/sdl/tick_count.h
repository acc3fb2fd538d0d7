// The millisecond tick counter as GetTickCount keeps it: milliseconds since the
// system started, in 32 bits, so that it wraps after 49.7 days.
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <ctime>

namespace platform::sdl {

// The boot-time clock (it goes on while the system is suspended) in milliseconds,
// truncated to 32 bits.
uint32_t SystemTickCount() noexcept;

// The tick count of a reading of that clock: whole milliseconds, low 32 bits.
uint32_t TickCountOf(const timespec& sinceBoot) noexcept;

// The SDL platform's clock: the system's tick count.
class SdlClock final : public Clock {
public:
    uint32_t GetTickCount() noexcept override { return SystemTickCount(); }
};

}  // namespace platform::sdl

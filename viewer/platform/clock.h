// The millisecond tick counter that the playback drivers and the frame-rate
// count read.
//
// Implementations: sdl/ (the boot-time clock), win32/ (GetTickCount) and
// recording/ (a count that the test sets and steps).
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds, a 32-bit count that wraps. Never fails.
    virtual uint32_t GetTickCount() noexcept = 0;
};

}  // namespace platform

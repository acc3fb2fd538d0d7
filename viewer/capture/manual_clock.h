// A tick counter that the capture program sets: the viewer's scene is then
// drawn at a chosen animation time.
#pragma once

#include "platform/clock.h"

namespace capture {

class ManualClock final : public platform::Clock {
public:
    void Set(uint32_t ticks) { ticks_ = ticks; }
    uint32_t GetTickCount() noexcept override { return ticks_; }

private:
    uint32_t ticks_ = 1000000;
};

}  // namespace capture

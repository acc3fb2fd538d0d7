// Test-only hooks into the Direct3D 8 renderer: reading back what a device
// presented. Only tests and velorin-capture link them (platform_d3d8_testing);
// no Windows header here.
#pragma once

#include "picture.h"
#include "platform/graphics.h"

#include <memory>
#include <optional>

namespace platform::d3d8::testing {

class PresentCapture {
public:
    // From now on each Present of the device first keeps a copy of its back buffer,
    // which must be lockable (D3d8Options). Throws Failure for another platform's device.
    explicit PresentCapture(Device& device);

    // The back buffer of the last Present since; empty before one.
    const std::optional<Picture>& LastPresented() const { return *last_; }

private:
    std::shared_ptr<std::optional<Picture>> last_;  // shared with the device's call before each Present
};

}  // namespace platform::d3d8::testing

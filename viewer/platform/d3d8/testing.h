// Test-only hooks into the Direct3D 8 platform: reading back what a device drew.
#pragma once

#include "platform/d3d8/picture.h"
#include "platform/graphics.h"

#include <optional>

namespace platform::d3d8::testing {

// Devices created from now on get a lockable back buffer, which a readback needs.
void LockableBackBuffers(bool lockable);

// From now on every Present keeps a copy of the back buffer as it is shown.
void CapturePresents(Device& device);
// The back buffer of the last Present since CapturePresents; empty before one.
std::optional<Picture> LastPresentedImage(Device& device);

// Whether LockableBackBuffers asked for them (for the Direct3D object).
bool LockableBackBuffersRequested();

}  // namespace platform::d3d8::testing

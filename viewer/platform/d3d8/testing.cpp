#include "platform/d3d8/testing.h"

#include "platform/d3d8/d3d8_device.h"

namespace platform::d3d8::testing {

namespace {
bool gLockable = false;
}  // namespace

bool LockableBackBuffersRequested()
{
    return gLockable;
}

void LockableBackBuffers(bool lockable)
{
    gLockable = lockable;
}

void CapturePresents(Device& device)
{
    AsD3d8Device(device, "CapturePresents").CapturePresents(true);
}

std::optional<Picture> LastPresentedImage(Device& device)
{
    return AsD3d8Device(device, "LastPresentedImage").LastPresented();
}

}  // namespace platform::d3d8::testing

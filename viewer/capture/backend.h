// What the capture program needs of the back-end it runs on, beyond the
// platform interfaces: a device whose presented frames can be read back.
#pragma once

#include "platform/graphics.h"
#include "platform/window.h"
#include "png_writer.h"

#include <memory>
#include <string>

namespace capture {

// "OpenGL 3.3" or "Direct3D 8".
std::string BackendName();
// Before the device is created: the graphics system to draw on the window with,
// made (from the one the platform chose) so that its frames can be read back.
std::unique_ptr<platform::GraphicsSystem> GraphicsForCapture(
    platform::Window& window, std::unique_ptr<platform::GraphicsSystem> chosen);
// From now on each Present of the device keeps its frame.
void StartCapture(platform::Device& device);
// The frame of the last Present. Throws std::runtime_error before one.
Picture LastPresented(platform::Device& device);

}  // namespace capture

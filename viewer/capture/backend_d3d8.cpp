#include "backend.h"

#include "d3d8_testing.h"
#include "platform/d3d8/d3d8_factory.h"

#include <optional>
#include <stdexcept>

namespace capture {

namespace {

// The frames of the one device the program captures.
std::optional<platform::d3d8::testing::PresentCapture> gPresents;

}  // namespace

std::string BackendName()
{
    return "Direct3D 8";
}

std::unique_ptr<platform::GraphicsSystem> GraphicsForCapture(
    platform::Window& window, std::unique_ptr<platform::GraphicsSystem>)
{
    return platform::d3d8::CreateD3d8GraphicsSystem(window.Handle(), {.lockableBackBuffers = true});
}

void StartCapture(platform::Device& device)
{
    gPresents.emplace(device);
}

Picture LastPresented(platform::Device&)
{
    if (!gPresents || !gPresents->LastPresented())
        throw std::runtime_error("no frame has been presented");
    const platform::d3d8::Picture& image = *gPresents->LastPresented();
    return Picture {image.width, image.height, image.rgb};
}

}  // namespace capture

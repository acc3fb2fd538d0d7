#include "backend.h"

#include "gl_testing.h"

namespace capture {

std::string BackendName()
{
    return "OpenGL 3.3";
}

std::unique_ptr<platform::GraphicsSystem> GraphicsForCapture(
    platform::Window&, std::unique_ptr<platform::GraphicsSystem> chosen)
{
    return chosen;  // its back buffer can always be read
}

void StartCapture(platform::Device&)
{
    // The GL device draws into a back buffer of its own, which a present copies
    // to the window and leaves as it is: it is read after the present.
}

Picture LastPresented(platform::Device& device)
{
    const platform::gl::Image image = platform::gl::testing::ReadBackBuffer(device);
    Picture picture {image.width, image.height, {}};
    picture.rgb.reserve(image.rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        picture.rgb.insert(picture.rgb.end(), {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
    return picture;
}

}  // namespace capture

// What the viewer works through: the platform's interfaces, each for one concern.
#pragma once

#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/program_location.h"
#include "platform/vertex_blend.h"
#include "platform/window.h"

namespace shell {

// None of them owned: they must outlive whatever is given them.
struct ViewerPlatform {
    platform::Window& window;
    platform::Clock& clock;
    platform::ProgramLocation& programLocation;
    platform::Fonts& fonts;
    platform::GraphicsSystem& graphics;
    // Key frames held by the graphics system for --gpu-blend: null or empty where it holds none.
    const platform::HeldKeyFramesMaker* holdKeyFrames = nullptr;
};

}  // namespace shell

// Building a key frame from a .x mesh file, with a loading line on the screen.
#pragma once

#include "animation/keyframe.h"
#include "animation/messages.h"
#include "platform/graphics.h"
#include "platform/window.h"

#include <cstdint>
#include <string>

namespace animation {

// What key-frame loading draws with: the device, utility object and font of
// the set-up, the window's shared text rectangle, and the window itself (whose
// pending messages each loading line delivers); and
// where it tells of a key frame it could not load.
struct LoadingContext {
    platform::Device& device;
    platform::D3DX& d3dx;
    platform::Font& font;
    platform::TextRect& textRect;
    platform::Window& window;
    MessageSink messages = {};
};

// Clear, begin scene, TextRect = (10, 10, 500, 30), draw text in 0xFFFFCC00,
// end scene, present, deliver pending messages. Throws on the first failure;
// a failed text closes the scene first.
void ShowStatus(const std::string& text, LoadingContext& context);

// Loads meshPath into a new key frame. Never throws: on failure it returns the
// record as far as it got, with Time 0, and tells context.messages one line
// naming the file and the reason; the screen shows nothing of it.
KeyFrame GenerateKeyFrame(
    const std::string& meshPath, const std::string& textureFolder, int32_t time, LoadingContext& context);

// The same for the file `name` of `folder` (which ends in the separator) that
// a stranger's list names (a set's manifest): its bytes are read beneath the
// folder through no symbolic link (platform/file_to_load.h) and loaded as the
// memory variant does, under the name folder + name.
KeyFrame GenerateKeyFrameBeneath(
    const std::string& folder, const std::string& name, int32_t time, LoadingContext& context);

}  // namespace animation

// What a GL device shows on its window: the black desktop cover of a
// full-screen device, and each present's copy of the back buffer.
#pragma once

#include "platform/gl/back_buffer.h"
#include "platform/gl_window.h"

#include <memory>

namespace platform::gl {

// The window covers the desktop, black, until the cover goes. Throws Failure "CreateDevice: ...".
std::unique_ptr<DesktopCover> CoverDesktopInBlack(GlSurface& surface);

// The largest copy of the back buffer that fits the window, centred, the rest
// black; then the swap. Leaves the back buffer bound.
void PresentLetterboxed(GlSurface& surface, const BackBuffer& backBuffer);

}  // namespace platform::gl

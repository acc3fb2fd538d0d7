#include "platform/gl/window_present.h"

#include "platform/types.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::gl {

std::unique_ptr<DesktopCover> CoverDesktopInBlack(GlSurface& surface)
{
    std::unique_ptr<DesktopCover> cover;
    try {
        cover = surface.CoverDesktop();
    } catch (const Failure& failure) {
        throw Failure(std::string("CreateDevice: ") + failure.what());
    }
    // One black frame: the screen starts black, and the swap makes GL pick up the new window size.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    surface.SwapBuffers();
    return cover;
}

void PresentLetterboxed(GlSurface& surface, const BackBuffer& backBuffer)
{
    const int width = backBuffer.Width();
    const int height = backBuffer.Height();
    const PixelSize window = surface.DrawableSize();
    const double scale =
        std::min(static_cast<double>(window.width) / width, static_cast<double>(window.height) / height);
    const int shownWidth = static_cast<int>(std::lround(width * scale));
    const int shownHeight = static_cast<int>(std::lround(height * scale));
    const int left = (window.width - shownWidth) / 2;
    const int bottom = (window.height - shownHeight) / 2;

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer.Name());
    glBlitFramebuffer(
        0, 0, width, height, left, bottom, left + shownWidth, bottom + shownHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    surface.SwapBuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, backBuffer.Name());
}

}  // namespace platform::gl

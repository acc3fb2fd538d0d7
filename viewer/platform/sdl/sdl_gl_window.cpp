#include "platform/sdl/sdl_gl_window.h"

#include "platform/sdl/sdl_desktop_cover.h"

#include <string>

namespace platform::sdl {

namespace {

class SdlGlSurface final : public GlSurface {
public:
    SdlGlSurface(std::shared_ptr<NativeWindow> window, SDL_GLContext context)
        : window_(std::move(window)), context_(context)
    {
    }
    ~SdlGlSurface() override { SDL_GL_DeleteContext(context_); }
    SdlGlSurface(const SdlGlSurface&) = delete;
    SdlGlSurface& operator=(const SdlGlSurface&) = delete;

    PixelSize DrawableSize() const override
    {
        PixelSize size;
        SDL_GL_GetDrawableSize(window_->get(), &size.width, &size.height);
        return size;
    }

    void SwapBuffers() override { SDL_GL_SwapWindow(window_->get()); }

    void SetSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }

    std::unique_ptr<DesktopCover> CoverDesktop() override { return std::make_unique<SdlDesktopCover>(window_); }

private:
    std::shared_ptr<NativeWindow> window_;  // declared first: released after the context
    SDL_GLContext context_;
};

}  // namespace

WindowHandle SdlGlWindow::Handle() const
{
    return reinterpret_cast<WindowHandle>(window_->get());
}

GlProcLoader SdlGlWindow::ProcLoader() const
{
    return &SDL_GL_GetProcAddress;
}

std::unique_ptr<GlSurface> SdlGlWindow::CreateContext()
{
    SDL_GLContext context = SDL_GL_CreateContext(window_->get());
    if (context == nullptr)
        throw Failure(std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError());
    auto surface = std::make_unique<SdlGlSurface>(window_, context);
    if (SDL_GL_MakeCurrent(window_->get(), context) != 0)
        throw Failure(std::string("SDL_GL_MakeCurrent: ") + SDL_GetError());
    return surface;
}

}  // namespace platform::sdl

#include "platform/sdl/sdl_window.h"

#include "platform/sdl/virtual_keys.h"

#include <string>

namespace platform::sdl {

namespace {

// The colour and depth that the viewer asks for; SDL gives the nearest the display has.
void RequestGlSurface()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    // The scene has its own depth buffer off screen; the window only shows the finished image.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

SdlWindow::SdlWindow(const WindowDesign& design)
{
    std::shared_ptr<SdlVideo> video = SdlVideo::Open();
    RequestGlSurface();
    // A utility window has no minimise or maximise button and stays out of the task bar;
    // without SDL_WINDOW_RESIZABLE it cannot be resized.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    int left = design.left;
    int top = design.top;
    if (design.desktopWindow) {
        left = SDL_WINDOWPOS_UNDEFINED;
        top = SDL_WINDOWPOS_UNDEFINED;
    } else {
        flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;
    }
    SDL_Window* window = SDL_CreateWindow(design.caption.c_str(), left, top, design.width, design.height, flags);
    if (window == nullptr)
        throw Failure(std::string("SDL_CreateWindow: ") + SDL_GetError());
    native_ = std::make_shared<NativeWindow>(std::move(video), window);
}

void SdlWindow::SetEventSink(WindowEvents* sink)
{
    sink_ = sink;
}

void SdlWindow::Show()
{
    if (unloaded_)
        throw Failure("Show: the window has been unloaded");
    SDL_ShowWindow(native_->get());
}

WindowHandle SdlWindow::Handle()
{
    return reinterpret_cast<WindowHandle>(native_->get());
}

void SdlWindow::DoEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        Dispatch(event);
}

void SdlWindow::Dispatch(const SDL_Event& event)
{
    if (unloaded_ || sink_ == nullptr)
        return;
    switch (event.type) {
    case SDL_MOUSEBUTTONUP:  // the window's click is the left button's
        if (event.button.button == SDL_BUTTON_LEFT)
            sink_->Click();
        break;
    case SDL_KEYUP:
        if (const auto key = VirtualKeyOf(event.key.keysym.sym))
            sink_->KeyUp(*key, ShiftStateOf(event.key.keysym.mod));
        break;
    case SDL_QUIT:  // the close box, the window manager, SIGINT or SIGTERM
        sink_->CloseRequest();
        break;
    default:
        break;
    }
}

void SdlWindow::Unload()
{
    unloaded_ = true;
    SDL_HideWindow(native_->get());
}

}  // namespace platform::sdl

// The viewer's window on SDL2: events, showing, full screen.
#pragma once

#include "platform/sdl/sdl_video.h"
#include "platform/window.h"

#include <memory>

namespace platform::sdl {

class SdlWindow final : public Window {
public:
    // Creates the window hidden, with an OpenGL-capable surface. Throws Failure.
    explicit SdlWindow(const WindowDesign& design);

    void SetEventSink(WindowEvents* sink) override;
    void Show() override;
    WindowHandle Handle() override;
    void DoEvents() override;
    void Unload() override;

    // The native window, shared with the GL context drawn on it.
    const std::shared_ptr<NativeWindow>& Native() const { return native_; }

private:
    void Dispatch(const SDL_Event& event);

    std::shared_ptr<NativeWindow> native_;
    WindowEvents* sink_ = nullptr;
    bool unloaded_ = false;
};

}  // namespace platform::sdl

// What every renderer checks alike, with the same words: the device's window,
// the scene bracket, the light and texture-stage numbers, the whole-target
// clear, and that an object handed in is one of the renderer's own.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

namespace platform {

// Direct3D 8's texture stages: 0 to 7.
inline constexpr int kTextureStages = 8;

// BeginScene ... EndScene, outside of which nothing is drawn and within which nothing is presented.
class SceneBracket {
public:
    // Throws Failure when a scene is open; else begin() (the renderer's part) and the scene is open.
    template <class Begin>
    void Open(Begin&& begin)
    {
        if (open_)
            throw Failure("BeginScene: a scene is already open");
        begin();
        open_ = true;
    }

    // Throws Failure when no scene is open; else the scene is closed and end() does the renderer's part.
    template <class End>
    void Close(End&& end)
    {
        if (!open_)
            throw Failure("EndScene: no scene is open");
        open_ = false;
        end();
    }

    void RequireClosed(const char* operation) const
    {
        if (open_)
            throw Failure(std::string(operation) + ": the scene is still open");
    }

    void RequireOpen(const char* operation) const
    {
        if (!open_)
            throw Failure(std::string(operation) + ": drawing needs an open scene (BeginScene)");
    }

private:
    bool open_ = false;
};

// A device draws on the window its platform was made for (ours): the parameters' device window, or
// else the focus window; a focus window, when given, must be that window too.
inline void CheckDeviceWindow(WindowHandle ours, WindowHandle focusWindow, const PresentParameters& parameters)
{
    const WindowHandle drawn = parameters.DeviceWindow != 0 ? parameters.DeviceWindow : focusWindow;
    if (drawn != ours || (focusWindow != 0 && focusWindow != ours))
        throw Failure("CreateDevice: the window is not the one this platform was made for");
}

inline void CheckLightIndex(const char* operation, int32_t index)
{
    if (index < 0)
        throw Failure(std::string(operation) + ": index " + std::to_string(index) + " is negative");
}

inline void CheckTextureStage(const char* operation, int32_t stage)
{
    if (stage < 0 || stage >= kTextureStages)
        throw Failure(std::string(operation) + ": stage " + std::to_string(stage) + " does not exist");
}

inline void CheckWholeTargetClear(int32_t rectCount)
{
    if (rectCount != 0)
        throw Failure("Clear: clearing rectangles is not supported");
}

// object as the renderer's own type; throws Failure "<operation>: the <what> does not belong to this
// platform" when it is another's.
template <class Own, class Interface>
Own& AsOwn(Interface& object, const char* operation, const char* what)
{
    auto* own = dynamic_cast<Own*>(&object);
    if (own == nullptr)
        throw Failure(std::string(operation) + ": the " + what + " does not belong to this platform");
    return *own;
}

}  // namespace platform

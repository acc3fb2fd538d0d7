// The viewer's main loop taken apart, for its benchmark (bench/viewer/): the
// viewer as it stands after a successful start in the Hermite mode, and each
// step of one pass on its own, so that the benchmark sees this header (and the
// composition root's factory, platform_choice.h) and no part of the shell or
// the animation inside.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <memory>
#include <string>

namespace shell {

struct Platform;

class MainLoopProbe {
public:
    // The main window's design, for CreatePlatform.
    static platform::WindowDesign windowDesign();

    // Binds Morvane from `morvaneLibrary`, shows the platform's window and
    // starts the viewer on it in the Hermite mode, with the key frames of
    // `keyFrameFolder` (absolute, no trailing separator, as --keyframes makes
    // it), or those beside the program when it is empty. The platform
    // outlives the probe.
    MainLoopProbe(Platform& platform, const char* morvaneLibrary, const std::string& keyFrameFolder = {});
    ~MainLoopProbe();
    MainLoopProbe(const MainLoopProbe&) = delete;
    MainLoopProbe& operator=(const MainLoopProbe&) = delete;

    // The start succeeded: the render frame has a mesh and every key frame
    // as many vertices as it.
    bool loaded() const;
    int32_t vertexCount() const;
    // The viewer's last message line (a key frame that did not load, ...); empty when it said nothing.
    const std::string& lastMessage() const;

    // Morvane's Hermite blend of key frames 4 to 7 at `t` into the render
    // frame's vertices.
    void blend(float t);
    // The render frame's vertices written into its mesh's vertex buffer
    // (what the mesh's WriteVertexData answers).
    int32_t writeVertexBuffer();
    void render();
    // What the loop does per pass: the driver, Render, the frame-rate
    // update, the frame count, the window's events; onGpu: the driver's blend
    // on the GPU, as with --gpu-blend (after holdKeyFramesOnGpu).
    void pass(bool onGpu = false);
    // The key frames held by the graphics system, as --gpu-blend does at start:
    // empty, or why not.
    std::string holdKeyFramesOnGpu();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace shell

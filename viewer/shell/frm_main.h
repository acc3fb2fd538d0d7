// frmMain: the viewer's one window and all of its state, from start-up to
// shutdown. Load() is the program's main routine; the window's events arrive
// through the WindowEvents handlers, and only while pending messages are
// delivered (in the main loop, or inside a loading line).
#pragma once

#include "animation/keyframe.h"
#include "animation/messages.h"
#include "animation/morvane_binding.h"
#include "platform/graphics.h"
#include "platform/types.h"
#include "platform/vertex_blend.h"
#include "platform/window.h"
#include "shell/options.h"
#include "shell/viewer_platform.h"

#include <cstdint>
#include <memory>

namespace shell {

// The viewer's booleans are 16 bits wide.
inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

inline constexpr int32_t ModeLinear = 0;
inline constexpr int32_t ModeHermite = 1;
inline constexpr int32_t ModeCatmullRom = 2;

inline constexpr int16_t kKeySpace = 32;

// Exit status of Load(): a normal end, and a start-up that failed.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitStartFailed = 1;

class FrmMain : public platform::WindowEvents {
public:
    // The platform's parts must outlive the FrmMain; so must morvane.
    // messages hears what could not be loaded; the screen shows none of it.
    FrmMain(const ViewerPlatform& platform, animation::MorvaneBinding& morvane, ViewerOptions options = {},
        animation::MessageSink messages = {});
    ~FrmMain() override;
    FrmMain(const FrmMain&) = delete;
    FrmMain& operator=(const FrmMain&) = delete;

    // The main routine: show, set up, loop until a click, release, unload.
    // Returns the program's exit status.
    int Load();

    // Creates the objects and the device, sets the scene up and loads the key
    // frames. kTrue when every step succeeded; the first failure returns kFalse,
    // and so does a --keyframes folder of which no key frame loads (with a message).
    int16_t Initialise();

    // Draws one frame. Throws on the first failing platform operation.
    void Render();

    // One pass of the loop body after the driver and Render: the frames-per-
    // second count (FrameCount is raised by the caller afterwards).
    void UpdateFrameRate();

    // The playback driver of the current AnimMode; none for a value outside 0..2.
    // Throws when the pass fails.
    void RunDriver();

    // --gpu-blend (Initialise calls it): the key frames handed to the graphics
    // system, true; or a line on why not, false, and the CPU blends as without it.
    bool HoldKeyFramesOnGpu();
    // The key frames the graphics system holds for the drivers; null: the CPU blends.
    platform::HeldKeyFrames* GpuKeyFrames() const { return gpuKeyFrames_.get(); }

    // Window events.
    void Click() override;
    void KeyUp(int16_t keyCode, int16_t shift) override;
    void CloseRequest() override;

    // The members of the window. Every one is zero when the window is created.
    int32_t AnimMode = 0;
    std::shared_ptr<platform::DirectX> DX;
    std::shared_ptr<platform::Direct3D> D3D;
    std::shared_ptr<platform::Device> D3DDevice;
    std::shared_ptr<platform::D3DX> D3DX;
    int16_t bRunning = kFalse;
    std::shared_ptr<platform::Font> MainFont;
    std::shared_ptr<platform::FontDescription> FontSpec;
    std::shared_ptr<platform::FontDescription> FontSpecRef;
    platform::TextRect TextRect {};
    float Angle = 0;
    animation::KeyFrameStore Store;  // KeyFrameCount, AnimLength, AnimStart, KeyFrames, RenderFrame
    platform::Light Light {};
    platform::Matrix4 matWorld {};
    platform::Matrix4 matView {};
    platform::Matrix4 matProj {};
    int32_t LastTick = 0;
    int32_t FrameCount = 0;
    int16_t FPS = 0;

private:
    void RunMainLoop();
    void ShutDown();
    void RenderSteps(bool& sceneOpen);

    platform::Window& window_;
    platform::Clock& clock_;
    platform::ProgramLocation& programLocation_;
    platform::Fonts& fonts_;
    platform::GraphicsSystem& graphics_;
    animation::MorvaneBinding& morvane_;
    const ViewerOptions options_;
    const animation::MessageSink messages_;
    const platform::HeldKeyFramesMaker* holdKeyFrames_;
    std::unique_ptr<platform::HeldKeyFrames> gpuKeyFrames_;  // null: the CPU blends
    // Set by the first frames-per-second update; until then a reading of
    // 1000 or more is due whatever its sign as a 32-bit difference.
    bool frameRateCounted_ = false;
    // A close request from the system (or SIGINT/SIGTERM) during loading is
    // kept, so the loop ends at once instead of running on.
    bool closeRequested_ = false;
};

}  // namespace shell

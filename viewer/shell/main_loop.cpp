// The main routine: show, set up, the main loop, shutdown.
#include "shell/frm_main.h"

#include "animation/drivers.h"

#include <exception>

namespace shell {

namespace {

// Runs one step of the main routine; a failing step is skipped without a word
// and the routine goes on with the next one.
template <class Step>
void Skipping(Step&& step) noexcept
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

int FrmMain::Load()
{
    window_.Show();
    bRunning = Initialise();
    const bool started = bRunning != kFalse;
    AnimMode = ModeHermite;
    if (closeRequested_)
        bRunning = kFalse;

    RunMainLoop();
    ShutDown();
    return started ? kExitNormal : kExitStartFailed;
}

void FrmMain::RunMainLoop()
{
    while (bRunning != kFalse) {
        Skipping([this] { RunDriver(); });
        Skipping([this] { Render(); });
        Skipping([this] { UpdateFrameRate(); });
        // 32-bit wrap-around, without signed overflow.
        FrameCount = static_cast<int32_t>(static_cast<uint32_t>(FrameCount) + 1u);
        Skipping([this] { window_.DoEvents(); });
    }
}

void FrmMain::RunDriver()
{
    switch (AnimMode) {
    case ModeLinear:
        animation::AnimateLinear(Store, clock_, morvane_, gpuKeyFrames_.get());
        break;
    case ModeHermite:
        animation::AnimateHermite(Store, clock_, morvane_, gpuKeyFrames_.get());
        break;
    case ModeCatmullRom:
        animation::AnimateCatmullRom(Store, clock_, morvane_, gpuKeyFrames_.get());
        break;
    default:
        break;  // no driver: the mesh keeps its vertex data
    }
}

void FrmMain::UpdateFrameRate()
{
    const uint32_t reading = clock_.GetTickCount();
    const auto sinceLast = static_cast<int32_t>(reading - static_cast<uint32_t>(LastTick));
    // Before the first update LastTick is 0: any reading of 1000 or more is due,
    // also one of 2^31 or more, whose signed difference from 0 is negative.
    const bool due = frameRateCounted_ ? sinceLast >= 1000 : reading >= 1000u;
    if (!due)
        return;
    FPS = static_cast<int16_t>(FrameCount);
    FrameCount = 0;
    LastTick = static_cast<int32_t>(clock_.GetTickCount());
    frameRateCounted_ = true;
}

void FrmMain::ShutDown()
{
    // Only the viewer's references are dropped here; everything else still held
    // goes when the window object itself goes.
    // The held key frames are the device's context's: they go first.
    Skipping([this] { gpuKeyFrames_.reset(); });
    Skipping([this] { D3DDevice.reset(); });
    Skipping([this] { D3D.reset(); });
    Skipping([this] { DX.reset(); });
    Skipping([this] { window_.Unload(); });
}

}  // namespace shell

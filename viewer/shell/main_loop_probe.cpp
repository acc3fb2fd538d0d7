#include "shell/main_loop_probe.h"

#include "animation/drivers.h"
#include "animation/morvane_binding.h"
#include "shell/frm_main.h"
#include "shell/platform_choice.h"
#include "shell/window_design.h"

#include <cstddef>
#include <string>

namespace shell {

struct MainLoopProbe::State {
    Platform& platform;
    animation::MorvaneBinding morvane;
    std::string told;  // the viewer's last line
    FrmMain frmMain;
    AnimateKeyFramesSplineExFn hermite = nullptr;
    bool started = false;

    State(Platform& platform, const char* morvaneLibrary, const std::string& keyFrameFolder)
        : platform(platform),
          morvane(morvaneLibrary),
          frmMain({*platform.window, *platform.clock, *platform.programLocation, *platform.fonts, *platform.graphics,
                      &platform.holdKeyFrames},
              morvane, ViewerOptions {.keyFrameFolder = keyFrameFolder},
              [this](const std::string& line) { told = line; })
    {
    }
};

platform::WindowDesign MainLoopProbe::windowDesign()
{
    return FrmMainDesign();
}

MainLoopProbe::MainLoopProbe(Platform& platform, const char* morvaneLibrary, const std::string& keyFrameFolder)
    : state_(std::make_unique<State>(platform, morvaneLibrary, keyFrameFolder))
{
    platform.window->Show();
    state_->frmMain.AnimMode = ModeHermite;
    state_->started = state_->frmMain.Initialise() == kTrue;
    if (state_->started)
        state_->hermite = state_->morvane.HermiteEx();
}

MainLoopProbe::~MainLoopProbe() = default;

bool MainLoopProbe::loaded() const
{
    const auto& store = state_->frmMain.Store;
    if (!state_->started || !store.RenderFrame.Mesh)
        return false;
    for (const auto& keyFrame : store.KeyFrames) {
        if (keyFrame.Vertices.size() < static_cast<std::size_t>(vertexCount()))
            return false;
    }
    return true;
}

int32_t MainLoopProbe::vertexCount() const
{
    return state_->frmMain.Store.RenderFrame.Mesh->GetNumVertices();
}

const std::string& MainLoopProbe::lastMessage() const
{
    return state_->told;
}

void MainLoopProbe::blend(float t)
{
    auto& store = state_->frmMain.Store;
    state_->hermite(store.RenderFrame.Vertices.data(), store.KeyFrames[4].Vertices.data(),
        store.KeyFrames[5].Vertices.data(), store.KeyFrames[6].Vertices.data(), store.KeyFrames[7].Vertices.data(),
        vertexCount(), t);
}

int32_t MainLoopProbe::writeVertexBuffer()
{
    auto& frame = state_->frmMain.Store.RenderFrame;
    return frame.Mesh->WriteVertexData(0, vertexCount() * 24, 0, frame.Vertices.data());
}

void MainLoopProbe::render()
{
    state_->frmMain.Render();
}

std::string MainLoopProbe::holdKeyFramesOnGpu()
{
    state_->told.clear();
    return state_->frmMain.HoldKeyFramesOnGpu() ? std::string() : state_->told;
}

void MainLoopProbe::pass(bool onGpu)
{
    FrmMain& frm = state_->frmMain;
    animation::AnimateHermite(
        frm.Store, *state_->platform.clock, state_->morvane, onGpu ? frm.GpuKeyFrames() : nullptr);
    frm.Render();
    frm.UpdateFrameRate();
    ++frm.FrameCount;
    state_->platform.window->DoEvents();
}

}  // namespace shell

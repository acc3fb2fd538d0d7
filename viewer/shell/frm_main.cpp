#include "shell/frm_main.h"

#include <utility>

namespace shell {

FrmMain::FrmMain(const ViewerPlatform& platform, animation::MorvaneBinding& morvane, ViewerOptions options,
    animation::MessageSink messages)
    : window_(platform.window),
      clock_(platform.clock),
      programLocation_(platform.programLocation),
      fonts_(platform.fonts),
      graphics_(platform.graphics),
      morvane_(morvane),
      options_(std::move(options)),
      messages_(std::move(messages)),
      holdKeyFrames_(platform.holdKeyFrames)
{
    window_.SetEventSink(this);
}

FrmMain::~FrmMain()
{
    window_.SetEventSink(nullptr);
}

void FrmMain::Click()
{
    bRunning = kFalse;
}

void FrmMain::KeyUp(int16_t keyCode, int16_t /*shift*/)
{
    if (keyCode != kKeySpace)
        return;
    switch (AnimMode) {
    case ModeLinear:
        AnimMode = ModeHermite;
        break;
    case ModeHermite:
        AnimMode = ModeCatmullRom;
        break;
    default:
        AnimMode = ModeLinear;
        break;
    }
}

void FrmMain::CloseRequest()
{
    closeRequested_ = true;
    bRunning = kFalse;
}

}  // namespace shell

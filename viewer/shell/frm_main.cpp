#include "shell/frm_main.h"

#include <utility>

namespace shell {

FrmMain::FrmMain(platform::Window& window, platform::GraphicsSystem& graphics, animation::MorvaneBinding& morvane,
    ViewerOptions options, animation::MessageSink messages)
    : window_(window),
      graphics_(graphics),
      morvane_(morvane),
      options_(std::move(options)),
      messages_(std::move(messages))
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

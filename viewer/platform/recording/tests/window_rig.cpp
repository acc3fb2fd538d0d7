// The recording platform's window, clock and program location for the window
// cases: input is what the test queues, time and the folder are what it sets.
#include "platform/recording/recording.h"
#include "window_conformance.h"

namespace platform::conformance {
namespace {

class RecordingRig final : public WindowRig {
public:
    RecordingRig()
    {
        platform_.SetProgramFolder("/conformance/bin");
        platform_.SetTickCount(86'400'000);
    }
    Window& Subject() override { return platform_.Window(); }
    Clock& SubjectClock() override { return platform_.Clock(); }
    ProgramLocation& SubjectProgramLocation() override { return platform_.ProgramLocation(); }
    void TypeSpace() override { platform_.QueueEvent(recording::Event::KeyUp(32)); }
    // Its queue holds the left button's click alone.
    void Click(Button button) override
    {
        if (button == Button::Left)
            platform_.QueueEvent(recording::Event::Click());
    }
    void RequestClose() override { platform_.QueueEvent(recording::Event::CloseRequest()); }
    void Pause() override { }
    uint32_t SystemMilliseconds() override { return platform_.TickCount(); }
    uint32_t Granularity() override { return 0; }
    void Wait(uint32_t milliseconds) override { platform_.SetTickCount(platform_.TickCount() + milliseconds); }
    std::string ThisProgramsFolder() override { return "/conformance/bin"; }

private:
    recording::Platform platform_;
};

}  // namespace

std::vector<WindowImplementation> WindowImplementations()
{
    return {{"Recording", [] { return std::make_unique<RecordingRig>(); }}};
}

}  // namespace platform::conformance

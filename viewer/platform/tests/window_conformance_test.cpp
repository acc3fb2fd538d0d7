// The same window cases for every implementation: input becomes events only
// inside DoEvents, Space and the left button's click are the events the viewer
// acts on, a close request is an event and leaves the window open.
#include "window_conformance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::conformance {
namespace {

class Log final : public WindowEvents {
public:
    void Click() override { events.push_back("click"); }
    void KeyUp(int16_t keyCode, int16_t shift) override
    {
        events.push_back("key " + std::to_string(keyCode) + " " + std::to_string(shift));
    }
    void CloseRequest() override { events.push_back("close"); }
    std::vector<std::string> events;
};

class WindowConformance : public ::testing::TestWithParam<WindowImplementation> {
protected:
    WindowConformance()
    {
        window_.SetEventSink(&log_);
        window_.Show();
        window_.DoEvents();  // whatever showing the window produced
        log_.events.clear();
    }
    ~WindowConformance() override { window_.SetEventSink(nullptr); }

    // DoEvents until the log holds count events, a bounded number of tries; then once
    // more, so that an event too many shows.
    const std::vector<std::string>& DoEventsUntil(std::size_t count)
    {
        for (int tries = 0; tries < 4000 && log_.events.size() < count; ++tries) {
            window_.DoEvents();
            if (log_.events.size() < count)
                rig_->Pause();
        }
        window_.DoEvents();
        return log_.events;
    }

    std::unique_ptr<WindowRig> rig_ = GetParam().make();
    Window& window_ = rig_->Subject();
    Log log_;
};

TEST_P(WindowConformance, InputBecomesEventsOnlyInsideDoEvents)
{
    rig_->TypeSpace();
    rig_->Click(Button::Left);
    rig_->RequestClose();
    // The window's other calls, and those of the clock and the program location, deliver nothing.
    static_cast<void>(rig_->SubjectClock().GetTickCount());
    static_cast<void>(rig_->SubjectProgramLocation().ProgramFolder());
    static_cast<void>(window_.Handle());
    rig_->Wait(20);
    EXPECT_TRUE(log_.events.empty()) << "an event outside DoEvents: " << log_.events.front();
    EXPECT_EQ((std::vector<std::string> {"key 32 0", "click", "close"}), DoEventsUntil(3));
}

// The right and the middle button click nothing; Space, typed after them, shows that
// their input has been through.
TEST_P(WindowConformance, OnlyTheLeftButtonClicks)
{
    rig_->Click(Button::Right);
    rig_->Click(Button::Middle);
    rig_->TypeSpace();
    rig_->Click(Button::Left);
    EXPECT_EQ((std::vector<std::string> {"key 32 0", "click"}), DoEventsUntil(2));
}

// The owner decides what a close request does: the window stays and goes on delivering.
TEST_P(WindowConformance, ACloseRequestIsAnEventThatLeavesTheWindowOpen)
{
    const WindowHandle handle = window_.Handle();
    rig_->RequestClose();
    EXPECT_EQ((std::vector<std::string> {"close"}), DoEventsUntil(1));
    EXPECT_EQ(handle, window_.Handle());
    rig_->TypeSpace();
    EXPECT_EQ((std::vector<std::string> {"close", "key 32 0"}), DoEventsUntil(2));
}

INSTANTIATE_TEST_SUITE_P(Platforms, WindowConformance, ::testing::ValuesIn(WindowImplementations()),
    [](const ::testing::TestParamInfo<WindowImplementation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::conformance

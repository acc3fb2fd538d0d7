// The window and its event queue of the recording platform.
#include "platform/recording/format.h"
#include "platform/recording/state.h"

namespace platform::recording {

namespace {

const char* EventName(const Event& event)
{
    switch (event.kind) {
    case Event::Kind::Click:
        return "Click";
    case Event::Kind::KeyUp:
        return "KeyUp";
    case Event::Kind::CloseRequest:
        return "CloseRequest";
    }
    return "?";
}

class RecordingWindow final : public platform::Window {
public:
    explicit RecordingWindow(std::shared_ptr<State> state) : state_(std::move(state)) { }

    void SetEventSink(WindowEvents* sink) override
    {
        state_->ThrowIfFailing(state_->Log("SetEventSink", sink ? "SetEventSink(sink)" : "SetEventSink(null)"));
        state_->sink = sink;
    }

    void Show() override
    {
        state_->ThrowIfFailing(state_->Log("Show", "Show()"));
        state_->shown = true;
    }

    WindowHandle Handle() override
    {
        const auto call = state_->Log("Handle", "Handle()");
        state_->ThrowIfFailing(call);
        state_->SetResult(call, std::to_string(kWindowHandle));
        return kWindowHandle;
    }

    void DoEvents() override
    {
        const int number = ++state_->doEventsCalls;
        state_->ThrowIfFailing(state_->Log("DoEvents", "DoEvents()"));
        auto [first, last] = state_->scheduledEvents.equal_range(number);
        for (auto it = first; it != last; ++it)
            state_->pendingEvents.push_back(it->second);
        state_->scheduledEvents.erase(first, last);
        if (state_->unloaded) {
            state_->pendingEvents.clear();
            return;
        }
        if (state_->sink == nullptr)
            return;
        // Taken out first: a handler may queue further events for a later call.
        std::deque<Event> events;
        events.swap(state_->pendingEvents);
        for (const Event& event : events) {
            WindowEvents* sink = state_->sink;
            if (sink == nullptr || state_->unloaded)
                break;
            std::string text = std::string("Event(") + EventName(event);
            if (event.kind == Event::Kind::KeyUp)
                text += ", " + std::to_string(event.keyCode) + ", " + std::to_string(event.shift);
            state_->Note("Event", text + ")");
            switch (event.kind) {
            case Event::Kind::Click:
                sink->Click();
                break;
            case Event::Kind::KeyUp:
                sink->KeyUp(event.keyCode, event.shift);
                break;
            case Event::Kind::CloseRequest:
                sink->CloseRequest();
                break;
            }
        }
    }

    void Unload() override
    {
        state_->ThrowIfFailing(state_->Log("Unload", "Unload()"));
        state_->unloaded = true;
        state_->sink = nullptr;
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

std::unique_ptr<platform::Window> NewWindow(std::shared_ptr<State> state)
{
    return std::make_unique<RecordingWindow>(std::move(state));
}

}  // namespace platform::recording

// Font descriptions of the recording platform: each call logged with the
// description's id.
#include "platform/recording/format.h"
#include "platform/recording/state.h"

namespace platform::recording {

namespace {

class RecordingFontDescription final : public platform::FontDescription, public Object {
public:
    explicit RecordingFontDescription(std::shared_ptr<State> state) : Object(std::move(state), "FontDescription") { }

    void SetName(const std::string& face) override
    {
        state().ThrowIfFailing(state().Log("SetName", "SetName(" + Id() + ", " + Quote(face) + ")"));
        handle_.face = face;
    }

    void SetSize(float points) override
    {
        state().ThrowIfFailing(state().Log("SetSize", "SetSize(" + Id() + ", " + FormatFloat(points) + ")"));
        handle_.points = points;
    }

    FontHandle GetHandle() override
    {
        const auto call = state().Log("GetHandle", "GetHandle(" + Id() + ")");
        state().ThrowIfFailing(call);
        state().SetResult(call, Format(handle_));
        return handle_;
    }

private:
    FontHandle handle_;
};

class RecordingFonts final : public platform::Fonts {
public:
    explicit RecordingFonts(std::shared_ptr<State> state) : state_(std::move(state)) { }

    std::shared_ptr<FontDescription> NewFontDescription() override
    {
        const auto call = state_->Log("NewFontDescription", "NewFontDescription()");
        state_->ThrowIfFailing(call);
        auto description = std::make_shared<RecordingFontDescription>(state_);
        state_->SetResult(call, description->Id());
        return description;
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

std::unique_ptr<platform::Fonts> NewFonts(std::shared_ptr<State> state)
{
    return std::make_unique<RecordingFonts>(std::move(state));
}

}  // namespace platform::recording

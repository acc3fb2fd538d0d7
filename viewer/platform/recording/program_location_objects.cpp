// The program's location on the recording platform: the folder that the test set.
#include "platform/recording/format.h"
#include "platform/recording/state.h"

namespace platform::recording {

namespace {

class RecordingProgramLocation final : public platform::ProgramLocation {
public:
    explicit RecordingProgramLocation(std::shared_ptr<State> state) : state_(std::move(state)) { }

    std::string ProgramFolder() override
    {
        const auto call = state_->Log("ProgramFolder", "ProgramFolder()");
        state_->ThrowIfFailing(call);
        state_->SetResult(call, Quote(state_->programFolder));
        return state_->programFolder;
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

std::unique_ptr<platform::ProgramLocation> NewProgramLocation(std::shared_ptr<State> state)
{
    return std::make_unique<RecordingProgramLocation>(std::move(state));
}

}  // namespace platform::recording

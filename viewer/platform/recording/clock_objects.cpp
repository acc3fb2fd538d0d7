// The clock of the recording platform: the reading that the test set, stepped
// on by every reading.
#include "platform/recording/state.h"

namespace platform::recording {

namespace {

class RecordingClock final : public platform::Clock {
public:
    explicit RecordingClock(std::shared_ptr<State> state) : state_(std::move(state)) { }

    uint32_t GetTickCount() noexcept override
    {
        const uint32_t reading = state_->ticks;
        state_->ticks = reading + state_->tickStep;  // unsigned: wraps
        try {
            const auto call = state_->Log("GetTickCount", "GetTickCount()");
            state_->calls[call].failed = false;  // never fails
            state_->SetResult(call, std::to_string(reading));
        } catch (...) {
        }
        return reading;
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

std::unique_ptr<platform::Clock> NewClock(std::shared_ptr<State> state)
{
    return std::make_unique<RecordingClock>(std::move(state));
}

}  // namespace platform::recording

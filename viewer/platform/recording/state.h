// What all objects of one recording Platform share: the log, the failures to
// inject, the files in memory, the clock and the event queue.
#pragma once

#include "platform/recording/recording.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::recording {

struct State {
    std::vector<Call> calls;

    // Calls made so far, by name (a cleared log keeps counting).
    std::map<std::string, int, std::less<>> callCounts;
    // Call numbers (by name, counted from the first) that fail.
    std::map<std::string, std::set<int>, std::less<>> failingCalls;
    std::set<std::string, std::less<>> failingNames;

    std::map<std::string, int, std::less<>> idCounters;

    std::map<std::string, MeshData, std::less<>> meshes;
    std::set<std::string, std::less<>> meshlessFiles;
    std::set<std::string, std::less<>> textures;

    std::string programFolder = "/velorin";
    int32_t textPixelsPerCharacter = 8;
    uint32_t ticks = 0;
    uint32_t tickStep = 0;

    std::deque<Event> pendingEvents;
    std::multimap<int, Event> scheduledEvents;  // by DoEvents call number
    int doEventsCalls = 0;
    WindowEvents* sink = nullptr;
    bool shown = false;
    bool unloaded = false;

    // Appends a call and decides whether it is made to fail (Call::failed).
    std::size_t Log(std::string name, std::string text);
    // Throws platform::Failure when call i was made to fail.
    void ThrowIfFailing(std::size_t i);
    // Marks call i failed and throws platform::Failure with the message.
    [[noreturn]] void Fail(std::size_t i, const std::string& message);
    void SetResult(std::size_t i, std::string result) { calls[i].result = std::move(result); }
    // A log line that is not a call of the interfaces (releases, delivered events).
    void Note(std::string name, std::string text);

    std::string NewId(const std::string& kind);
};

// The base of every object: its id and the shared state. Dropping the object
// logs Release(id).
class Object : public Recorded {
public:
    Object(std::shared_ptr<State> state, const std::string& kind) : state_(std::move(state)), id_(state_->NewId(kind))
    {
    }
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const std::string& Id() const override { return id_; }

protected:
    State& state() const { return *state_; }
    const std::shared_ptr<State>& sharedState() const { return state_; }

private:
    std::shared_ptr<State> state_;
    std::string id_;
};

// Factories of the objects (graphics_objects.cpp, window_objects.cpp, clock_objects.cpp,
// program_location_objects.cpp, font_objects.cpp).
std::unique_ptr<platform::GraphicsSystem> NewGraphicsSystem(std::shared_ptr<State> state);
std::unique_ptr<platform::Window> NewWindow(std::shared_ptr<State> state);
std::unique_ptr<platform::Clock> NewClock(std::shared_ptr<State> state);
std::unique_ptr<platform::ProgramLocation> NewProgramLocation(std::shared_ptr<State> state);
std::unique_ptr<platform::Fonts> NewFonts(std::shared_ptr<State> state);
std::shared_ptr<platform::Mesh> NewRecordingMesh(std::shared_ptr<State> state, const MeshData& data);

}  // namespace platform::recording

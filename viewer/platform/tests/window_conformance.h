// What the window, clock and program-location cases need of an implementation:
// the window, the clock and the program location made beside it, and the user's
// input and the system's requests through the implementation's own means (the X
// server for SDL, the message queue for Win32, the event queue of the recording
// platform). Each test program names its implementations in its own rig file.
#pragma once

#include "platform/clock.h"
#include "platform/program_location.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform::conformance {

enum class Button { Left, Middle, Right };

class WindowRig {
public:
    virtual ~WindowRig() = default;
    virtual Window& Subject() = 0;
    virtual Clock& SubjectClock() = 0;
    virtual ProgramLocation& SubjectProgramLocation() = 0;
    // A press and a release of the Space bar, with no modifier held.
    virtual void TypeSpace() = 0;
    // A press and a release of a mouse button inside the window.
    virtual void Click(Button button) = 0;
    // What the system sends when the user asks to close the window.
    virtual void RequestClose() = 0;
    // A short pause between tries while the input is on its way (none where it is there at once).
    virtual void Pause() = 0;
    // The system's own millisecond count, and how far one reading of it may be off
    // another's (a count in whole seconds is off by up to 1000).
    virtual uint32_t SystemMilliseconds() = 0;
    virtual uint32_t Granularity() = 0;
    // Lets at least this many milliseconds pass on the system's clock.
    virtual void Wait(uint32_t milliseconds) = 0;
    // The folder of this program's file, as the system tells it apart from the window.
    virtual std::string ThisProgramsFolder() = 0;
};

struct WindowImplementation {
    const char* name;
    std::function<std::unique_ptr<WindowRig>()> make;
};

inline void PrintTo(const WindowImplementation& implementation, std::ostream* out)
{
    *out << implementation.name;
}

// This test program's implementations.
std::vector<WindowImplementation> WindowImplementations();

}  // namespace platform::conformance

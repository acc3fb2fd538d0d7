// Where the running program lives: the folder the key frames are looked for in
// when no other is named.
//
// Implementations: sdl/ (/proc/self/exe), win32/ (GetModuleFileName) and
// recording/ (a folder that the test sets).
#pragma once

#include <string>

namespace platform {

class ProgramLocation {
public:
    virtual ~ProgramLocation() = default;
    // The folder of the running program, without a trailing separator. Throws Failure.
    virtual std::string ProgramFolder() = 0;
};

}  // namespace platform

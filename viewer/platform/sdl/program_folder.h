// Where the running program lives.
#pragma once

#include "platform/program_location.h"

#include <string>

namespace platform::sdl {

// The folder of the running executable without a trailing separator. Throws Failure.
std::string RunningProgramFolder();

// The SDL platform's program location: the running executable's folder.
class SdlProgramLocation final : public ProgramLocation {
public:
    std::string ProgramFolder() override { return RunningProgramFolder(); }
};

}  // namespace platform::sdl

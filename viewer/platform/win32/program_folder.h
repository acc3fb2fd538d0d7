// Where the running program lives.
#pragma once

#include "platform/program_location.h"

#include <string>

namespace platform::win32 {

// The folder of the running executable (GetModuleFileName) without a trailing
// separator. Throws Failure.
std::string RunningProgramFolder();

// The Win32 platform's program location: the running executable's folder.
class Win32ProgramLocation final : public ProgramLocation {
public:
    std::string ProgramFolder() override { return RunningProgramFolder(); }
};

}  // namespace platform::win32

// The Win32 platform's program location: the running executable's folder
// (platform_library's RunningProgramFolder, which the library loading uses too).
#pragma once

#include "platform/program_location.h"
#include "platform/win32/program_folder.h"

namespace platform::win32 {

class Win32ProgramLocation final : public ProgramLocation {
public:
    std::string ProgramFolder() override { return RunningProgramFolder(); }
};

}  // namespace platform::win32

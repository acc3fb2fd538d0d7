// Where the running program lives.
#pragma once

#include <string>

namespace platform::win32 {

// The folder of the running executable (GetModuleFileName) without a trailing
// separator. Throws Failure.
std::string RunningProgramFolder();

}  // namespace platform::win32

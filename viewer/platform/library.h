// Loading a shared library by name and finding its exports, as the system
// does it: dlopen on Linux, LoadLibrary on Windows (platform_library).
#pragma once

#include <string>

namespace platform {

// A bare file name is looked for as the platform looks for libraries: beside
// the program first (its run path on Linux, its folder on Windows); a path is
// taken as it is. Null on failure, with the system's reason in error.
void* OpenLibrary(const std::string& name, std::string& error);
// Null when the library has no such export, with the reason in error.
void* FindSymbol(void* library, const char* name, std::string& error);
void CloseLibrary(void* library);

}  // namespace platform

// The file name of the Morvane library, which the binding loads by name
// through the platform (platform/library.h).
#pragma once

namespace animation {

#if defined(_WIN32)
inline constexpr const char* kMorvaneLibraryName = "Morvane.dll";
#else
inline constexpr const char* kMorvaneLibraryName = "libMorvane.so";
#endif

}  // namespace animation

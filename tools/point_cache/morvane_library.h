// Morvane's float-array blends, bound by name at run time as the viewer binds
// them: libMorvane.so.1 beside the program (a build tree), else the system's
// (the installed libmorvane1). The tools link no copy of their own, so that
// what keyframe-check --against measures is the library that the viewer plays.
#pragma once

#include <morvane.h>

#include <string>

namespace keyframes {

class MorvaneLibrary {
public:
    MorvaneLibrary() = default;
    ~MorvaneLibrary();
    MorvaneLibrary(const MorvaneLibrary&) = delete;
    MorvaneLibrary& operator=(const MorvaneLibrary&) = delete;

    // Empty string on success, else why the library or one of its blends cannot be had.
    std::string load();

    AnimateFloatsLinearFn linear = nullptr;
    AnimateFloatsHermiteFn hermite = nullptr;
    AnimateFloatsCatmullRomFn catmullRom = nullptr;

private:
    void* handle_ = nullptr;
};

}  // namespace keyframes

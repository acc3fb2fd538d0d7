// Binding to the Morvane library by file name at the first call, through the
// platform's ordinary library search; each function's address is remembered
// once found, nothing is remembered on a failure. The first failure is told to
// the message sink (which library, and why); later ones are not.
#pragma once

#include "animation/messages.h"
#include "animation/morvane_library_name.h"

#include <morvane.h>

#include <string>

namespace animation {

class MorvaneBinding {
public:
    explicit MorvaneBinding(std::string libraryName = kMorvaneLibraryName, MessageSink messages = {});
    ~MorvaneBinding();
    MorvaneBinding(const MorvaneBinding&) = delete;
    MorvaneBinding& operator=(const MorvaneBinding&) = delete;

    // Throw platform::Failure when the library or the export cannot be found.
    AnimateKeyFramesLinearExFn LinearEx();
    AnimateKeyFramesSplineExFn HermiteEx();
    AnimateKeyFramesSplineExFn CatmullRomEx();
    // The float-array blends (since 1.1.0), the reference of blends on the GPU.
    AnimateFloatsLinearFn FloatsLinear();
    AnimateFloatsSplineFn FloatsHermite();
    AnimateFloatsSplineFn FloatsCatmullRom();

private:
    void* Symbol(const char* name);
    // `slot`, found first as `name` where it is still empty.
    template <class Function>
    Function Found(Function& slot, const char* name);
    [[noreturn]] void Fail(const std::string& problem);

    std::string libraryName_;
    MessageSink messages_;
    bool failureTold_ = false;
    void* library_ = nullptr;
    AnimateKeyFramesLinearExFn linearEx_ = nullptr;
    AnimateKeyFramesSplineExFn hermiteEx_ = nullptr;
    AnimateKeyFramesSplineExFn catmullRomEx_ = nullptr;
    AnimateFloatsLinearFn floatsLinear_ = nullptr;
    AnimateFloatsSplineFn floatsHermite_ = nullptr;
    AnimateFloatsSplineFn floatsCatmullRom_ = nullptr;
};

}  // namespace animation

#include "animation/morvane_binding.h"

#include "platform/library.h"
#include "platform/message_text.h"
#include "platform/types.h"

#include <cstring>

namespace animation {

namespace {

template <class Function>
Function ToFunction(void* symbol)
{
    static_assert(sizeof(Function) == sizeof(void*));
    Function function;
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

}  // namespace

MorvaneBinding::MorvaneBinding(std::string libraryName, MessageSink messages)
    : libraryName_(std::move(libraryName)), messages_(std::move(messages))
{
}

MorvaneBinding::~MorvaneBinding()
{
    if (library_ != nullptr)
        platform::CloseLibrary(library_);
}

void* MorvaneBinding::Symbol(const char* name)
{
    std::string error;
    void* library = library_;
    if (library == nullptr) {
        library = platform::OpenLibrary(libraryName_, error);
        if (library == nullptr)
            Fail("cannot load " + platform::QuotedName(libraryName_) + ": " + error +
                "; the mesh stands still in its first pose");
    }
    void* symbol = platform::FindSymbol(library, name, error);
    if (symbol == nullptr) {
        // The library is kept only once something has been found in it, so a
        // library that lacks the function is looked for afresh next time.
        if (library_ == nullptr)
            platform::CloseLibrary(library);
        Fail("cannot find " + std::string(name) + " in " + platform::QuotedName(libraryName_) + ": " + error);
    }
    library_ = library;
    return symbol;
}

template <class Function>
Function MorvaneBinding::Found(Function& slot, const char* name)
{
    if (slot == nullptr)
        slot = ToFunction<Function>(Symbol(name));
    return slot;
}

void MorvaneBinding::Fail(const std::string& problem)
{
    if (!failureTold_) {
        failureTold_ = true;
        Tell(messages_, problem);
    }
    throw platform::Failure(problem);
}

AnimateKeyFramesLinearExFn MorvaneBinding::LinearEx()
{
    return Found(linearEx_, "AnimateKeyFramesLinearEx");
}

AnimateKeyFramesSplineExFn MorvaneBinding::HermiteEx()
{
    return Found(hermiteEx_, "AnimateKeyFramesHermiteEx");
}

AnimateKeyFramesSplineExFn MorvaneBinding::CatmullRomEx()
{
    return Found(catmullRomEx_, "AnimateKeyFramesCatmullRomEx");
}

AnimateFloatsLinearFn MorvaneBinding::FloatsLinear()
{
    return Found(floatsLinear_, "AnimateFloatsLinear");
}

AnimateFloatsSplineFn MorvaneBinding::FloatsHermite()
{
    return Found(floatsHermite_, "AnimateFloatsHermite");
}

AnimateFloatsSplineFn MorvaneBinding::FloatsCatmullRom()
{
    return Found(floatsCatmullRom_, "AnimateFloatsCatmullRom");
}

}  // namespace animation

#include "point_cache/morvane_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace keyframes {
namespace {

constexpr const char* kLibraryName = "libMorvane.so.1";

std::string lastError()
{
    const char* error = ::dlerror();
    return error ? error : "unknown error";
}

}  // namespace

MorvaneLibrary::~MorvaneLibrary()
{
    if (handle_)
        ::dlclose(handle_);
}

std::string MorvaneLibrary::load()
{
    if (handle_)
        return {};
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path beside = program.parent_path() / kLibraryName;
    if (!error && std::filesystem::is_regular_file(beside, error))
        handle_ = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        handle_ = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        return std::string("cannot load ") + kLibraryName + ": " + lastError();
    const auto bind = [this](const char* name, auto& function) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle_, name));
        return function != nullptr;
    };
    if (!bind("AnimateFloatsLinear", linear) || !bind("AnimateFloatsHermite", hermite) ||
        !bind("AnimateFloatsCatmullRom", catmullRom))
        return std::string(kLibraryName) + " lacks the float-array blends (Morvane 1.1 or later): " + lastError();
    return {};
}

}  // namespace keyframes

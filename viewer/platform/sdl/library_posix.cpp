#include "platform/library.h"

#include <dlfcn.h>

namespace platform {

namespace {

std::string LastDlError()
{
    const char* error = dlerror();
    return error ? error : "unknown error";
}

}  // namespace

void* OpenLibrary(const std::string& name, std::string& error)
{
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        error = LastDlError();
    return library;
}

void* FindSymbol(void* library, const char* name, std::string& error)
{
    dlerror();
    void* symbol = dlsym(library, name);
    if (symbol == nullptr)
        error = LastDlError();
    return symbol;
}

void CloseLibrary(void* library)
{
    dlclose(library);
}

}  // namespace platform

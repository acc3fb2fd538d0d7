#include "platform/library.h"

#include "platform/types.h"
#include "platform/win32/program_folder.h"

#include <windows.h>

#include <cstring>

namespace platform {

namespace {

std::string SystemMessage(DWORD code)
{
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

// Only the program's folder for a bare name: not the current folder, not the path.
std::string LibraryPath(const std::string& name)
{
    if (name.find_first_of("\\/:") != std::string::npos)
        return name;
    try {
        return win32::RunningProgramFolder() + "\\" + name;
    } catch (const Failure&) {
        return name;
    }
}

}  // namespace

void* OpenLibrary(const std::string& name, std::string& error)
{
    const std::string path = LibraryPath(name);
    HMODULE library = LoadLibraryA(path.c_str());
    if (library == nullptr)
        error = SystemMessage(GetLastError()) + " (" + path + ")";
    return reinterpret_cast<void*>(library);
}

void* FindSymbol(void* library, const char* name, std::string& error)
{
    const FARPROC symbol = GetProcAddress(static_cast<HMODULE>(library), name);
    if (symbol == nullptr) {
        error = SystemMessage(GetLastError());
        return nullptr;
    }
    void* address = nullptr;
    static_assert(sizeof address == sizeof symbol);
    std::memcpy(&address, &symbol, sizeof address);
    return address;
}

void CloseLibrary(void* library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace platform

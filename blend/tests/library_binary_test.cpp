// What libMorvane.so offers and needs, read from the file itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "elf_reader.h"
#include "morvane.h"

namespace {

const std::set<std::string> nine_exports = {"AnimateKeyFramesLinear", "AnimateKeyFramesHermite",
    "AnimateKeyFramesCatmullRom", "AnimateKeyFramesLinearEx", "AnimateKeyFramesHermiteEx",
    "AnimateKeyFramesCatmullRomEx", "AnimateFloatsLinear", "AnimateFloatsHermite", "AnimateFloatsCatmullRom"};

ElfDynamicInfo library_info()
{
    std::string error;
    const auto info = ElfFile(MORVANE_LIBRARY_PATH).dynamic_info(error);
    if (!info)
        ADD_FAILURE() << MORVANE_LIBRARY_PATH << ": " << error;
    return info.value_or(ElfDynamicInfo {});
}

bool starts_with_any(const std::string& name, std::initializer_list<const char*> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const char* p) { return name.rfind(p, 0) == 0; });
}

TEST(LibraryBinary, ExportsExactlyTheNineFunctions)
{
    std::set<std::string> exported;
    for (const DynamicSymbol& s : library_info().symbols)
        if (s.defined && s.global) {
            EXPECT_TRUE(s.function) << s.name << " is exported but is not a function";
            exported.insert(s.name);
        }
    EXPECT_EQ(exported, nine_exports);
}

// Programs record the SONAME and load that file: it must carry the header's major version.
TEST(LibraryBinary, SonameIsTheMajorVersion)
{
    EXPECT_EQ(library_info().soname, "libMorvane.so." + std::to_string(MORVANE_VERSION_MAJOR));
}

TEST(LibraryBinary, NeedsNoCxxRuntimeNorLibgcc)
{
    const ElfDynamicInfo info = library_info();
    for (const std::string& lib : info.needed) {
        EXPECT_EQ(lib.find("libstdc++"), std::string::npos) << lib;
        EXPECT_EQ(lib.find("libc++"), std::string::npos) << lib;
        EXPECT_EQ(lib.find("libgcc_s"), std::string::npos) << lib;
    }
}

// The library allocates nothing and calls nothing outside itself: the only
// symbols it leaves to others are the weak hooks of the C start-up files and,
// in a sanitizer build, the sanitizer run-time.
TEST(LibraryBinary, CallsNothingOutsideItself)
{
    for (const DynamicSymbol& s : library_info().symbols) {
        if (s.defined)
            continue;
        const bool startup_hook = s.name == "__cxa_finalize" || s.name == "__gmon_start__" ||
            s.name == "_ITM_registerTMCloneTable" || s.name == "_ITM_deregisterTMCloneTable";
        const bool sanitizer = MORVANE_SANITIZED && starts_with_any(s.name, {"__asan", "__ubsan", "__sanitizer"});
        EXPECT_TRUE(startup_hook || sanitizer) << "the library needs " << s.name;
    }
}

}  // namespace

// Sets of files for the tests of SetOutput: the set's names, small sets whose
// bytes say which one they are, and what a folder holds.
#pragma once

#include "generator/set_output.h"
#include "model/gull_model.h"
#include <keyset/files.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace keyframes::testing {

using Contents = std::map<std::string, std::string>;  // file name -> bytes

inline std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> setFileNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < kPoseCount; ++i)
        names.push_back(keyset::fileName(i));
    names.push_back(kTextureFileName);
    return names;
}

// The regular files of a folder (not below it) with their bytes.
inline Contents filesIn(const std::filesystem::path& folder)
{
    Contents files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink())
            files[entry.path().filename().string()] = contents(entry.path());
    }
    return files;
}

inline std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A set of the 14 names whose bytes say `tag` and the name.
inline Contents taggedSet(const std::string& tag)
{
    Contents set;
    for (const std::string& name : setFileNames())
        set[name] = tag + " " + name + "\n";
    return set;
}

inline void writeTagged(const std::filesystem::path& folder, const Contents& set)
{
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : set)
        std::ofstream(folder / name, std::ios::binary) << bytes;
}

inline std::string writeThrough(
    const std::filesystem::path& folder, const Contents& set, const OutputOptions& options = {})
{
    SetOutput output(folder, options);
    if (std::string problem = output.begin(); !problem.empty())
        return problem;
    for (const auto& [name, bytes] : set) {
        const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
        if (std::string problem = output.add(name, {data, bytes.size()}); !problem.empty())
            return problem;
    }
    return output.commit();
}

// Contents of `folder` restricted to the set's names.
inline Contents setIn(const std::filesystem::path& folder)
{
    Contents all = filesIn(folder), set;
    for (const std::string& name : setFileNames()) {
        if (all.count(name))
            set[name] = all[name];
    }
    return set;
}

// A pipe between a test and the children it forks; either end may be closed
// early (set to -1), so that a reader sees the end when a child does.
struct Pipe {
    int read = -1, write = -1;
    Pipe()
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        read = fds[0];
        write = fds[1];
    }
    ~Pipe()
    {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

}  // namespace keyframes::testing

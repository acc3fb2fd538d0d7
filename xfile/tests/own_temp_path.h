// A path for a test's own file under the test folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace xfile::test {

// `name` under the test folder with a prefix of this process's own: the same
// test may run at once in several processes (natively and under qemu for
// another CPU), and each must write and remove only its own file.
inline std::filesystem::path ownTempPath(const std::string& name)
{
    static const std::string prefix = std::to_string(std::random_device {}()) + "_";
    return std::filesystem::path(testing::TempDir()) / (prefix + name);
}

}  // namespace xfile::test

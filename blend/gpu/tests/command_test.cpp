// morvane-gpu as a user runs it: raw float32 files in, the GPU's blend out (the
// CPU library's bits), exit 2 on a usage error and 1 where there is no GPU path.
#include <gtest/gtest.h>

#include <morvane.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "gpu_context.h"
#include "random_floats.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for one test's files, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "morvane-gpu-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() { fs::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

void write_bytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_floats(const std::string& path, const std::vector<float>& floats)
{
    std::vector<char> bytes;
    for (float x : floats)
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<char>(std::bit_cast<std::uint32_t>(x) >> (8 * k)));
    write_bytes(path, bytes);
}

std::vector<float> read_floats(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> floats;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        floats.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(
            bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (std::uint32_t {bytes[i + 3]} << 24))));
    return floats;
}

struct CommandRun {
    int exit_code;
    std::string errors;  // what it wrote on stderr
};

CommandRun run_command(const TempFolder& folder, const std::string& arguments, const std::string& environment = "")
{
    const std::string errors = folder.file("stderr.txt");
    // The driver's process-lifetime allocations are no leaks of the command's
    // (in a sanitizer build; the option is ignored elsewhere).
    const std::string line = "ASAN_OPTIONS=detect_leaks=0 " + environment + " '" MORVANE_GPU_COMMAND "' " + arguments +
        " 2>'" + errors + "'";
    const int status = std::system(line.c_str());
    std::ifstream in(errors);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
        std::string {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
}

bool same_bits(float expected, float actual)
{
    if (std::isnan(expected))
        return std::isnan(actual);
    return std::bit_cast<std::uint32_t>(expected) == std::bit_cast<std::uint32_t>(actual);
}

struct BlendCase {
    const char* mode;
    const char* t;  // as typed
    float t_value;
};

void PrintTo(const BlendCase& c, std::ostream* out)
{
    *out << c.mode << " at " << c.t;
}

class CommandBlendTest : public ::testing::TestWithParam<BlendCase> { };

TEST_P(CommandBlendTest, WritesTheLibrarysBits)
{
    MORVANE_GPU_REQUIRE_CONTEXT();
    const morvane::gpu::StartResult start =
        morvane::gpu::Blender::start(morvane::gpu::EglContext::loader(), morvane::gpu::testing::library_blends());
    MORVANE_GPU_SKIP_UNLESS_STARTED(start);
    const BlendCase& c = GetParam();
    const bool linear = std::string(c.mode) == "linear";
    constexpr std::size_t n = 777;
    TempFolder folder;
    RandomFloats random(11);
    std::vector<std::vector<float>> frames;
    std::string arguments = std::string(c.mode) + " " + c.t + " " + folder.file("out.f32");
    for (int i = 0; i < (linear ? 2 : 4); ++i) {
        frames.push_back(random.array(n));
        const std::string path = folder.file("in" + std::to_string(i) + ".f32");
        write_floats(path, frames.back());
        arguments += " " + path;
    }
    const CommandRun run = run_command(folder, arguments);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    std::vector<float> expected(n);
    if (linear)
        AnimateFloatsLinear(expected.data(), frames[0].data(), frames[1].data(), n, c.t_value);
    else if (std::string(c.mode) == "hermite")
        AnimateFloatsHermite(
            expected.data(), frames[0].data(), frames[1].data(), frames[2].data(), frames[3].data(), n, c.t_value);
    else
        AnimateFloatsCatmullRom(
            expected.data(), frames[0].data(), frames[1].data(), frames[2].data(), frames[3].data(), n, c.t_value);
    const std::vector<float> actual = read_floats(folder.file("out.f32"));
    ASSERT_EQ(actual.size(), n);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_TRUE(same_bits(expected[i], actual[i])) << "float " << i << ": " << expected[i] << " vs " << actual[i];
}

INSTANTIATE_TEST_SUITE_P(Modes, CommandBlendTest,
    ::testing::Values(BlendCase {"linear", "0.25", 0.25f}, BlendCase {"hermite", "0.7", 0.7f},
        BlendCase {"catmull-rom", "-0.5", -0.5f}, BlendCase {"hermite", "1e-40", 1e-40f},
        BlendCase {"catmull-rom", "2.5", 2.5f}),
    [](const ::testing::TestParamInfo<BlendCase>& info) {
        return std::to_string(info.index) + "_" +
            std::string(info.param.mode == std::string("catmull-rom") ? "catmull_rom" : info.param.mode);
    });

struct RefusalCase {
    const char* name;
    const char* arguments;  // IN files a.f32 (4 floats), b.f32 (4), c.f32 (3), odd.bin (6 bytes); OUT out.f32
    int exit_code;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommandRefusalTest : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(CommandRefusalTest, ExitsWithTheReasonAndWritesNothing)
{
    TempFolder folder;
    write_floats(folder.file("a.f32"), {1, 2, 3, 4});
    write_floats(folder.file("b.f32"), {5, 6, 7, 8});
    write_floats(folder.file("c.f32"), {1, 2, 3});
    write_bytes(folder.file("odd.bin"), {1, 2, 3, 4, 5, 6});
    std::string arguments = GetParam().arguments;
    for (const char* name : {"a.f32", "b.f32", "c.f32", "odd.bin", "out.f32", "missing.f32"})
        for (std::size_t at = arguments.find(name); at != std::string::npos; at = arguments.find(name, at + 1)) {
            arguments.replace(at, std::string(name).size(), folder.file(name));
            at += folder.file(name).size() - 1;
        }
    const CommandRun run = run_command(folder, arguments);
    EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.errors;
    EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(folder.file("out.f32")));
}

INSTANTIATE_TEST_SUITE_P(Usage, CommandRefusalTest,
    ::testing::Values(RefusalCase {"TooFewArguments", "linear 0.5", 2, "too few arguments"},
        RefusalCase {"UnknownMode", "cubic 0.5 out.f32 a.f32 b.f32", 2, "unknown MODE 'cubic'"},
        RefusalCase {"TNotAFloat", "linear 0.5x out.f32 a.f32 b.f32", 2, "T '0.5x' is not a float"},
        RefusalCase {"TOverflows", "linear 1e39 out.f32 a.f32 b.f32", 2, "T '1e39' is not a float"},
        RefusalCase {"WrongInputCount", "hermite 0.5 out.f32 a.f32 b.f32", 2, "hermite takes 4 input files, not 2"},
        RefusalCase {"UnequalLengths", "linear 0.5 out.f32 a.f32 c.f32", 2, "has 3 floats"},
        RefusalCase {"PartFloat", "linear 0.5 out.f32 a.f32 odd.bin", 2, "not a whole number of float32 values"},
        RefusalCase {"MissingInput", "linear 0.5 out.f32 a.f32 missing.f32", 2, "cannot open"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(CommandWithoutGpu, ExitsOneAndSaysSo)
{
    // glvnd given no EGL vendor: no display at all.
    TempFolder folder;
    write_floats(folder.file("a.f32"), {1, 2});
    write_floats(folder.file("b.f32"), {3, 4});
    const CommandRun run = run_command(folder,
        "linear 0.5 '" + folder.file("out.f32") + "' '" + folder.file("a.f32") + "' '" + folder.file("b.f32") + "'",
        "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.errors.find("no GPU path"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(folder.file("out.f32")));
}

}  // namespace

// morvane-gpu MODE T OUT IN...: blends raw little-endian float32 files on the
// GPU, after the start-up probe has shown that the GPU gives the CPU library's
// bits, and writes what the GPU computed. Exit 1 where the GPU path is
// unavailable, fails its probe or fails; 2 on a usage error.
#include <morvane.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "egl_context.h"
#include "morvane_gpu.hpp"

namespace {

using morvane::gpu::Scheme;

constexpr const char* kUsage = "usage: morvane-gpu MODE T OUT IN...\n"
                               "  MODE  linear (IN = p1 p2) | hermite | catmull-rom (IN = p0 p1 p2 p3)\n"
                               "  T     the blend parameter, a float\n"
                               "  OUT   the file written: the blend, raw little-endian float32\n"
                               "  IN    the key frames, raw little-endian float32 files of one length\n"
                               "Blends on the GPU (OpenGL 4.3, fp64) and writes what the GPU computed, once a probe\n"
                               "has shown that its bits are the CPU library's. Exit 1 where it cannot.\n";

int usage_error(const std::string& message)
{
    std::fprintf(stderr, "morvane-gpu: %s\n%s", message.c_str(), kUsage);
    return 2;
}

int failure(const std::string& message)
{
    std::fprintf(stderr, "morvane-gpu: %s\n", message.c_str());
    return 1;
}

std::optional<Scheme> scheme_of(const std::string& mode)
{
    if (mode == "linear")
        return Scheme::linear;
    if (mode == "hermite")
        return Scheme::hermite;
    if (mode == "catmull-rom")
        return Scheme::catmull_rom;
    return std::nullopt;
}

std::optional<float> float_of(const char* text)
{
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Out of range is refused where it overflows; a value below the normal
    // range (ERANGE too) is taken as the subnormal or zero it rounds to.
    if (end == text || *end != '\0' || (errno == ERANGE && std::isinf(value)))
        return std::nullopt;
    return value;
}

// The file's floats, or nullopt with the reason in `why`.
std::optional<std::vector<float>> read_floats(const char* path, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        why = std::string("cannot read ") + path;
        return std::nullopt;
    }
    if (bytes.size() % 4 != 0) {
        why =
            std::string(path) + " is not a whole number of float32 values (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    std::vector<float> floats(bytes.size() / 4);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const unsigned char* b = &bytes[i * 4];
        const std::uint32_t bits =
            b[0] | (std::uint32_t {b[1]} << 8) | (std::uint32_t {b[2]} << 16) | (std::uint32_t {b[3]} << 24);
        std::memcpy(&floats[i], &bits, sizeof bits);
    }
    return floats;
}

bool write_floats(const char* path, const std::vector<float>& floats)
{
    std::vector<unsigned char> bytes(floats.size() * 4);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &floats[i], sizeof bits);
        for (int k = 0; k < 4; ++k)
            bytes[i * 4 + static_cast<std::size_t>(k)] = static_cast<unsigned char>(bits >> (8 * k));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 4)
        return usage_error("too few arguments");
    const std::optional<Scheme> scheme = scheme_of(argv[1]);
    if (!scheme)
        return usage_error(std::string("unknown MODE '") + argv[1] + "'");
    const std::optional<float> t = float_of(argv[2]);
    if (!t)
        return usage_error(std::string("T '") + argv[2] + "' is not a float");
    const std::size_t inputs = morvane::gpu::input_count(*scheme);
    if (static_cast<std::size_t>(argc - 4) != inputs)
        return usage_error(std::string(argv[1]) + " takes " + std::to_string(inputs) + " input files, not " +
            std::to_string(argc - 4));
    std::vector<std::vector<float>> frames;
    for (std::size_t i = 0; i < inputs; ++i) {
        std::string why;
        std::optional<std::vector<float>> floats = read_floats(argv[4 + i], why);
        if (!floats)
            return usage_error(why);
        if (!frames.empty() && floats->size() != frames.front().size())
            return usage_error(std::string(argv[4 + i]) + " has " + std::to_string(floats->size()) + " floats, " +
                argv[4] + " " + std::to_string(frames.front().size()));
        frames.push_back(std::move(*floats));
    }

    std::string why;
    const std::unique_ptr<morvane::gpu::EglContext> context = morvane::gpu::EglContext::create(why);
    if (context == nullptr)
        return failure("no GPU path: " + why);
    const morvane::gpu::CpuBlends cpu {AnimateFloatsLinear, AnimateFloatsHermite, AnimateFloatsCatmullRom};
    morvane::gpu::StartResult start = morvane::gpu::Blender::start(morvane::gpu::EglContext::loader(), cpu);
    if (start.blender == nullptr)
        return failure("no GPU path: " + start.message);

    std::vector<float> dest(frames.front().size());
    std::vector<const float*> pointers;
    for (const std::vector<float>& frame : frames)
        pointers.push_back(frame.data());
    if (!start.blender->blend_arrays(*scheme, dest.data(), pointers, dest.size(), *t))
        return failure("the GPU blend failed (a GL error)");
    if (!write_floats(argv[3], dest))
        return failure(std::string("cannot write ") + argv[3]);
    return 0;
}

// keyframe-gen: writes the viewer's key-frame set. The program has modes: each
// is a function with a row in kModes, picked by its option (the default mode
// has none) and given its operands.
#include "command_line.h"
#include "generator/keyframe_set.h"
#include "gltf_modes/gltf_commands.h"
#ifdef KEYFRAME_GEN_POINT_CACHES
#include "point_cache/cache_commands.h"
#endif

#include <keyset/files.h>
#include <keyset/pose_choice.h>

#include <getopt.h>

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Operands = std::vector<std::string>;

// A wait for another keyframe-gen's lock, and what is put back from killed
// runs' staging folders, told on standard error.
keyframes::OutputOptions toldOnStandardError()
{
    keyframes::OutputOptions options;
    options.waiting = [](const std::string& message) { std::cerr << "keyframe-gen: " << message << std::endl; };
    options.recovered = options.waiting;
    return options;
}

int writeSet(const Operands& operands)
{
    const std::string problem = keyframes::writeKeyFrameSet(operands[0], toldOnStandardError());
    if (!problem.empty()) {
        std::cerr << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    return 0;
}

// --mesh and --animation of --from-gltf.
keyframes::gltf::ImportOptions gltfImport;
// --poses of --from-gltf and --from-cache.
keyset::PoseChoice poseChoice;

int importGltf(const Operands& operands)
{
    gltfImport.poses = poseChoice;
    return keyframes::gltf::importCommand(
        operands[0], gltfImport, operands[1], std::cout, std::cerr, toldOnStandardError());
}

int exportGltf(const Operands& operands)
{
    return keyframes::gltf::exportCommand(operands[0], operands[1], std::cout, std::cerr);
}

#ifdef KEYFRAME_GEN_POINT_CACHES
// --fps of --from-cache.
keyframes::CachePoseChoice cachePoses;

int importCache(const Operands& operands)
{
    cachePoses.poses = poseChoice;
    return keyframes::fromCacheCommand(
        operands[0], operands[1], operands[2], cachePoses, std::cout, std::cerr, toldOnStandardError());
}
#endif

struct Mode {
    const char* option;  // the long option that picks the mode; nullptr for the default mode
    const char* operands;
    std::size_t operandCount;
    const char* summary;
    int (*run)(const Operands&);
};

const Mode kModes[] = {
    {nullptr, "FOLDER", 1, "write the key-frame set into FOLDER, made if needed", writeSet},
    {"from-gltf", "[--mesh N] [--animation N] [--poses all|N] FILE.gltf|FILE.glb OUTDIR", 2,
        "import a glTF 2.0 morph-target animation", importGltf},
    {"to-gltf", "DIR OUT.glb", 2, "export the set in DIR as one glTF 2.0 binary", exportGltf},
#ifdef KEYFRAME_GEN_POINT_CACHES
    {"from-cache", "[--poses all|N] [--fps RATE] CACHE.pc2|CACHE.mdd BASE.obj OUTDIR", 3,
        "import a point cache of an OBJ mesh", importCache},
#endif
};

constexpr int kHelp = 'h';
constexpr int kVersion = 256;
constexpr int kMesh = 257;
constexpr int kAnimation = 258;
constexpr int kPoses = 259;
[[maybe_unused]] constexpr int kFps = 260;
constexpr int kFirstMode = 512;  // kFirstMode + i picks kModes[i]

// A glTF index: a whole number from 0.
bool parseIndex(const char* text, int& out)
{
    const char* end = text + std::char_traits<char>::length(text);
    const auto result = std::from_chars(text, end, out);
    return result.ec == std::errc() && result.ptr == end && *text != '\0' && out >= 0;
}

#ifdef KEYFRAME_GEN_POINT_CACHES
// --fps: a frame rate above 0.
bool parseRate(const char* text, double& out)
{
    const char* end = text + std::char_traits<char>::length(text);
    const auto result = std::from_chars(text, end, out);
    return result.ec == std::errc() && result.ptr == end && *text != '\0' && out > 0 && out <= 1e6;
}
#endif

std::string usage()
{
    std::string text;
    for (const Mode& mode : kModes) {
        text += text.empty() ? "usage: keyframe-gen " : "       keyframe-gen ";
        if (mode.option)
            text += std::string("--") + mode.option + " ";
        text += std::string(mode.operands) + "\n";
    }
    return text + "       keyframe-gen --help | --version\n";
}

void printHelp()
{
    std::cout << usage();
    for (const Mode& mode : kModes) {
        std::cout << "  " << (mode.option ? std::string("--") + mode.option + " " : std::string()) << mode.operands
                  << ": " << mode.summary << "\n";
    }
    std::cout << "The key-frame set: " << keyset::fileName(0) << " ... " << keyset::fileName(keyset::kFileCount - 1)
              << " (the gull's " << keyset::kFileCount << " poses) and the texture they name.\n"
              << "A set goes into FOLDER or OUTDIR whole or not at all: written into a staging\n"
                 "folder beside it and swapped in with one rename; the folder's other files stay,\n"
                 "and so do its permissions. One writer at a time in a parent folder: another\n"
                 "keyframe-gen waits (and says so). SIGINT, SIGTERM, SIGHUP remove the staging folder;\n"
                 "what a run killed outright left, the next run in the parent puts back (and says so).\n"
              << keyframes::gltf::gltfHelp()
#ifdef KEYFRAME_GEN_POINT_CACHES
              << keyframes::fromCacheHelp()
#endif
              << "-h, --help prints this help, --version the version.\n"
              << "An operand that starts with '-' goes after \"--\".\n"
              << "Exit status: 0 done, 1 a file could not be read, written or imported, 2 a wrong\n"
                 "command line.\n";
}

int usageError(const std::string& problem)
{
    std::cerr << "keyframe-gen: " << problem << "\n" << usage();
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<option> options = {{"help", no_argument, nullptr, kHelp}, {"version", no_argument, nullptr, kVersion},
        {"mesh", required_argument, nullptr, kMesh}, {"animation", required_argument, nullptr, kAnimation},
        {"poses", required_argument, nullptr, kPoses}};
#ifdef KEYFRAME_GEN_POINT_CACHES
    options.push_back({"fps", required_argument, nullptr, kFps});
#endif
    for (std::size_t i = 0; i < std::size(kModes); ++i) {
        if (kModes[i].option)
            options.push_back({kModes[i].option, no_argument, nullptr, kFirstMode + static_cast<int>(i)});
    }
    options.push_back({nullptr, 0, nullptr, 0});

    const Mode* mode = nullptr;
    bool importChoice = false;
    bool posesChoice = false;
    [[maybe_unused]] bool fpsChoice = false;
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, "h", options.data(), nullptr)) != -1;) {
        if (c == kHelp) {
            printHelp();
            return 0;
        }
        if (c == kVersion) {
            std::cout << keyframes::versionLine("keyframe-gen") << "\n";
            return 0;
        }
        if (c == kMesh || c == kAnimation) {
            int& index = c == kMesh ? gltfImport.mesh : gltfImport.animation;
            if (!parseIndex(optarg, index))
                return usageError(std::string(c == kMesh ? "--mesh" : "--animation") +
                    " takes a number from 0, not \"" + optarg + "\"");
            importChoice = true;
            continue;
        }
        if (c == kPoses) {
            if (std::string problem = keyset::parsePoseChoice(optarg, poseChoice); !problem.empty())
                return usageError(problem);
            posesChoice = true;
            continue;
        }
        if (c == '?' && optopt == kPoses)
            return usageError("--poses takes \"all\" or a number of poses");
#ifdef KEYFRAME_GEN_POINT_CACHES
        if (c == kFps) {
            if (!parseRate(optarg, cachePoses.fps))
                return usageError(std::string("--fps takes a frame rate above 0, not \"") + optarg + "\"");
            fpsChoice = true;
            continue;
        }
        if (c == '?' && optopt == kFps)
            return usageError("--fps takes a value");
#endif
        if (c == '?' && (optopt == kMesh || optopt == kAnimation))
            return usageError(std::string(optopt == kMesh ? "--mesh" : "--animation") + " takes a number");
        if (c < kFirstMode)
            return usageError("unknown option " + keyframes::refusedOption(argv, optind, optopt));
        if (mode)
            return usageError("one mode at a time");
        mode = &kModes[c - kFirstMode];
    }
    for (const Mode& candidate : kModes) {
        if (!mode && !candidate.option)
            mode = &candidate;
    }
    if (importChoice && mode->run != importGltf)
        return usageError("--mesh and --animation go with --from-gltf only");
#ifdef KEYFRAME_GEN_POINT_CACHES
    if (posesChoice && mode->run != importGltf && mode->run != importCache)
        return usageError("--poses goes with --from-gltf or --from-cache only");
    if (fpsChoice && mode->run != importCache)
        return usageError("--fps goes with --from-cache only");
#else
    if (posesChoice && mode->run != importGltf)
        return usageError("--poses goes with --from-gltf only");
#endif
    const Operands operands(argv + optind, argv + argc);
    if (operands.size() != mode->operandCount) {
        return usageError(
            "expected " + std::string(mode->operands) + ", got " + std::to_string(operands.size()) + " operand(s)");
    }
    return mode->run(operands);
}

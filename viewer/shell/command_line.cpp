#include "shell/command_line.h"

#include "platform/message_text.h"

#include <getopt.h>

#include <filesystem>
#include <system_error>

namespace shell {

namespace {

constexpr int kHelp = 'h';
constexpr int kVersion = 256;
constexpr int kKeyFrames = 257;
constexpr int kWindowed = 258;
constexpr int kGpuBlend = 259;

const option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"keyframes", required_argument, nullptr, kKeyFrames},
    {"windowed", no_argument, nullptr, kWindowed},
    {"gpu-blend", no_argument, nullptr, kGpuBlend},
    {nullptr, 0, nullptr, 0},
};

CommandLine Refused(std::string problem)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.problem = std::move(problem);
    return line;
}

// The option's name as the user wrote it (up to any '='), once getopt_long has refused it.
std::string WrittenOption(char* const* argv, int index)
{
    const std::string written = argv[index];
    return platform::EscapedText(written.substr(0, written.find('=')));
}

// The long name of an option that takes no value.
std::string LongName(int value)
{
    for (const option& known : kOptions)
        if (known.name != nullptr && known.val == value)
            return std::string("--") + known.name;
    return {};
}

// An existing folder, absolute and without a trailing separator (the root stays "/"),
// or a regular file (isFile), which the import then tells by its content.
bool KeyFrameFolder(const std::string& given, std::string& folder, bool& isFile, std::string& problem)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(given, error).lexically_normal();
    const std::filesystem::file_status status =
        error ? std::filesystem::file_status {} : std::filesystem::status(path, error);
    isFile = std::filesystem::is_regular_file(status);
    if (!isFile && !std::filesystem::is_directory(status)) {
        const char* what =
            !std::filesystem::exists(status) ? "no such file or folder" : "not a folder, nor a regular file";
        problem = "--keyframes " + platform::EscapedText(given) + ": " + what;
        return false;
    }
    folder = path.string();
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv)
{
    CommandLine line;
    // A fresh scan: getopt keeps its place between calls otherwise.
    optind = 0;
    opterr = 0;
    // '+': options end at the first operand; ':': a missing value is told apart.
    for (int c; (c = getopt_long(argc, argv, "+:h", kOptions, nullptr)) != -1;) {
        switch (c) {
        case kHelp:
            line.action = CommandLine::Action::Help;
            return line;
        case kVersion:
            line.action = CommandLine::Action::Version;
            return line;
        case kKeyFrames:
            if (!KeyFrameFolder(optarg, line.options.keyFrameFolder, line.options.keyFrameFile, line.problem))
                return Refused(line.problem);
            line.keyFramesGiven = optarg;
            break;
        case kWindowed:
            line.options.windowed = true;
            break;
        case kGpuBlend:
            line.options.gpuBlend = true;
            break;
        case ':':
            return Refused("option " + WrittenOption(argv, optind - 1) + " needs a value");
        default:
            // "--help=x" (or "--he=x"): the argument as written, and the option it names.
            if (optopt == kHelp || optopt == kVersion || optopt == kWindowed || optopt == kGpuBlend)
                return Refused(
                    platform::EscapedText(argv[optind - 1]) + ": option " + LongName(optopt) + " takes no value");
            if (optopt > 0 && optopt < 128)
                return Refused(std::string("unknown option -") + static_cast<char>(optopt));
            return Refused("unknown option " + WrittenOption(argv, optind - 1));
        }
    }
    if (optind < argc)
        return Refused("unexpected operand " + platform::EscapedText(argv[optind]));
    return line;
}

std::string UsageText()
{
    return "usage: Velorin [--keyframes FOLDER|FILE.glb] [--windowed] [--gpu-blend]\n"
           "       Velorin --help | --version\n";
}

std::string HelpText()
{
    return UsageText() +
        "Plays the key-frame animation of a gull, full screen at 640 x 480, until a click.\n"
        "  --keyframes FOLDER  the key frames of FOLDER (default: the program's own folder),\n"
        "                      or of a glTF file (.glb, .gltf), imported as keyframe-gen does\n"
        "  --windowed          in a 640 x 480 desktop window, not full screen\n"
        "  --gpu-blend         blend the key frames on the GPU (OpenGL 4.3 with doubles), once a\n"
        "                      probe has matched the library bit for bit; else says why on\n"
        "                      standard error and blends on the CPU\n"
        "  -h, --help          this text\n"
        "  --version           the version\n"
        "Space (on release) cycles the interpolation mode; a click, a close request,\n"
        "SIGINT or SIGTERM ends the viewer.\n"
        "What could not be loaded is told on standard error, one line each.\n"
        "Exit status: 0 ended, 1 the graphics set-up failed, no key frame of the\n"
        "--keyframes folder could be loaded or its glTF file imported, 2 no window\n"
        "could be opened or a wrong command line.\n";
}

std::string VersionLine()
{
    return std::string("Velorin ") + VELORIN_VERSION;
}

}  // namespace shell

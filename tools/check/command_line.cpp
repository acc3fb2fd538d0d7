// keyframe-check's command line.
#include "command_line.h"
#include "check/keyframe_check.h"
#include "check/timed_set_check.h"

#include <keyset/files.h>
#include <keyset/manifest.h>

#include <getopt.h>

#include <ostream>

namespace keyframes {
namespace {

const char* const kUsage = "usage: keyframe-check [--quiet] FILE.x... | FOLDER...\n"
                           "       keyframe-check --info FILE.x...\n"
                           "       keyframe-check --against CACHE BASE.obj DIR\n"
                           "       keyframe-check --help | --version\n";

std::string help()
{
    return std::string(kUsage) + "Checks that the files, or the viewer's " + std::to_string(keyset::kFileCount) +
        " key-frame files in each FOLDER, can play as the\n"
        "viewer's key frames: each loads, has the viewer's vertex layout, the vertex count\n"
        "and order of the others, and its textures where the viewer looks for them.\n"
        "A FOLDER with a manifest, keyframes.txt, is a set whose poses have their own\n"
        "times: the manifest must read, and the files it names pass the same checks,\n"
        "each once, with the steps between consecutive entries; it is the only operand.\n"
        "\n"
        "  -q, --quiet  print only the verdict\n"
        "  --info       only load each file and describe it\n"
        "  --against CACHE BASE.obj DIR\n"
        "               how far the set in DIR, made from the point cache CACHE of the mesh\n"
        "               BASE.obj (by keyframe-gen), lies from every frame of the\n"
        "               cache as the viewer plays it: the largest and RMS distance of each\n"
        "               mode (linear, Hermite, Catmull-Rom, blended by Morvane), as a\n"
        "               fraction of the model's size\n"
        "  -h, --help   print this help\n"
        "  --version    print the version\n"
        "\n"
        "Descriptions and the verdict go to standard output, findings to standard error.\n"
        "Exit status: 0 fit to play (with --info: no file has an error), 1 not fit\n"
        "(or an error), 2 a wrong command line.\n";
}

int usageError(std::ostream& err, const std::string& problem)
{
    err << "keyframe-check: " << problem << "\n" << kUsage;
    return kUsageError;
}

}  // namespace

int runKeyframeCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    enum Option { kHelp = 'h', kQuiet = 'q', kInfo = 256, kVersion };
    const option options[] = {
        {"help", no_argument, nullptr, kHelp},
        {"quiet", no_argument, nullptr, kQuiet},
        {"info", no_argument, nullptr, kInfo},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    std::vector<std::string> words = args;
    words.insert(words.begin(), "keyframe-check");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    bool info = false;
    bool quiet = false;
    optind = 0;  // start afresh: the parser keeps its state between calls
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv.data(), "hq", options, nullptr)) != -1;) {
        switch (c) {
        case kHelp:
            out << help();
            return 0;
        case kVersion:
            out << versionLine("keyframe-check") << "\n";
            return 0;
        case kQuiet:
            quiet = true;
            break;
        case kInfo:
            info = true;
            break;
        default:
            return usageError(err, "unknown option " + refusedOption(argv.data(), optind, optopt));
        }
    }
    if (info && quiet)
        return usageError(err, "--info describes files; --quiet goes only with a check");

    // getopt_long has moved the operands behind the options, in argv only.
    std::vector<std::filesystem::path> files;
    for (int i = optind; i < argc; ++i) {
        const std::filesystem::path operand = argv[static_cast<size_t>(i)];
        std::error_code error;
        if (!info && std::filesystem::is_directory(operand, error) && hasManifest(operand)) {
            // A set with times is checked alone: its files are the manifest's.
            if (argc - optind != 1)
                return usageError(err,
                    operand.string() + " holds " + keyset::kManifestName +
                        ": a set with times is checked alone, as the only operand");
            Report report(out, err, quiet);
            return checkTimedSet(operand, report);
        }
        if (!info && std::filesystem::is_directory(operand, error)) {
            for (auto& file : viewerFilesIn(operand))
                files.push_back(std::move(file));
        } else {
            files.push_back(operand);
        }
    }
    if (files.empty())
        return usageError(err, "no files to check");

    Report report(out, err, quiet);
    return info ? describeFiles(files, report) : checkKeyFrameSet(files, report);
}

}  // namespace keyframes

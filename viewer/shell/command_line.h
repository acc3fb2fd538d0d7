// Velorin's command line: no arguments for the viewer as designed; options for
// another key-frame folder and a desktop window; --help and --version.
#pragma once

#include "shell/options.h"

#include <string>

namespace shell {

struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    ViewerOptions options;       // for Run
    std::string problem;         // for Refuse: what is wrong, for a line on standard error
    std::string keyFramesGiven;  // the --keyframes value as given, for the lines about it
};

// Parses with getopt_long. A --keyframes folder or regular file must exist (what
// the file is, its content tells later); it is made absolute, without a trailing separator.
CommandLine ParseCommandLine(int argc, char** argv);

std::string UsageText();
std::string HelpText();
std::string VersionLine();

}  // namespace shell

// Velorin: the key-frame animation viewer. Without arguments it plays the key
// frames beside the program, full screen, until a click ends it; the command
// line can name another folder or ask for a desktop window.
#include "shell/command_line.h"
#include "shell/frm_main.h"
#include "shell/keyframe_file.h"
#include "shell/memory_files.h"
#include "shell/platform_choice.h"
#include "shell/window_design.h"

#include "animation/morvane_binding.h"
#include "platform/message_text.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    const shell::CommandLine line = shell::ParseCommandLine(argc, argv);
    switch (line.action) {
    case shell::CommandLine::Action::Help:
        std::fputs(shell::HelpText().c_str(), stdout);
        return 0;
    case shell::CommandLine::Action::Version:
        std::printf("%s\n", shell::VersionLine().c_str());
        return 0;
    case shell::CommandLine::Action::Refuse:
        std::fprintf(stderr, "Velorin: %s\n%s", line.problem.c_str(), shell::UsageText().c_str());
        return 2;
    case shell::CommandLine::Action::Run:
        break;
    }
    const animation::MessageSink toStandardError = [](const std::string& message) {
        // Whatever a message quotes, it stays one line.
        std::fprintf(stderr, "Velorin: %s\n", platform::EscapedText(message).c_str());
        std::fflush(stderr);
    };
    // A glTF file is imported before any window opens; its files are then read from memory.
    std::shared_ptr<shell::MemoryFiles> imported;
    if (line.options.keyFrameFile) {
        shell::KeyFrameFileProblem result;
        try {
            result = shell::ImportKeyFrameFile(line.options.keyFrameFolder, imported);
        } catch (const std::exception& failure) {
            result.problem = platform::QuotedName(line.options.keyFrameFolder) + ": " + failure.what();
        }
        // A file that is no glTF file is a wrong command line, told as the parser tells one.
        if (result.notGltf) {
            std::fprintf(stderr, "Velorin: --keyframes %s: %s\n%s", platform::EscapedText(line.keyFramesGiven).c_str(),
                result.problem.c_str(), shell::UsageText().c_str());
            return 2;
        }
        if (!result.problem.empty()) {
            toStandardError(result.problem);
            return 1;
        }
    }
    try {
        shell::Platform platform =
            shell::CreatePlatform(line.options.windowed ? shell::DesktopWindowDesign() : shell::FrmMainDesign());
        std::unique_ptr<platform::GraphicsSystem> withImported;
        if (line.options.keyFrameFile)
            withImported = shell::WithMemoryFiles(*platform.graphics, imported);
        animation::MorvaneBinding morvane(animation::kMorvaneLibraryName, toStandardError);
        // Declared after the platform, so the window's objects go before the platform does.
        const shell::ViewerPlatform parts {*platform.window, *platform.clock, *platform.programLocation,
            *platform.fonts, withImported ? *withImported : *platform.graphics, &platform.holdKeyFrames};
        shell::FrmMain frmMain(parts, morvane, line.options, toStandardError);
        return frmMain.Load();
    } catch (const std::exception& failure) {
        // No window could be made or shown: there is no screen to see anything on.
        toStandardError(failure.what());
        return 2;
    }
}

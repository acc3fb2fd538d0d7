// Builds without a glTF reader (the Windows build: no tinygltf for mingw-w64).
#include "shell/keyframe_file.h"

#include "platform/message_text.h"

namespace shell {

std::string ImportKeyFrameFile(const std::string& file, std::shared_ptr<MemoryFiles>& files)
{
    files.reset();
    return platform::QuotedName(file) + ": glTF files are not supported in this build (Windows)";
}

}  // namespace shell

// The glTF import of keyframe-gen, with its output kept in memory.
#include "shell/keyframe_file.h"

#include "gltf/gltf_import.h"
#include "platform/message_text.h"

#include <keyset/files.h>
#include <xfile/xfile.h>

namespace shell {

std::string ImportKeyFrameFile(const std::string& file, MemoryFiles& files)
{
    files.clear();
    keyframes::gltf::ImportSink sink;
    sink.pose = [&](int keyFrame, const xfile::SourceMesh& pose) -> std::string {
        const std::string path = file + "/" + keyset::fileName(keyFrame);
        std::vector<std::byte> bytes = xfile::writeMemory(pose, xfile::Format::Binary);
        if (bytes.empty())
            return platform::QuotedName(path) + ": cannot be made: " + xfile::validate(pose);
        files[path] = std::move(bytes);
        return {};
    };
    sink.texture = [&](keyframes::gltf::OutputFile texture) -> std::string {
        files[file + "/" + texture.name] = std::move(texture.bytes);
        return {};
    };
    std::vector<std::string> notes;
    std::string problem = keyframes::gltf::importGltf(file, keyframes::gltf::ImportOptions {}, sink, notes);
    if (!problem.empty())
        files.clear();
    return problem;
}

}  // namespace shell

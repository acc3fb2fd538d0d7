// The glTF import of keyframe-gen, with its output kept in memory.
#include "shell/keyframe_file.h"

#include "gltf/gltf_import.h"
#include "platform/file_to_load.h"
#include "platform/message_text.h"

#include <keyset/files.h>
#include <xfile/file_bytes.h>
#include <xfile/xfile.h>

#include <filesystem>

namespace shell {

std::string ImportKeyFrameFile(const std::string& file, MemoryFiles& files)
{
    files.clear();
    // The file itself is read as every file the viewer loads: a regular file only, never waiting on a FIFO.
    std::vector<std::byte> bytes;
    if (std::string problem = xfile::readRegularFile(file, platform::kMaxLoadBytes, bytes); !problem.empty())
        return platform::QuotedName(file) + ": " + problem;
    keyframes::gltf::ImportedSet set;
    if (std::string problem = keyframes::gltf::importGltfBytes(
            bytes, file, std::filesystem::path(file).parent_path(), keyframes::gltf::ImportOptions {}, set);
        !problem.empty())
        return problem;
    bytes = {};
    for (std::size_t keyFrame = 0; keyFrame < set.poses.size(); ++keyFrame) {
        const std::string path = file + "/" + keyset::fileName(static_cast<int>(keyFrame));
        std::vector<std::byte> x = xfile::writeMemory(set.poses[keyFrame], xfile::Format::Binary);
        if (x.empty()) {
            files.clear();
            return platform::QuotedName(path) + ": cannot be made: " + xfile::validate(set.poses[keyFrame]);
        }
        files[path] = std::move(x);
        set.poses[keyFrame] = {};
    }
    for (keyframes::gltf::OutputFile& texture : set.textures)
        files[file + "/" + texture.name] = std::move(texture.bytes);
    return {};
}

}  // namespace shell

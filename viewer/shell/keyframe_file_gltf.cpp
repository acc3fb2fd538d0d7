// The glTF import of keyframe-gen, prepared in memory; each key frame's .x
// file made from its pose when the viewer loads it.
#include "shell/keyframe_file.h"

#include "animation/schedule.h"
#include "platform/file_to_load.h"
#include "platform/message_text.h"
#include "platform/path_separator.h"
#include <gltf/gltf_import.h>
#include <gltf/message_text.h>

#include <keyset/files.h>
#include <xfile/file_bytes.h>
#include <xfile/xfile.h>

#include <filesystem>
#include <map>

namespace shell {

namespace {

// What the viewer holds of each key frame it loads, in bytes per vertex and
// per triangle: the vertices it copies for blending, the mesh's own copy and
// the graphics system's vertex buffer (24 bytes a vertex each), and the index
// buffer (12 bytes a triangle). It loads the 14 key frames of the cycle and
// the frame it draws, file 00 three times of them.
constexpr std::uint64_t kLoadedVertexBytes = 3 * 24;
constexpr std::uint64_t kLoadedTriangleBytes = 12;
constexpr std::uint64_t kLoads = animation::kKeyFrameCount + 1;
// What one load works through on the way, dropped when it is done: the pose
// and its .x file (24 bytes a vertex each; 16 a triangle and 4 for its
// material), and the mesh read from the file (24 a vertex, 12 a triangle).
constexpr std::uint64_t kLoadingVertexBytes = 3 * 24;
constexpr std::uint64_t kLoadingTriangleBytes = 2 * (16 + 4) + 12;

// The set's files, named as the viewer names the files of a folder (the system's separator):
// each pose built and written as a binary .x file when it is read.
class ImportedKeyFrames final : public MemoryFiles {
public:
    ImportedKeyFrames(const std::string& file, std::unique_ptr<keyframes::gltf::PreparedImport> import)
        : import_(std::move(import))
    {
        for (int keyFrame = 0; keyFrame < keyset::kFileCount; ++keyFrame)
            poses_[file + platform::kPathSeparator + keyset::fileName(keyFrame)] = keyFrame;
        for (keyframes::gltf::OutputFile& texture : import_->takeTextures())
            textures_[file + platform::kPathSeparator + texture.name] = std::move(texture.bytes);
    }

    bool Has(const std::string& path) const override { return poses_.count(path) || textures_.count(path); }

    std::vector<std::byte> Read(const std::string& path) override
    {
        if (const auto texture = textures_.find(path); texture != textures_.end())
            return texture->second;
        std::vector<std::byte> bytes;
        {
            xfile::SourceMesh pose;
            if (std::string problem = import_->pose(poses_.at(path), pose); !problem.empty())
                throw platform::Failure(problem);
            bytes = xfile::writeMemory(pose, xfile::Format::Binary);
            if (bytes.empty())
                throw platform::Failure("cannot be made: " + xfile::validate(pose));
        }
        return bytes;
    }

private:
    std::unique_ptr<keyframes::gltf::PreparedImport> import_;
    std::map<std::string, int> poses_;
    std::map<std::string, std::vector<std::byte>> textures_;
};

// Empty when the viewer's loads of the prepared set stay within the import's
// budget, beside what the import holds meanwhile; else the refusal.
std::string OverBudget(const keyframes::gltf::PreparedImport& import)
{
    const std::uint64_t vertices = import.vertexCount(), triangles = import.triangleCount();
    const std::uint64_t loaded = vertices * kLoadedVertexBytes + triangles * kLoadedTriangleBytes;
    const std::uint64_t loading = vertices * kLoadingVertexBytes + triangles * kLoadingTriangleBytes;
    const std::uint64_t limit = import.budget().limit();
    const std::uint64_t held = import.heldBytes();
    if (held <= limit && loading <= limit - held && loaded <= (limit - held - loading) / kLoads)
        return {};
    return import.budget().refusal("the viewer's " + std::to_string(kLoads) + " loaded key frames of " +
        std::to_string(vertices) + " vertices and " + std::to_string(triangles) +
        " triangles, beside what the import holds,");
}

}  // namespace

KeyFrameFileProblem ImportKeyFrameFile(const std::string& file, std::shared_ptr<MemoryFiles>& files)
{
    files.reset();
    // The file itself is read as every file the viewer loads: a regular file only, never waiting on a FIFO.
    std::vector<std::byte> bytes;
    if (std::string problem = xfile::readRegularFile(file, platform::kMaxLoadBytes, bytes); !problem.empty())
        return {platform::QuotedName(file) + ": " + problem};
    if (std::string refusal = KindRefusal(KindOfKeyFrameFile(bytes)); !refusal.empty())
        return {std::move(refusal), true};
    auto import = std::make_unique<keyframes::gltf::PreparedImport>();
    keyframes::gltf::ImportOptions options;
    options.program = "Velorin";
    if (std::string problem =
            import->prepare(std::move(bytes), file, std::filesystem::path(file).parent_path(), options);
        !problem.empty())
        return {problem};
    if (std::string problem = OverBudget(*import); !problem.empty())
        return {keyframes::gltf::escapedText(file) + ": " + problem};
    files = std::make_shared<ImportedKeyFrames>(file, std::move(import));
    return {};
}

}  // namespace shell

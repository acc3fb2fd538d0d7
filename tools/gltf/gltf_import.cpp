// The import as a pipeline of named steps, each of which throws ImportError:
// read (gltf_read.h) -> choose the mesh and animation (import_choice.h) ->
// gather the mesh's geometry (import_geometry.h) -> read the weight track and
// sample the weights (import_track.h) -> place the node (import_placement.h)
// -> fit (import_fit.h: the bounding box of all poses, built and dropped one
// at a time) -> the materials (import_materials.h, decoding only the images
// they use) -> build each pose again and write it to the sink
// (import_pose.h), then the textures. Every step charges what it holds or
// works through to the budget (import_budget.h) before it does it.
#include "gltf/gltf_import.h"

#include "gltf/gltf_read.h"
#include "gltf/import_budget.h"
#include "gltf/import_choice.h"
#include "gltf/import_fit.h"
#include "gltf/import_geometry.h"
#include "gltf/import_labels.h"
#include "gltf/import_materials.h"
#include "gltf/import_placement.h"
#include "gltf/import_pose.h"
#include "gltf/import_track.h"
#include "gltf/message_text.h"
#include <keyset/files.h>
#include <xfile/file_bytes.h>

#include <algorithm>
#include <new>

namespace keyframes::gltf {
namespace {

// A failure of the sink: its message goes out as it is.
struct SinkFailure {
    std::string message;
};

// The last step: each pose built and handed to the sink in playing order, then the textures.
void writeSet(
    const PoseParts& parts, const KeyFrameWeights& weights, ImportedMaterials& materials, const ImportSink& sink)
{
    for (int f = 0; f < keyset::kFileCount; ++f) {
        const xfile::SourceMesh mesh = buildPose(parts, weights[static_cast<size_t>(f)]);
        if (std::string problem = xfile::validate(mesh); !problem.empty())
            fail("key frame " + std::to_string(f) + " cannot be written: " + problem);
        if (std::string failed = sink.pose(f, mesh); !failed.empty())
            throw SinkFailure {failed};
    }
    for (auto& [image, file] : materials.textures)
        if (std::string failed = sink.texture(std::move(file)); !failed.empty())
            throw SinkFailure {failed};
}

// What was chosen, and what was left out.
void noteImport(const tinygltf::Model& model, const MeshChoice& choice, const MeshGeometry& geometry,
    const AnimationTrack& track, const PoseParts& parts, bool textured, std::vector<std::string>& notes)
{
    const auto& animation = model.animations[static_cast<size_t>(choice.animation)];
    notes.push_back(meshLabel(model, choice.mesh) + ", " + animationLabel(model, choice.animation) + " (" +
        interpolationName(track.weights.interpolation) + ", " + shortNumber(track.end) + " s) on node " +
        std::to_string(choice.node) + ": " + std::to_string(geometry.vertexCount) + " vertices, " +
        std::to_string(parts.triangles.size()) + " triangles, " + std::to_string(parts.materials.size()) +
        " material(s), " + std::to_string(geometry.targetCount) + " morph target(s); scaled by " +
        shortNumber(parts.fit.scale));
    if (std::any_of(animation.channels.begin(), animation.channels.end(),
            [](const auto& c) { return c.target_path != "weights"; }))
        notes.push_back("the animation also moves nodes; only its morph weights are key-framed");
    if (textured)
        notes.push_back("the viewer's vertices carry no texture coordinates: it tints each material with its "
                        "texture's colour at (0, 0)");
    if (geometry.someWithoutNormals())
        notes.push_back("vertices without normals got smooth normals from each pose's faces");
}

// The steps after the read, in order.
void importModel(const tinygltf::Model& model, const ImportOptions& options, ImportBudget& budget,
    const ImportSink& sink, std::vector<std::string>& notes)
{
    const MeshChoice choice = chooseMesh(model, options);
    AccessorReader reader(model, budget);
    const MeshGeometry geometry = gatherGeometry(model, reader, budget, choice.mesh);
    const AnimationTrack track = readTrack(model, reader, choice, geometry.targetCount);
    const Placement placement = placeNode(model, choice.node);
    const KeyFrameWeights weights = sampleKeyFrames(track, budget);
    chargePoses(geometry, budget);
    const PoseFit fit = fitPoses(model, choice.mesh, geometry, weights, placement.world);
    std::vector<std::array<uint32_t, 3>> triangles = viewerTriangles(geometry, placement);
    ImportedMaterials materials = readMaterials(model, reader, budget, geometry);
    const bool textured = !materials.textures.empty();
    const PoseParts parts {geometry, placement.world, fit, std::move(triangles), std::move(materials.materials)};
    writeSet(parts, weights, materials, sink);
    noteImport(model, choice, geometry, track, parts, textured, notes);
}

// The boundary of the import: every step's failure, every exception of the
// glTF reader or of the sink, becomes one message naming the file.
std::string runImport(std::span<const std::byte> bytes, const std::string& name, const std::filesystem::path& folder,
    const ImportOptions& options, ImportBudget& budget, const ImportSink& sink, std::vector<std::string>& notes)
{
    try {
        const ConfinedFolder files(folder);
        tinygltf::Model model;
        readGltf(bytes, files, budget, model, notes);
        importModel(model, options, budget, sink, notes);
        return {};
    } catch (const SinkFailure& failure) {
        return failure.message;
    } catch (const ImportError& error) {
        return name + ": " + error.what();
    } catch (const std::bad_alloc&) {
        return name + ": out of memory: the import needs more than this machine gives it";
    } catch (const std::exception& error) {
        return name + ": the glTF reader failed: " + oneLine(error.what());
    } catch (...) {
        return name + ": the import failed";
    }
}

ImportSink collectInto(ImportedSet& out)
{
    ImportSink sink;
    sink.pose = [&out](int, const xfile::SourceMesh& pose) -> std::string {
        out.poses.push_back(pose);
        return {};
    };
    sink.texture = [&out](OutputFile texture) -> std::string {
        out.textures.push_back(std::move(texture));
        return {};
    };
    return sink;
}

// The file's bytes: a regular file below kMaxInputBytes, else why not.
std::string readInput(const std::filesystem::path& file, std::vector<std::byte>& bytes)
{
    std::string problem = xfile::readRegularFile(file, kMaxInputBytes, bytes);
    if (problem.rfind("larger than", 0) == 0)
        problem += ", the most that keyframe-gen reads";
    return problem;
}

}  // namespace

std::string importedTextureName(int image)
{
    return "Vostrane_image" + std::to_string(image) + ".png";
}

std::string importGltf(const std::filesystem::path& file, const ImportOptions& options, const ImportSink& sink,
    std::vector<std::string>& notes)
{
    notes.clear();
    try {
        const std::string name = escapedText(file.string());
        std::vector<std::byte> bytes;
        if (std::string problem = readInput(file, bytes); !problem.empty())
            return name + ": " + problem;
        ImportBudget budget;
        budget.addInput(bytes.size());
        return runImport(bytes, name, file.parent_path(), options, budget, sink, notes);
    } catch (...) {
        return escapedText(file.string()) + ": the import failed (out of memory?)";
    }
}

std::string importGltf(const std::filesystem::path& file, const ImportOptions& options, ImportedSet& out)
{
    out = {};
    const std::string problem = importGltf(file, options, collectInto(out), out.notes);
    if (!problem.empty()) {
        out.poses.clear();
        out.textures.clear();
    }
    return problem;
}

std::string importGltfBytes(std::span<const std::byte> bytes, const std::string& name,
    const std::filesystem::path& folder, const ImportOptions& options, ImportedSet& out)
{
    out = {};
    std::string problem;
    try {
        ImportBudget budget;
        budget.addInput(bytes.size());
        problem = runImport(bytes, escapedText(name), folder, options, budget, collectInto(out), out.notes);
    } catch (...) {
        problem = escapedText(name) + ": the import failed (out of memory?)";
    }
    if (!problem.empty()) {
        out.poses.clear();
        out.textures.clear();
    }
    return problem;
}

}  // namespace keyframes::gltf

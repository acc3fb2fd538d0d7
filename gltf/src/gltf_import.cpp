// The import as a pipeline of named steps, each of which throws ImportError:
// read (gltf_read.h) -> choose the mesh and animation (import_choice.h) ->
// gather the mesh's geometry (import_geometry.h) -> read the weight track and
// sample the weights (import_track.h) -> place the node (import_placement.h)
// -> fit (import_fit.h: the bounding box of all poses, built and dropped one
// at a time) -> the materials (import_materials.h, decoding only the images
// they use) -> build each pose again and write it to the sink
// (import_pose.h), then the textures. Every step charges what it holds or
// works through to the budget (import_budget.h) before it does it.
#include <gltf/gltf_import.h>

#include "gltf_read.h"
#include "import_choice.h"
#include "import_fit.h"
#include "import_geometry.h"
#include "import_labels.h"
#include "import_materials.h"
#include "import_placement.h"
#include "import_pose.h"
#include "import_track.h"
#include <gltf/import_budget.h>
#include <gltf/message_text.h>
#include <keyset/files.h>
#include <xfile/file_bytes.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <optional>

namespace keyframes::gltf {

// What a prepared import keeps: the model and everything made of it that the poses are built from.
struct PreparedImport::State {
    explicit State(const std::string& program) : budget(program) { }
    ImportBudget budget;
    std::string name;  // escaped, for messages
    tinygltf::Model model;
    std::unique_ptr<AccessorReader> reader;
    MeshChoice choice;
    std::optional<MeshGeometry> geometry;
    AnimationTrack track;
    KeyFrameWeights weights;
    std::vector<int32_t> timesMs;      // each pose's own time; empty for the 13 files
    std::unique_ptr<PoseParts> parts;  // refers to `geometry`
    std::map<int, OutputFile> textures;
    std::uint64_t held = 0;
    std::vector<std::string> notes;
};

namespace {

// A failure of the sink: its message goes out as it is.
struct SinkFailure {
    std::string message;
};

// What was chosen, and what was left out.
void noteImport(const PreparedImport::State& s, bool textured, std::vector<std::string>& notes)
{
    const tinygltf::Model& model = s.model;
    const MeshGeometry& geometry = *s.geometry;
    const auto& animation = model.animations[static_cast<size_t>(s.choice.animation)];
    notes.push_back(meshLabel(model, s.choice.mesh) + ", " + animationLabel(model, s.choice.animation) + " (" +
        interpolationName(s.track.weights.interpolation) + ", " + shortNumber(s.track.end) + " s) on node " +
        std::to_string(s.choice.node) + ": " + std::to_string(geometry.vertexCount) + " vertices, " +
        std::to_string(s.parts->triangles.size()) + " triangles, " + std::to_string(s.parts->materials.size()) +
        " material(s), " + std::to_string(geometry.targetCount) + " morph target(s); scaled by " +
        shortNumber(s.parts->fit.scale));
    if (std::any_of(animation.channels.begin(), animation.channels.end(),
            [](const auto& c) { return c.target_path != "weights"; }))
        notes.push_back("the animation also moves nodes; only its morph weights are key-framed");
    if (textured)
        notes.push_back("the viewer's vertices carry no texture coordinates: it tints each material with its "
                        "texture's colour at (0, 0)");
    if (geometry.someWithoutNormals())
        notes.push_back("vertices without normals got smooth normals from each pose's faces");
    if (!s.timesMs.empty())
        notes.push_back(std::to_string(s.timesMs.size()) + " poses at their own times, from 0 to " +
            std::to_string(s.timesMs.back()) + " ms");
}

// The steps after the read, in order, up to the poses' last pass.
void prepareModel(PreparedImport::State& s, const ImportOptions& options)
{
    s.choice = chooseMesh(s.model, options);
    s.reader = std::make_unique<AccessorReader>(s.model, s.budget);
    s.geometry.emplace(gatherGeometry(s.model, *s.reader, s.budget, s.choice.mesh));
    const MeshGeometry& geometry = *s.geometry;
    s.track = readTrack(s.model, *s.reader, s.choice, geometry.targetCount);
    const Placement placement = placeNode(s.model, s.choice.node);
    const std::string where =
        animationLabel(s.model, s.choice.animation) + " channel " + std::to_string(s.choice.channel) + ": ";
    s.weights = samplePoses(s.track, options.poses, s.budget, where, s.timesMs);
    const std::uint64_t beforePoses = s.budget.spent();
    chargePoses(geometry, s.weights.size(), s.budget);
    const std::uint64_t poses = s.budget.spent() - beforePoses;
    const PoseFit fit = fitPoses(s.model, s.choice.mesh, geometry, s.weights, placement.world);
    std::vector<std::array<uint32_t, 3>> triangles = viewerTriangles(geometry, placement);
    ImportedMaterials materials = readMaterials(s.model, *s.reader, s.budget, geometry);
    s.parts = std::make_unique<PoseParts>(
        PoseParts {geometry, placement.world, fit, std::move(triangles), std::move(materials.materials)});
    s.textures = std::move(materials.textures);
    checkPoseSteps(*s.parts, s.weights);
    s.held = s.budget.spent() - poses;
}

xfile::SourceMesh validPose(const PreparedImport::State& s, int keyFrame)
{
    xfile::SourceMesh mesh = buildPose(*s.parts, s.weights[static_cast<size_t>(keyFrame)]);
    if (std::string problem = xfile::validate(mesh); !problem.empty())
        fail("key frame " + std::to_string(keyFrame) + " cannot be written: " + problem);
    return mesh;
}

// The last step: each pose built and handed to the sink in playing order, then the textures.
void writeSet(PreparedImport::State& s, const ImportSink& sink)
{
    if (!s.timesMs.empty()) {
        if (!sink.times)
            throw SinkFailure {"poses with their own times cannot go where this import writes"};
        if (std::string failed = sink.times(s.timesMs); !failed.empty())
            throw SinkFailure {failed};
    }
    for (int f = 0; f < static_cast<int>(s.weights.size()); ++f)
        if (std::string failed = sink.pose(f, validPose(s, f)); !failed.empty())
            throw SinkFailure {failed};
    for (auto& [image, file] : s.textures)
        if (std::string failed = sink.texture(std::move(file)); !failed.empty())
            throw SinkFailure {failed};
}

// The boundary of the import: every step's failure, every exception of the
// glTF reader or of the sink, becomes one message naming the file.
template <typename Steps>
std::string guarded(const std::string& name, Steps&& steps)
{
    try {
        steps();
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

// Read, then every step up to the poses' last pass.
void readAndPrepare(std::span<const std::byte> bytes, const std::filesystem::path& folder, const ImportOptions& options,
    PreparedImport::State& s)
{
    const ConfinedFolder files(folder);
    readGltf(bytes, files, s.budget, s.model, s.notes);
    prepareModel(s, options);
}

std::string runImport(std::span<const std::byte> bytes, const std::string& name, const std::filesystem::path& folder,
    const ImportOptions& options, const ImportSink& sink, std::vector<std::string>& notes)
{
    PreparedImport::State s(options.program);
    s.budget.addInput(bytes.size());
    const std::string problem = guarded(name, [&] {
        readAndPrepare(bytes, folder, options, s);
        const bool textured = !s.textures.empty();
        writeSet(s, sink);
        noteImport(s, textured, s.notes);
    });
    notes = std::move(s.notes);
    return problem;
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
    sink.times = [&out](std::span<const int32_t> timesMs) -> std::string {
        out.timesMs.assign(timesMs.begin(), timesMs.end());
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
        return runImport(bytes, name, file.parent_path(), options, sink, notes);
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
        out.timesMs.clear();
    }
    return problem;
}

std::string importGltfBytes(std::span<const std::byte> bytes, const std::string& name,
    const std::filesystem::path& folder, const ImportOptions& options, ImportedSet& out)
{
    out = {};
    std::string problem;
    try {
        problem = runImport(bytes, escapedText(name), folder, options, collectInto(out), out.notes);
    } catch (...) {
        problem = escapedText(name) + ": the import failed (out of memory?)";
    }
    if (!problem.empty()) {
        out.poses.clear();
        out.textures.clear();
        out.timesMs.clear();
    }
    return problem;
}

PreparedImport::PreparedImport() = default;
PreparedImport::~PreparedImport() = default;

std::string PreparedImport::prepare(std::vector<std::byte> bytes, const std::string& name,
    const std::filesystem::path& folder, const ImportOptions& options)
{
    state_.reset();
    try {
        auto s = std::make_unique<State>(options.program);
        s->name = escapedText(name);
        s->budget.addInput(bytes.size());
        std::string problem = guarded(s->name, [&] {
            const ConfinedFolder files(folder);
            readGltf(bytes, files, s->budget, s->model, s->notes);
            bytes = {};
            prepareModel(*s, options);
            noteImport(*s, !s->textures.empty(), s->notes);
        });
        if (problem.empty())
            state_ = std::move(s);
        return problem;
    } catch (...) {
        return escapedText(name) + ": the import failed (out of memory?)";
    }
}

std::string PreparedImport::pose(int keyFrame, xfile::SourceMesh& out) const
{
    out = {};
    if (!state_ || keyFrame < 0 || static_cast<std::size_t>(keyFrame) >= state_->weights.size())
        return "no key frame " + std::to_string(keyFrame) + " of an import not prepared";
    return guarded(state_->name, [&] { out = validPose(*state_, keyFrame); });
}

std::vector<OutputFile> PreparedImport::takeTextures()
{
    std::vector<OutputFile> textures;
    if (state_)
        for (auto& [image, file] : state_->textures)
            textures.push_back(std::move(file));
    if (state_)
        state_->textures.clear();
    return textures;
}

const std::vector<std::string>& PreparedImport::notes() const
{
    static const std::vector<std::string> none;
    return state_ ? state_->notes : none;
}

std::size_t PreparedImport::poseCount() const
{
    return state_ ? state_->weights.size() : 0;
}

const std::vector<int32_t>& PreparedImport::poseTimesMs() const
{
    static const std::vector<int32_t> none;
    return state_ ? state_->timesMs : none;
}

std::size_t PreparedImport::vertexCount() const
{
    return state_ ? state_->geometry->vertexCount : 0;
}

std::size_t PreparedImport::triangleCount() const
{
    return state_ ? state_->parts->triangles.size() : 0;
}

const ImportBudget& PreparedImport::budget() const
{
    static const ImportBudget none;
    return state_ ? state_->budget : none;
}

std::uint64_t PreparedImport::heldBytes() const
{
    return state_ ? state_->held : 0;
}

}  // namespace keyframes::gltf

// The import as a pipeline of named steps, each of which throws ImportError:
// read (gltf_read.h) -> choose the mesh and animation -> gather the mesh's
// geometry -> read the weight track -> sample the weights -> the materials
// (decoding only the images they use) -> fit (the bounding box of all poses,
// built and dropped one at a time) -> emit (each pose built again and handed
// to the sink, then the textures). Every step charges what it holds or works
// through to the budget (import_budget.h) before it does it.
#include "gltf/gltf_import.h"

#include "gltf/accessor_data.h"
#include "gltf/colour.h"
#include "gltf/frame.h"
#include "gltf/gltf_read.h"
#include "gltf/image_files.h"
#include "gltf/import_budget.h"
#include "gltf/keyframe_times.h"
#include "gltf/message_text.h"
#include "gltf/reference_size.h"
#include "gltf/weight_track.h"
#include "model/gull_model.h"
#include "model/smooth_normals.h"
#include <keyset/files.h>
#include <xfile/file_bytes.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace keyframes::gltf {
namespace {

// What the poses cost (import_budget.h), in bytes per vertex of each pose.
constexpr std::uint64_t kBoxVertexBytes = 12;     // the first pass: a position
constexpr std::uint64_t kPoseVertexBytes = 24;    // the second: a position and a normal
constexpr std::uint64_t kTargetBytes = 12;        // one target attribute applied to one vertex
constexpr std::uint64_t kTriangleBytes = 12;      // a triangle of a pose
constexpr std::uint64_t kSmoothNormalBytes = 12;  // a smooth normal worked out for a pose
constexpr std::uint64_t kKeyBytes = 8;            // an accessor that names a block of vertices

// A failure of the sink: its message goes out as it is.
struct SinkFailure {
    std::string message;
};

void check(const std::string& problem)
{
    if (!problem.empty())
        fail(problem);
}

std::string label(const char* kind, size_t index, const std::string& name)
{
    std::string text = std::string(kind) + " " + std::to_string(index);
    if (!name.empty())
        text += " (" + quotedText(name) + ")";
    return text;
}

std::string meshLabel(const tinygltf::Model& model, int mesh)
{
    return label("mesh", static_cast<size_t>(mesh), model.meshes[static_cast<size_t>(mesh)].name);
}

std::string number(double value)
{
    std::ostringstream text;
    text.precision(4);
    text << value;
    return text.str();
}

// ---- choose: the mesh, the animation that plays its weights, the channel, the node

bool hasTargets(const tinygltf::Mesh& mesh)
{
    return std::any_of(mesh.primitives.begin(), mesh.primitives.end(), [](auto& p) { return !p.targets.empty(); });
}

// The mesh whose weights a channel plays, or -1.
int meshOfChannel(const tinygltf::Model& model, const tinygltf::AnimationChannel& channel)
{
    if (channel.target_path != "weights" || channel.target_node < 0 ||
        static_cast<size_t>(channel.target_node) >= model.nodes.size())
        return -1;
    return model.nodes[static_cast<size_t>(channel.target_node)].mesh;
}

// The channel of `animation` that plays the weights of a node showing `mesh`, or -1.
int weightChannel(const tinygltf::Model& model, const tinygltf::Animation& animation, int mesh)
{
    for (size_t c = 0; c < animation.channels.size(); ++c)
        if (meshOfChannel(model, animation.channels[c]) == mesh)
            return static_cast<int>(c);
    return -1;
}

struct Choice {
    int mesh = -1;
    int animation = -1;
    int channel = -1;
    int node = -1;
};

Choice choose(const tinygltf::Model& model, const ImportOptions& options)
{
    // The first animation that plays each mesh's weights, in one pass over the channels.
    std::vector<int> firstAnimation(model.meshes.size(), -1);
    for (size_t a = model.animations.size(); a-- > 0;)
        for (const auto& channel : model.animations[a].channels)
            if (const int mesh = meshOfChannel(model, channel);
                mesh >= 0 && static_cast<size_t>(mesh) < model.meshes.size())
                firstAnimation[static_cast<size_t>(mesh)] = static_cast<int>(a);

    Choice choice;
    if (options.mesh >= 0) {
        if (static_cast<size_t>(options.mesh) >= model.meshes.size())
            fail("there is no mesh " + std::to_string(options.mesh) + ": the file has " +
                std::to_string(model.meshes.size()) + " mesh(es)");
        choice.mesh = options.mesh;
        if (!hasTargets(model.meshes[static_cast<size_t>(choice.mesh)]))
            fail(meshLabel(model, choice.mesh) + " has no morph targets: there is no vertex animation to import");
    } else {
        for (size_t m = 0; m < model.meshes.size() && choice.mesh < 0; ++m)
            if (hasTargets(model.meshes[m]) && firstAnimation[m] >= 0)
                choice.mesh = static_cast<int>(m);
        for (size_t m = 0; m < model.meshes.size() && choice.mesh < 0; ++m)
            if (hasTargets(model.meshes[m]))
                choice.mesh = static_cast<int>(m);
        if (choice.mesh < 0)
            fail(model.meshes.empty() ? "the file has no mesh"
                                      : "no mesh has morph targets: there is no vertex animation to import");
    }

    if (options.animation >= 0) {
        if (static_cast<size_t>(options.animation) >= model.animations.size())
            fail("there is no animation " + std::to_string(options.animation) + ": the file has " +
                std::to_string(model.animations.size()) + " animation(s)");
        choice.animation = options.animation;
    } else {
        choice.animation = firstAnimation[static_cast<size_t>(choice.mesh)];
        if (choice.animation < 0)
            fail("no animation plays the morph weights of " + meshLabel(model, choice.mesh));
    }
    const auto& animation = model.animations[static_cast<size_t>(choice.animation)];
    choice.channel = weightChannel(model, animation, choice.mesh);
    if (choice.channel < 0)
        fail(label("animation", static_cast<size_t>(choice.animation), animation.name) +
            " does not play the morph weights of " + meshLabel(model, choice.mesh));
    choice.node = animation.channels[static_cast<size_t>(choice.channel)].target_node;
    return choice;
}

void checkSkinning(const tinygltf::Model& model, const Choice& choice)
{
    const auto& node = model.nodes[static_cast<size_t>(choice.node)];
    if (node.skin >= 0)
        fail(meshLabel(model, choice.mesh) + " is skinned (node " + std::to_string(choice.node) + " uses skin " +
            std::to_string(node.skin) + "): skeletal animation cannot become key frames, only morph targets can");
    const auto& mesh = model.meshes[static_cast<size_t>(choice.mesh)];
    for (size_t p = 0; p < mesh.primitives.size(); ++p)
        for (const auto& [name, accessor] : mesh.primitives[p].attributes)
            if (name.rfind("JOINTS_", 0) == 0 || name.rfind("WEIGHTS_", 0) == 0)
                fail(meshLabel(model, choice.mesh) + " is skinned (primitive " + std::to_string(p) + " has " +
                    escapedText(name) + "): skeletal animation cannot become key frames, only morph targets can");
}

// ---- gather: the primitives merged into one mesh

// Vertices that primitives share when they name the same accessors.
struct Block {
    std::vector<int> key;  // POSITION, NORMAL, then POSITION and NORMAL of each target (-1: none)
    size_t first = 0;      // index of its first vertex in the merged mesh
    size_t count = 0;
    const std::vector<float>* positions = nullptr;  // 3 per vertex
    const std::vector<float>* normals = nullptr;    // 3 per vertex; none when absent
    // Per target, 3 per vertex, or none; the targets with data, in order.
    std::vector<const std::vector<float>*> targetPositions, targetNormals;
    std::vector<size_t> movingPositions, movingNormals;
};

// Accessors as floats, each read once however many blocks and targets name it.
class FloatArrays {
public:
    explicit FloatArrays(AccessorReader& reader) : reader_(reader) { }
    // The accessor's VEC3 elements, or nullptr with `problem` set.
    const std::vector<float>* vec3s(int index, bool allowNormalized, std::string& problem)
    {
        const auto key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(index)) << 1) | allowNormalized;
        if (auto found = arrays_.find(key); found != arrays_.end())
            return &found->second;
        std::vector<float> values;
        problem = reader_.floats(index, 3, allowNormalized, values);
        if (!problem.empty())
            return nullptr;
        return &arrays_.emplace(key, std::move(values)).first->second;
    }

private:
    AccessorReader& reader_;
    std::unordered_map<std::uint64_t, std::vector<float>> arrays_;  // its elements never move
};

struct Geometry {
    explicit Geometry(AccessorReader& reader) : arrays(std::make_unique<FloatArrays>(reader)) { }
    std::unique_ptr<FloatArrays> arrays;  // what the blocks point into
    std::vector<Block> blocks;
    size_t vertexCount = 0;
    size_t targetCount = 0;
    std::vector<std::array<uint32_t, 3>> triangles;  // glTF index order
    std::vector<uint32_t> triangleMaterials;         // into `materials`
    std::vector<int> materials;                      // glTF material index, -1 for the default
    bool someWithoutNormals() const
    {
        return std::any_of(blocks.begin(), blocks.end(), [](const Block& b) { return !b.normals; });
    }
};

int attribute(const std::map<std::string, int>& attributes, const char* name)
{
    const auto it = attributes.find(name);
    return it == attributes.end() ? -1 : it->second;
}

std::string readBlock(FloatArrays& arrays, Block& block)
{
    std::string problem;
    if (!(block.positions = arrays.vec3s(block.key[0], false, problem)))
        return "POSITION: " + problem;
    block.count = block.positions->size() / 3;
    auto sameCount = [&](const std::vector<float>& values, const std::string& what) -> std::string {
        if (values.size() != block.positions->size())
            return what + " has " + std::to_string(values.size() / 3) + " elements for " + std::to_string(block.count) +
                " vertices";
        return {};
    };
    if (block.key[1] >= 0) {
        if (!(block.normals = arrays.vec3s(block.key[1], false, problem)))
            return "NORMAL: " + problem;
        if (problem = sameCount(*block.normals, "NORMAL"); !problem.empty())
            return problem;
    }
    const size_t targets = (block.key.size() - 2) / 2;
    block.targetPositions.assign(targets, nullptr);
    block.targetNormals.assign(targets, nullptr);
    for (size_t t = 0; t < targets; ++t) {
        const std::string where = "morph target " + std::to_string(t) + " ";
        const int position = block.key[2 + 2 * t], normal = block.key[3 + 2 * t];
        if (position >= 0) {
            if (!(block.targetPositions[t] = arrays.vec3s(position, true, problem)))
                return where + "POSITION: " + problem;
            if (problem = sameCount(*block.targetPositions[t], where + "POSITION"); !problem.empty())
                return problem;
            block.movingPositions.push_back(t);
        }
        if (normal >= 0 && block.normals) {
            if (!(block.targetNormals[t] = arrays.vec3s(normal, true, problem)))
                return where + "NORMAL: " + problem;
            if (problem = sameCount(*block.targetNormals[t], where + "NORMAL"); !problem.empty())
                return problem;
            block.movingNormals.push_back(t);
        }
    }
    return {};
}

// The primitive's triangles in its own vertex numbers, as glTF's modes define them.
std::string primitiveTriangles(AccessorReader& reader, ImportBudget& budget, const tinygltf::Primitive& primitive,
    size_t vertexCount, std::vector<std::array<uint32_t, 3>>& out)
{
    std::vector<uint32_t> indices;
    if (primitive.indices >= 0) {
        if (std::string problem = reader.indices(primitive.indices, indices); !problem.empty())
            return "indices: " + problem;
        for (const uint32_t i : indices)
            if (i >= vertexCount)
                return "index " + std::to_string(i) + " is past its " + std::to_string(vertexCount) + " vertices";
    } else {
        budget.spend(vertexCount, sizeof(uint32_t), "the indices of a primitive without them");
        indices.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i)
            indices[i] = static_cast<uint32_t>(i);
    }
    const size_t n = indices.size();
    if (n >= 3)
        budget.spend(n - 2, kTriangleBytes + sizeof(uint32_t), "the triangles");
    switch (primitive.mode) {
    case TINYGLTF_MODE_TRIANGLES:
        if (n % 3 != 0)
            return std::to_string(n) + " indices are not a whole number of triangles";
        for (size_t i = 0; i + 2 < n; i += 3)
            out.push_back({indices[i], indices[i + 1], indices[i + 2]});
        return {};
    case TINYGLTF_MODE_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < n; ++i)
            out.push_back(i % 2 == 0 ? std::array {indices[i], indices[i + 1], indices[i + 2]}
                                     : std::array {indices[i + 1], indices[i], indices[i + 2]});
        return {};
    case TINYGLTF_MODE_TRIANGLE_FAN:
        for (size_t i = 0; i + 2 < n; ++i)
            out.push_back({indices[i + 1], indices[i + 2], indices[0]});
        return {};
    case TINYGLTF_MODE_POINTS:
        return "draws points";
    default:
        return "draws lines";
    }
}

struct KeyHash {
    size_t operator()(const std::vector<int>& key) const
    {
        size_t hash = key.size();
        for (const int i : key)
            hash = hash * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(i));
        return hash;
    }
};

Geometry gatherGeometry(const tinygltf::Model& model, AccessorReader& reader, ImportBudget& budget, int meshIndex)
{
    const tinygltf::Mesh& mesh = model.meshes[static_cast<size_t>(meshIndex)];
    const std::string name = meshLabel(model, meshIndex);
    Geometry geometry(reader);
    geometry.targetCount = mesh.primitives.front().targets.size();
    std::unordered_map<std::vector<int>, size_t, KeyHash> blockOf;
    std::unordered_map<int, uint32_t> materialOf;
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
        const tinygltf::Primitive& primitive = mesh.primitives[p];
        const std::string where = name + " primitive " + std::to_string(p) + ": ";
        if (primitive.targets.size() != geometry.targetCount)
            fail(where + "has " + std::to_string(primitive.targets.size()) + " morph targets but primitive 0 has " +
                std::to_string(geometry.targetCount) + ": the primitives cannot be merged into one key-frame mesh");
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
            primitive.mode != TINYGLTF_MODE_TRIANGLE_FAN)
            fail(where + (primitive.mode == TINYGLTF_MODE_POINTS ? "draws points" : "draws lines") +
                ": only triangles can be merged into the key-frame mesh");
        budget.spend(2 + 2 * primitive.targets.size(), kKeyBytes, "the merge of the primitives");
        std::vector<int> key {attribute(primitive.attributes, "POSITION"), attribute(primitive.attributes, "NORMAL")};
        if (key[0] < 0)
            fail(where + "has no POSITION");
        for (const auto& target : primitive.targets) {
            key.push_back(attribute(target, "POSITION"));
            key.push_back(attribute(target, "NORMAL"));
        }
        auto found = blockOf.find(key);
        if (found == blockOf.end()) {
            Block fresh;
            fresh.key = key;
            fresh.first = geometry.vertexCount;
            if (std::string problem = readBlock(*geometry.arrays, fresh); !problem.empty())
                fail(where + problem);
            geometry.vertexCount += fresh.count;
            if (geometry.vertexCount > std::numeric_limits<uint32_t>::max())
                fail(where + "the mesh has more vertices than a key frame can hold");
            geometry.blocks.push_back(std::move(fresh));
            found = blockOf.emplace(std::move(key), geometry.blocks.size() - 1).first;
        }
        const Block& block = geometry.blocks[found->second];
        std::vector<std::array<uint32_t, 3>> triangles;
        if (std::string problem = primitiveTriangles(reader, budget, primitive, block.count, triangles);
            !problem.empty())
            fail(where + problem);
        if (primitive.material >= 0 && static_cast<size_t>(primitive.material) >= model.materials.size())
            fail(where + "uses material " + std::to_string(primitive.material) + ", which does not exist");
        auto material = materialOf.find(primitive.material);
        if (material == materialOf.end()) {
            material = materialOf.emplace(primitive.material, static_cast<uint32_t>(geometry.materials.size())).first;
            geometry.materials.push_back(primitive.material);
        }
        for (auto& t : triangles) {
            for (auto& i : t)
                i += static_cast<uint32_t>(block.first);
            geometry.triangles.push_back(t);
            geometry.triangleMaterials.push_back(material->second);
        }
    }
    if (geometry.triangles.empty())
        fail(name + " has no triangles");
    return geometry;
}

// ---- track: the weight animation of the chosen channel

std::string interpolationName(Interpolation interpolation)
{
    switch (interpolation) {
    case Interpolation::Step:
        return "STEP";
    case Interpolation::Linear:
        return "LINEAR";
    default:
        return "CUBICSPLINE";
    }
}

// The weight track of the chosen channel and the animation's end: the last
// key time of all its samplers (each input accessor read once).
WeightTrack readTrack(
    const tinygltf::Model& model, AccessorReader& reader, const Choice& choice, size_t targetCount, double& end)
{
    const tinygltf::Animation& animation = model.animations[static_cast<size_t>(choice.animation)];
    const std::string name = label("animation", static_cast<size_t>(choice.animation), animation.name);
    end = 0;
    std::unordered_set<int> inputs;
    for (size_t s = 0; s < animation.samplers.size(); ++s) {
        if (!inputs.insert(animation.samplers[s].input).second)
            continue;
        std::vector<float> times;
        if (std::string problem = reader.floats(animation.samplers[s].input, 1, false, times); !problem.empty())
            fail(name + " sampler " + std::to_string(s) + " input: " + problem);
        for (const float t : times) {
            if (t < 0)
                fail(name + " sampler " + std::to_string(s) + " has a key before time 0");
            end = std::max(end, static_cast<double>(t));
        }
    }
    const auto& channel = animation.channels[static_cast<size_t>(choice.channel)];
    const std::string where = name + " channel " + std::to_string(choice.channel) + ": ";
    if (channel.sampler < 0 || static_cast<size_t>(channel.sampler) >= animation.samplers.size())
        fail(where + "uses sampler " + std::to_string(channel.sampler) + ", which does not exist");
    const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<size_t>(channel.sampler)];
    WeightTrack track;
    if (sampler.interpolation == "STEP")
        track.interpolation = Interpolation::Step;
    else if (sampler.interpolation == "LINEAR")
        track.interpolation = Interpolation::Linear;
    else if (sampler.interpolation == "CUBICSPLINE")
        track.interpolation = Interpolation::CubicSpline;
    else
        fail(where + "interpolation " + quotedText(sampler.interpolation) + " is none of STEP, LINEAR, CUBICSPLINE");
    track.targetCount = targetCount;
    if (std::string problem = reader.floats(sampler.input, 1, false, track.times); !problem.empty())
        fail(where + "input: " + problem);
    if (std::string problem = reader.floats(sampler.output, 1, true, track.values); !problem.empty())
        fail(where + "output: " + problem);
    if (std::string problem = checkTrack(track); !problem.empty())
        fail(where + problem);
    return track;
}

// ---- sample: the weights of each key frame

std::vector<std::vector<double>> sampleKeyFrames(const WeightTrack& track, double end, ImportBudget& budget)
{
    budget.spend(static_cast<std::uint64_t>(keyset::kFileCount) * track.targetCount, 8, "the sampled weights");
    std::vector<std::vector<double>> poses(keyset::kFileCount);
    for (int f = 0; f < keyset::kFileCount; ++f)
        poses[static_cast<size_t>(f)] = sampleWeights(track, keyFrameShare(f) * end);
    return poses;
}

// ---- materials: colours, and the textures that they use, decoded

struct Materials {
    std::vector<xfile::Material> materials;  // one per geometry material
    std::map<int, OutputFile> textures;      // by glTF image
};

// glTF image `index` as a PNG file beside the key frames.
OutputFile textureFile(const tinygltf::Model& model, const AccessorReader& reader, ImportBudget& budget, int index)
{
    const tinygltf::Image& source = model.images[static_cast<size_t>(index)];
    const std::string name = label("image", static_cast<size_t>(index), source.name);
    Image image;
    if (std::string problem = decodeModelImage(model, reader, index, budget, image); !problem.empty())
        fail(name + ": " + problem);
    OutputFile out;
    out.name = importedTextureName(index);
    budget.spend(image.pixels.size(), "the PNG file of " + name);
    out.bytes = encodePng(image);
    if (out.bytes.empty())
        fail(name + " cannot be written as PNG");
    return out;
}

xfile::Material materialOf(
    const tinygltf::Model& model, const AccessorReader& reader, ImportBudget& budget, int index, Materials& out)
{
    xfile::Material material;
    material.diffuse = {1, 1, 1, 1};
    if (index < 0)
        return material;
    const tinygltf::Material& source = model.materials[static_cast<size_t>(index)];
    const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4)
        material.diffuse = {linearToDisplay(factor[0]), linearToDisplay(factor[1]), linearToDisplay(factor[2]),
            static_cast<float>(std::clamp(factor[3], 0.0, 1.0))};
    if (source.emissiveFactor.size() == 3)
        material.emissive = {linearToDisplay(source.emissiveFactor[0]), linearToDisplay(source.emissiveFactor[1]),
            linearToDisplay(source.emissiveFactor[2])};
    const int texture = source.pbrMetallicRoughness.baseColorTexture.index;
    if (texture < 0)
        return material;
    const std::string where = label("material", static_cast<size_t>(index), source.name) + ": ";
    if (static_cast<size_t>(texture) >= model.textures.size())
        fail(where + "uses texture " + std::to_string(texture) + ", which does not exist");
    const int image = model.textures[static_cast<size_t>(texture)].source;
    if (image < 0 || static_cast<size_t>(image) >= model.images.size())
        fail(where + "texture " + std::to_string(texture) + " has no image that keyframe-gen can read");
    if (!out.textures.count(image)) {
        try {
            out.textures.emplace(image, textureFile(model, reader, budget, image));
        } catch (const ImportError& e) {
            fail(where + e.what());
        }
    }
    material.textureFilename = importedTextureName(image);
    return material;
}

Materials readMaterials(
    const tinygltf::Model& model, const AccessorReader& reader, ImportBudget& budget, const Geometry& geometry)
{
    Materials out;
    for (const int index : geometry.materials)
        out.materials.push_back(materialOf(model, reader, budget, index, out));
    return out;
}

// ---- fit and emit: the poses, one at a time

struct Box {
    Vec3d low {
        std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    Vec3d high {
        -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    void add(const Vec3d& p)
    {
        for (size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    double diagonal() const
    {
        return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
            (high[2] - low[2]) * (high[2] - low[2]));
    }
    Vec3d centre() const { return {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2}; }
};

// Vertex `v` of `block` under the pose's weights: the base plus each target,
// in target order, a weight of 0 too (it turns a -0 into 0, as it always
// did). Both passes take their positions from here, so they agree to the bit.
Vec3d posedPosition(const Block& block, size_t v, const std::vector<double>& weights)
{
    Vec3d p {};
    for (size_t k = 0; k < 3; ++k) {
        p[k] = (*block.positions)[v * 3 + k];
        for (const size_t t : block.movingPositions)
            p[k] += weights[t] * (*block.targetPositions[t])[v * 3 + k];
    }
    return p;
}

Vec3d posedNormal(const Block& block, size_t v, const std::vector<double>& weights)
{
    Vec3d n {};
    for (size_t k = 0; k < 3; ++k) {
        n[k] = (*block.normals)[v * 3 + k];
        for (const size_t t : block.movingNormals)
            n[k] += weights[t] * (*block.targetNormals[t])[v * 3 + k];
    }
    return n;
}

// Charges both passes over the poses before the first begins.
void chargePoses(const Geometry& geometry, ImportBudget& budget)
{
    const std::string what = "the " + std::to_string(keyset::kFileCount) + " poses of " +
        std::to_string(geometry.vertexCount) + " vertices and " + std::to_string(geometry.targetCount) +
        " morph target(s)";
    for (int f = 0; f < keyset::kFileCount; ++f) {
        for (const Block& block : geometry.blocks) {
            const std::uint64_t positions = block.movingPositions.size(), normals = block.movingNormals.size();
            budget.spend(block.count, kBoxVertexBytes + kTargetBytes * positions, what);
            budget.spend(block.count, kPoseVertexBytes + kTargetBytes * (positions + normals), what);
        }
        budget.spend(geometry.triangles.size(), kTriangleBytes, what);
        if (geometry.someWithoutNormals())
            budget.spend(geometry.vertexCount, kSmoothNormalBytes, what);
    }
}

struct Fit {
    double scale = 1;
    Vec3d from {};
};

// The first pass: the bounding box of every pose in the viewer's frame, each
// pose's positions dropped as soon as they are in the box.
Fit fitPoses(const tinygltf::Model& model, const Choice& choice, const Geometry& geometry,
    const std::vector<std::vector<double>>& poses, const Mat4& world)
{
    Box box;
    for (const std::vector<double>& pose : poses)
        for (const Block& block : geometry.blocks)
            for (size_t v = 0; v < block.count; ++v)
                box.add(gltfToViewer(transformPoint(world, posedPosition(block, v, pose))));
    const double size = box.diagonal();
    if (!(size > 0) || !std::isfinite(size))
        fail(meshLabel(model, choice.mesh) + " has no extent: every vertex is at one point");
    // The largest scale that keeps the box inside the gull's: the camera has
    // the gull's box in view from every point of its orbit.
    const ReferenceBox& reference = gullReferenceBox();
    Fit fit;
    fit.scale = std::numeric_limits<double>::max();
    for (size_t k = 0; k < 3; ++k)
        if (box.high[k] > box.low[k])
            fit.scale = std::min(fit.scale, reference.extent[k] / (box.high[k] - box.low[k]));
    fit.from = box.centre();
    return fit;
}

// The second pass: key frame `f` built whole.
xfile::SourceMesh buildPose(const Geometry& geometry, const std::vector<double>& pose, const Mat4& world,
    const Fit& fit, const std::vector<std::array<uint32_t, 3>>& triangles,
    const std::vector<xfile::Material>& materials)
{
    const ReferenceBox& reference = gullReferenceBox();
    const NormalTransform turn = normalTransform(world);
    xfile::SourceMesh mesh;
    mesh.positions.resize(geometry.vertexCount);
    mesh.normals.resize(geometry.vertexCount);
    for (const Block& block : geometry.blocks) {
        for (size_t v = 0; v < block.count; ++v) {
            const Vec3d p = gltfToViewer(transformPoint(world, posedPosition(block, v, pose)));
            auto& position = mesh.positions[block.first + v];
            for (size_t k = 0; k < 3; ++k)
                position[k] = static_cast<float>((p[k] - fit.from[k]) * fit.scale + reference.centre[k]);
            if (!block.normals)
                continue;  // smooth normals, below
            const Vec3d normal = gltfToViewer(transformNormal(turn, posedNormal(block, v, pose)));
            const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            // The viewer lights normals as long as they are: give them our gull's length.
            const double factor = kNormalLength / length;
            if (length > 0 && std::isfinite(length))
                mesh.normals[block.first + v] = {static_cast<float>(normal[0] * factor),
                    static_cast<float>(normal[1] * factor), static_cast<float>(normal[2] * factor)};
            else
                mesh.normals[block.first + v] = {0, 0, kNormalLength};
        }
    }
    // Vertices that came without normals get smooth ones from the pose's faces.
    if (geometry.someWithoutNormals()) {
        const auto smooth = smoothNormals(mesh.positions, triangles);
        for (const Block& block : geometry.blocks)
            if (!block.normals)
                for (size_t v = block.first; v < block.first + block.count; ++v)
                    for (size_t k = 0; k < 3; ++k)
                        mesh.normals[v][k] = smooth[v][k] * kNormalLength;
    }
    mesh.triangles = triangles;
    mesh.triangleMaterials = geometry.triangleMaterials;
    mesh.materials = materials;
    return mesh;
}

void importModel(const tinygltf::Model& model, const ImportOptions& options, ImportBudget& budget,
    const ImportSink& sink, std::vector<std::string>& notes)
{
    const Choice choice = choose(model, options);
    checkSkinning(model, choice);
    AccessorReader reader(model, budget);
    const Geometry geometry = gatherGeometry(model, reader, budget, choice.mesh);
    double end = 0;
    const WeightTrack track = readTrack(model, reader, choice, geometry.targetCount, end);
    Mat4 world;
    check(worldMatrix(model, choice.node, world));
    const double determinant = determinant3(world);
    if (!std::isfinite(determinant) || determinant == 0)
        fail("the transform of node " + std::to_string(choice.node) + " flattens the mesh");
    const std::vector<std::vector<double>> poses = sampleKeyFrames(track, end, budget);
    chargePoses(geometry, budget);

    const Fit fit = fitPoses(model, choice, geometry, poses, world);
    // The frame change is a reflection, and the node's own transform may be
    // one: reverse the index order when the two together keep orientation.
    std::vector<std::array<uint32_t, 3>> triangles = geometry.triangles;
    if (determinant > 0)
        for (auto& t : triangles)
            std::swap(t[1], t[2]);
    Materials materials = readMaterials(model, reader, budget, geometry);

    for (int f = 0; f < keyset::kFileCount; ++f) {
        const xfile::SourceMesh mesh =
            buildPose(geometry, poses[static_cast<size_t>(f)], world, fit, triangles, materials.materials);
        if (std::string problem = xfile::validate(mesh); !problem.empty())
            fail("key frame " + std::to_string(f) + " cannot be written: " + problem);
        if (std::string failed = sink.pose(f, mesh); !failed.empty())
            throw SinkFailure {failed};
    }
    const bool textured = !materials.textures.empty();
    for (auto& [image, file] : materials.textures)
        if (std::string failed = sink.texture(std::move(file)); !failed.empty())
            throw SinkFailure {failed};

    const auto& animation = model.animations[static_cast<size_t>(choice.animation)];
    notes.push_back(meshLabel(model, choice.mesh) + ", " +
        label("animation", static_cast<size_t>(choice.animation), animation.name) + " (" +
        interpolationName(track.interpolation) + ", " + number(end) + " s) on node " + std::to_string(choice.node) +
        ": " + std::to_string(geometry.vertexCount) + " vertices, " + std::to_string(triangles.size()) +
        " triangles, " + std::to_string(materials.materials.size()) + " material(s), " +
        std::to_string(geometry.targetCount) + " morph target(s); scaled by " + number(fit.scale));
    if (std::any_of(animation.channels.begin(), animation.channels.end(),
            [](const auto& c) { return c.target_path != "weights"; }))
        notes.push_back("the animation also moves nodes; only its morph weights are key-framed");
    if (textured)
        notes.push_back("the viewer's vertices carry no texture coordinates: it tints each material with its "
                        "texture's colour at (0, 0)");
    if (geometry.someWithoutNormals())
        notes.push_back("vertices without normals got smooth normals from each pose's faces");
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

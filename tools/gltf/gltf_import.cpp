#include "gltf/gltf_import.h"

#include "gltf/accessor_data.h"
#include "gltf/colour.h"
#include "gltf/frame.h"
#include "gltf/image_files.h"
#include "gltf/keyframe_times.h"
#include "gltf/reference_size.h"
#include "gltf/weight_track.h"
#include "model/gull_model.h"
#include "model/smooth_normals.h"
#include <keyset/files.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

namespace keyframes::gltf {
namespace {

std::string label(const char* kind, size_t index, const std::string& name)
{
    std::string text = std::string(kind) + " " + std::to_string(index);
    if (!name.empty())
        text += " (\"" + name + "\")";
    return text;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Extensions that change only what the viewer cannot show anyway.
bool readableExtension(const std::string& name)
{
    return name.rfind("KHR_materials_", 0) == 0 || name == "KHR_texture_transform";
}

std::string readAll(const std::filesystem::path& file, std::vector<std::byte>& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "cannot open the file";
    const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return "cannot read the file";
    bytes.resize(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return {};
}

std::string load(std::span<const std::byte> bytes, const std::filesystem::path& folder, tinygltf::Model& model,
    std::vector<std::string>& notes)
{
    if (bytes.empty())
        return "the file is empty";
    if (bytes.size() > std::numeric_limits<unsigned int>::max())
        return "the file is larger than 4 GiB";
    const std::string base = folder.empty() ? std::string(".") : folder.string();
    tinygltf::TinyGLTF loader;
    loader.SetPreserveImageChannels(true);  // grey, grey + alpha or RGB stay so in the PNG
    std::string error, warning;
    const auto size = static_cast<unsigned int>(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool binary = bytes.size() >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const bool loaded = binary
        ? loader.LoadBinaryFromMemory(&model, &error, &warning, data, size, base)
        : loader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(data), size, base);
    if (!warning.empty())
        notes.push_back("glTF reader: " + trimmed(warning));
    if (!loaded)
        return error.empty() ? std::string("not a glTF file that can be read") : trimmed(error);
    for (const std::string& extension : model.extensionsRequired)
        if (!readableExtension(extension))
            return "needs the extension " + extension + ", which keyframe-gen cannot read";
    return {};
}

bool hasTargets(const tinygltf::Mesh& mesh)
{
    return std::any_of(mesh.primitives.begin(), mesh.primitives.end(), [](auto& p) { return !p.targets.empty(); });
}

// The channel of `animation` that plays the weights of a node showing `mesh`, or -1.
int weightChannel(const tinygltf::Model& model, const tinygltf::Animation& animation, int mesh)
{
    for (size_t c = 0; c < animation.channels.size(); ++c) {
        const auto& channel = animation.channels[c];
        if (channel.target_path != "weights" || channel.target_node < 0 ||
            static_cast<size_t>(channel.target_node) >= model.nodes.size())
            continue;
        if (model.nodes[static_cast<size_t>(channel.target_node)].mesh == mesh)
            return static_cast<int>(c);
    }
    return -1;
}

int firstAnimationOf(const tinygltf::Model& model, int mesh)
{
    for (size_t a = 0; a < model.animations.size(); ++a)
        if (weightChannel(model, model.animations[a], mesh) >= 0)
            return static_cast<int>(a);
    return -1;
}

struct Choice {
    int mesh = -1;
    int animation = -1;
    int channel = -1;
    int node = -1;
};

std::string meshLabel(const tinygltf::Model& model, int mesh)
{
    return label("mesh", static_cast<size_t>(mesh), model.meshes[static_cast<size_t>(mesh)].name);
}

std::string choose(const tinygltf::Model& model, const ImportOptions& options, Choice& choice)
{
    if (options.mesh >= 0) {
        if (static_cast<size_t>(options.mesh) >= model.meshes.size())
            return "there is no mesh " + std::to_string(options.mesh) + ": the file has " +
                std::to_string(model.meshes.size()) + " mesh(es)";
        choice.mesh = options.mesh;
        if (!hasTargets(model.meshes[static_cast<size_t>(choice.mesh)]))
            return meshLabel(model, choice.mesh) + " has no morph targets: there is no vertex animation to import";
    } else {
        for (size_t m = 0; m < model.meshes.size() && choice.mesh < 0; ++m)
            if (hasTargets(model.meshes[m]) && firstAnimationOf(model, static_cast<int>(m)) >= 0)
                choice.mesh = static_cast<int>(m);
        for (size_t m = 0; m < model.meshes.size() && choice.mesh < 0; ++m)
            if (hasTargets(model.meshes[m]))
                choice.mesh = static_cast<int>(m);
        if (choice.mesh < 0)
            return model.meshes.empty() ? "the file has no mesh"
                                        : "no mesh has morph targets: there is no vertex animation to import";
    }

    if (options.animation >= 0) {
        if (static_cast<size_t>(options.animation) >= model.animations.size())
            return "there is no animation " + std::to_string(options.animation) + ": the file has " +
                std::to_string(model.animations.size()) + " animation(s)";
        choice.animation = options.animation;
    } else {
        choice.animation = firstAnimationOf(model, choice.mesh);
        if (choice.animation < 0)
            return "no animation plays the morph weights of " + meshLabel(model, choice.mesh);
    }
    const auto& animation = model.animations[static_cast<size_t>(choice.animation)];
    choice.channel = weightChannel(model, animation, choice.mesh);
    if (choice.channel < 0)
        return label("animation", static_cast<size_t>(choice.animation), animation.name) +
            " does not play the morph weights of " + meshLabel(model, choice.mesh);
    choice.node = animation.channels[static_cast<size_t>(choice.channel)].target_node;
    return {};
}

std::string checkSkinning(const tinygltf::Model& model, const Choice& choice)
{
    const auto& node = model.nodes[static_cast<size_t>(choice.node)];
    if (node.skin >= 0)
        return meshLabel(model, choice.mesh) + " is skinned (node " + std::to_string(choice.node) + " uses skin " +
            std::to_string(node.skin) + "): skeletal animation cannot become key frames, only morph targets can";
    const auto& mesh = model.meshes[static_cast<size_t>(choice.mesh)];
    for (size_t p = 0; p < mesh.primitives.size(); ++p)
        for (const auto& [name, accessor] : mesh.primitives[p].attributes)
            if (name.rfind("JOINTS_", 0) == 0 || name.rfind("WEIGHTS_", 0) == 0)
                return meshLabel(model, choice.mesh) + " is skinned (primitive " + std::to_string(p) + " has " + name +
                    "): skeletal animation cannot become key frames, only morph targets can";
    return {};
}

// Vertices that primitives share when they name the same accessors.
struct Block {
    std::vector<int> key;  // POSITION, NORMAL, then POSITION and NORMAL of each target (-1: none)
    size_t first = 0;      // index of its first vertex in the merged mesh
    size_t count = 0;
    std::vector<float> positions, normals;                           // 3 per vertex; normals empty when absent
    std::vector<std::vector<float>> targetPositions, targetNormals;  // per target, 3 per vertex or empty
};

struct Geometry {
    std::vector<Block> blocks;
    size_t vertexCount = 0;
    size_t targetCount = 0;
    std::vector<std::array<uint32_t, 3>> triangles;  // glTF index order
    std::vector<uint32_t> triangleMaterials;         // into `materials`
    std::vector<int> materials;                      // glTF material index, -1 for the default
};

int attribute(const std::map<std::string, int>& attributes, const char* name)
{
    const auto it = attributes.find(name);
    return it == attributes.end() ? -1 : it->second;
}

std::string readBlock(const tinygltf::Model& model, Block& block)
{
    if (std::string problem = readFloats(model, block.key[0], 3, false, block.positions); !problem.empty())
        return "POSITION: " + problem;
    block.count = block.positions.size() / 3;
    auto sameCount = [&](const std::vector<float>& values, const std::string& what) -> std::string {
        if (values.size() != block.positions.size())
            return what + " has " + std::to_string(values.size() / 3) + " elements for " + std::to_string(block.count) +
                " vertices";
        return {};
    };
    if (block.key[1] >= 0) {
        if (std::string problem = readFloats(model, block.key[1], 3, false, block.normals); !problem.empty())
            return "NORMAL: " + problem;
        if (std::string problem = sameCount(block.normals, "NORMAL"); !problem.empty())
            return problem;
    }
    const size_t targets = (block.key.size() - 2) / 2;
    block.targetPositions.resize(targets);
    block.targetNormals.resize(targets);
    for (size_t t = 0; t < targets; ++t) {
        const std::string where = "morph target " + std::to_string(t) + " ";
        const int position = block.key[2 + 2 * t], normal = block.key[3 + 2 * t];
        if (position >= 0) {
            if (std::string problem = readFloats(model, position, 3, true, block.targetPositions[t]); !problem.empty())
                return where + "POSITION: " + problem;
            if (std::string problem = sameCount(block.targetPositions[t], where + "POSITION"); !problem.empty())
                return problem;
        }
        if (normal >= 0 && !block.normals.empty()) {
            if (std::string problem = readFloats(model, normal, 3, true, block.targetNormals[t]); !problem.empty())
                return where + "NORMAL: " + problem;
            if (std::string problem = sameCount(block.targetNormals[t], where + "NORMAL"); !problem.empty())
                return problem;
        }
    }
    return {};
}

// The primitive's triangles in its own vertex numbers, as glTF's modes define them.
std::string primitiveTriangles(const tinygltf::Model& model, const tinygltf::Primitive& primitive, size_t vertexCount,
    std::vector<std::array<uint32_t, 3>>& out)
{
    std::vector<uint32_t> indices;
    if (primitive.indices >= 0) {
        if (std::string problem = readIndices(model, primitive.indices, indices); !problem.empty())
            return "indices: " + problem;
        for (const uint32_t i : indices)
            if (i >= vertexCount)
                return "index " + std::to_string(i) + " is past its " + std::to_string(vertexCount) + " vertices";
    } else {
        indices.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i)
            indices[i] = static_cast<uint32_t>(i);
    }
    const size_t n = indices.size();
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

std::string gatherGeometry(const tinygltf::Model& model, int meshIndex, Geometry& geometry)
{
    const tinygltf::Mesh& mesh = model.meshes[static_cast<size_t>(meshIndex)];
    const std::string name = meshLabel(model, meshIndex);
    geometry.targetCount = mesh.primitives.front().targets.size();
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
        const tinygltf::Primitive& primitive = mesh.primitives[p];
        const std::string where = name + " primitive " + std::to_string(p) + ": ";
        if (primitive.targets.size() != geometry.targetCount)
            return where + "has " + std::to_string(primitive.targets.size()) + " morph targets but primitive 0 has " +
                std::to_string(geometry.targetCount) + ": the primitives cannot be merged into one key-frame mesh";
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
            primitive.mode != TINYGLTF_MODE_TRIANGLE_FAN)
            return where + (primitive.mode == TINYGLTF_MODE_POINTS ? "draws points" : "draws lines") +
                ": only triangles can be merged into the key-frame mesh";
        std::vector<int> key {attribute(primitive.attributes, "POSITION"), attribute(primitive.attributes, "NORMAL")};
        if (key[0] < 0)
            return where + "has no POSITION";
        for (const auto& target : primitive.targets) {
            key.push_back(attribute(target, "POSITION"));
            key.push_back(attribute(target, "NORMAL"));
        }
        auto block =
            std::find_if(geometry.blocks.begin(), geometry.blocks.end(), [&](auto& b) { return b.key == key; });
        if (block == geometry.blocks.end()) {
            Block fresh;
            fresh.key = key;
            fresh.first = geometry.vertexCount;
            if (std::string problem = readBlock(model, fresh); !problem.empty())
                return where + problem;
            geometry.vertexCount += fresh.count;
            if (geometry.vertexCount > std::numeric_limits<uint32_t>::max())
                return where + "the mesh has more vertices than a key frame can hold";
            geometry.blocks.push_back(std::move(fresh));
            block = geometry.blocks.end() - 1;
        }
        std::vector<std::array<uint32_t, 3>> triangles;
        if (std::string problem = primitiveTriangles(model, primitive, block->count, triangles); !problem.empty())
            return where + problem;
        if (primitive.material >= 0 && static_cast<size_t>(primitive.material) >= model.materials.size())
            return where + "uses material " + std::to_string(primitive.material) + ", which does not exist";
        auto material = std::find(geometry.materials.begin(), geometry.materials.end(), primitive.material);
        if (material == geometry.materials.end())
            material = geometry.materials.insert(geometry.materials.end(), primitive.material);
        const auto materialIndex = static_cast<uint32_t>(material - geometry.materials.begin());
        for (auto& t : triangles) {
            for (auto& i : t)
                i += static_cast<uint32_t>(block->first);
            geometry.triangles.push_back(t);
            geometry.triangleMaterials.push_back(materialIndex);
        }
    }
    if (geometry.triangles.empty())
        return name + " has no triangles";
    return {};
}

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
// key time of all its samplers.
std::string readTrack(
    const tinygltf::Model& model, const Choice& choice, size_t targetCount, WeightTrack& track, double& end)
{
    const tinygltf::Animation& animation = model.animations[static_cast<size_t>(choice.animation)];
    const std::string name = label("animation", static_cast<size_t>(choice.animation), animation.name);
    end = 0;
    for (size_t s = 0; s < animation.samplers.size(); ++s) {
        std::vector<float> times;
        if (std::string problem = readFloats(model, animation.samplers[s].input, 1, false, times); !problem.empty())
            return name + " sampler " + std::to_string(s) + " input: " + problem;
        for (const float t : times) {
            if (t < 0)
                return name + " sampler " + std::to_string(s) + " has a key before time 0";
            end = std::max(end, static_cast<double>(t));
        }
    }
    const auto& channel = animation.channels[static_cast<size_t>(choice.channel)];
    const std::string where = name + " channel " + std::to_string(choice.channel) + ": ";
    if (channel.sampler < 0 || static_cast<size_t>(channel.sampler) >= animation.samplers.size())
        return where + "uses sampler " + std::to_string(channel.sampler) + ", which does not exist";
    const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<size_t>(channel.sampler)];
    if (sampler.interpolation == "STEP")
        track.interpolation = Interpolation::Step;
    else if (sampler.interpolation == "LINEAR")
        track.interpolation = Interpolation::Linear;
    else if (sampler.interpolation == "CUBICSPLINE")
        track.interpolation = Interpolation::CubicSpline;
    else
        return where + "interpolation \"" + sampler.interpolation + "\" is none of STEP, LINEAR, CUBICSPLINE";
    track.targetCount = targetCount;
    if (std::string problem = readFloats(model, sampler.input, 1, false, track.times); !problem.empty())
        return where + "input: " + problem;
    if (std::string problem = readFloats(model, sampler.output, 1, true, track.values); !problem.empty())
        return where + "output: " + problem;
    if (std::string problem = checkTrack(track); !problem.empty())
        return where + problem;
    return {};
}

// glTF image `index` as a PNG file beside the key frames.
std::string textureFile(const tinygltf::Model& model, int index, OutputFile& out)
{
    const tinygltf::Image& source = model.images[static_cast<size_t>(index)];
    const std::string name = label("image", static_cast<size_t>(index), source.name);
    Image image;
    image.width = source.width;
    image.height = source.height;
    image.components = source.component;
    const size_t texels = source.width > 0 && source.height > 0 && source.component > 0
        ? static_cast<size_t>(source.width) * source.height * source.component
        : 0;
    if (texels == 0 || (source.bits != 8 && source.bits != 16) || source.image.size() != texels * (source.bits / 8))
        return name + " was not decoded";
    if (source.bits == 8) {
        image.pixels = source.image;
    } else {
        // 16-bit channels as stored in memory; keep the high byte.
        image.pixels.resize(texels);
        for (size_t i = 0; i < texels; ++i) {
            uint16_t value;
            std::memcpy(&value, source.image.data() + 2 * i, 2);
            image.pixels[i] = static_cast<uint8_t>(value >> 8);
        }
    }
    out.name = importedTextureName(index);
    out.bytes = encodePng(image);
    if (out.bytes.empty())
        return name + " cannot be written as PNG";
    return {};
}

std::string materialOf(
    const tinygltf::Model& model, int index, xfile::Material& out, std::map<int, OutputFile>& textures)
{
    out = {};
    out.diffuse = {1, 1, 1, 1};
    if (index < 0)
        return {};
    const tinygltf::Material& material = model.materials[static_cast<size_t>(index)];
    const auto& factor = material.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4)
        out.diffuse = {linearToDisplay(factor[0]), linearToDisplay(factor[1]), linearToDisplay(factor[2]),
            static_cast<float>(std::clamp(factor[3], 0.0, 1.0))};
    if (material.emissiveFactor.size() == 3)
        out.emissive = {linearToDisplay(material.emissiveFactor[0]), linearToDisplay(material.emissiveFactor[1]),
            linearToDisplay(material.emissiveFactor[2])};
    const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
    if (texture < 0)
        return {};
    const std::string where = label("material", static_cast<size_t>(index), material.name) + ": ";
    if (static_cast<size_t>(texture) >= model.textures.size())
        return where + "uses texture " + std::to_string(texture) + ", which does not exist";
    const int image = model.textures[static_cast<size_t>(texture)].source;
    if (image < 0 || static_cast<size_t>(image) >= model.images.size())
        return where + "texture " + std::to_string(texture) + " has no image that keyframe-gen can read";
    if (!textures.count(image)) {
        OutputFile file;
        if (std::string problem = textureFile(model, image, file); !problem.empty())
            return where + problem;
        textures.emplace(image, std::move(file));
    }
    out.textureFilename = importedTextureName(image);
    return {};
}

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

std::string number(double value)
{
    std::ostringstream text;
    text.precision(4);
    text << value;
    return text.str();
}

std::string importModel(const tinygltf::Model& model, const ImportOptions& options, ImportedSet& out)
{
    Choice choice;
    if (std::string problem = choose(model, options, choice); !problem.empty())
        return problem;
    if (std::string problem = checkSkinning(model, choice); !problem.empty())
        return problem;
    Geometry geometry;
    if (std::string problem = gatherGeometry(model, choice.mesh, geometry); !problem.empty())
        return problem;
    WeightTrack track;
    double end = 0;
    if (std::string problem = readTrack(model, choice, geometry.targetCount, track, end); !problem.empty())
        return problem;
    Mat4 world;
    if (std::string problem = worldMatrix(model, choice.node, world); !problem.empty())
        return problem;
    const double determinant = determinant3(world);
    if (!std::isfinite(determinant) || determinant == 0)
        return "the transform of node " + std::to_string(choice.node) + " flattens the mesh";

    // Poses in the viewer's frame, before the common scale and centre.
    const size_t n = geometry.vertexCount;
    std::vector<std::vector<Vec3d>> positions(keyset::kFileCount, std::vector<Vec3d>(n));
    std::vector<std::vector<Vec3d>> normals(keyset::kFileCount, std::vector<Vec3d>(n));
    Box box;
    for (int f = 0; f < keyset::kFileCount; ++f) {
        const std::vector<double> weights = sampleWeights(track, keyFrameShare(f) * end);
        auto& posed = positions[static_cast<size_t>(f)];
        auto& turned = normals[static_cast<size_t>(f)];
        for (const Block& block : geometry.blocks) {
            for (size_t v = 0; v < block.count; ++v) {
                Vec3d p {}, normal {};
                for (size_t k = 0; k < 3; ++k) {
                    p[k] = block.positions[v * 3 + k];
                    normal[k] = block.normals.empty() ? 0.0 : block.normals[v * 3 + k];
                    for (size_t t = 0; t < geometry.targetCount; ++t) {
                        if (!block.targetPositions[t].empty())
                            p[k] += weights[t] * block.targetPositions[t][v * 3 + k];
                        if (!block.targetNormals[t].empty())
                            normal[k] += weights[t] * block.targetNormals[t][v * 3 + k];
                    }
                }
                posed[block.first + v] = gltfToViewer(transformPoint(world, p));
                turned[block.first + v] = gltfToViewer(transformNormal(world, normal));
                box.add(posed[block.first + v]);
            }
        }
    }
    const double size = box.diagonal();
    if (!(size > 0) || !std::isfinite(size))
        return meshLabel(model, choice.mesh) + " has no extent: every vertex is at one point";
    // The largest scale that keeps the box inside the gull's: the camera has
    // the gull's box in view from every point of its orbit.
    const ReferenceBox& reference = gullReferenceBox();
    double scale = std::numeric_limits<double>::max();
    for (size_t k = 0; k < 3; ++k)
        if (box.high[k] > box.low[k])
            scale = std::min(scale, reference.extent[k] / (box.high[k] - box.low[k]));
    const Vec3d from = box.centre();

    // The frame change is a reflection, and the node's own transform may be
    // one: reverse the index order when the two together keep orientation.
    const bool reverse = determinant > 0;
    std::vector<std::array<uint32_t, 3>> triangles = geometry.triangles;
    if (reverse)
        for (auto& t : triangles)
            std::swap(t[1], t[2]);

    std::vector<xfile::Material> materials(geometry.materials.size());
    std::map<int, OutputFile> textures;
    for (size_t m = 0; m < materials.size(); ++m)
        if (std::string problem = materialOf(model, geometry.materials[m], materials[m], textures); !problem.empty())
            return problem;

    for (int f = 0; f < keyset::kFileCount; ++f) {
        xfile::SourceMesh mesh;
        mesh.positions.resize(n);
        mesh.normals.resize(n);
        for (size_t v = 0; v < n; ++v) {
            const Vec3d& p = positions[static_cast<size_t>(f)][v];
            for (size_t k = 0; k < 3; ++k)
                mesh.positions[v][k] = static_cast<float>((p[k] - from[k]) * scale + reference.centre[k]);
            const Vec3d& normal = normals[static_cast<size_t>(f)][v];
            const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            // The viewer lights normals as long as they are: give them our gull's length.
            const double factor = kNormalLength / length;
            if (length > 0 && std::isfinite(length))
                mesh.normals[v] = {static_cast<float>(normal[0] * factor), static_cast<float>(normal[1] * factor),
                    static_cast<float>(normal[2] * factor)};
            else
                mesh.normals[v] = {0, 0, kNormalLength};
        }
        // Vertices that came without normals get smooth ones from the pose's faces.
        const bool someWithout = std::any_of(
            geometry.blocks.begin(), geometry.blocks.end(), [](const Block& b) { return b.normals.empty(); });
        if (someWithout) {
            const auto smooth = smoothNormals(mesh.positions, triangles);
            for (const Block& block : geometry.blocks)
                if (block.normals.empty())
                    for (size_t v = block.first; v < block.first + block.count; ++v)
                        for (size_t k = 0; k < 3; ++k)
                            mesh.normals[v][k] = smooth[v][k] * kNormalLength;
        }
        mesh.triangles = triangles;
        mesh.triangleMaterials = geometry.triangleMaterials;
        mesh.materials = materials;
        if (std::string problem = xfile::validate(mesh); !problem.empty())
            return "key frame " + std::to_string(f) + " cannot be written: " + problem;
        out.poses.push_back(std::move(mesh));
    }
    for (auto& [image, file] : textures)
        out.textures.push_back(std::move(file));

    const auto& animation = model.animations[static_cast<size_t>(choice.animation)];
    out.notes.push_back(meshLabel(model, choice.mesh) + ", " +
        label("animation", static_cast<size_t>(choice.animation), animation.name) + " (" +
        interpolationName(track.interpolation) + ", " + number(end) + " s) on node " + std::to_string(choice.node) +
        ": " + std::to_string(n) + " vertices, " + std::to_string(triangles.size()) + " triangles, " +
        std::to_string(materials.size()) + " material(s), " + std::to_string(geometry.targetCount) +
        " morph target(s); scaled by " + number(scale));
    if (std::any_of(animation.channels.begin(), animation.channels.end(),
            [](const auto& c) { return c.target_path != "weights"; }))
        out.notes.push_back("the animation also moves nodes; only its morph weights are key-framed");
    if (!out.textures.empty())
        out.notes.push_back("the viewer's vertices carry no texture coordinates: it tints each material with its "
                            "texture's colour at (0, 0)");
    if (std::any_of(geometry.blocks.begin(), geometry.blocks.end(), [](const Block& b) { return b.normals.empty(); }))
        out.notes.push_back("vertices without normals got smooth normals from each pose's faces");
    return {};
}

}  // namespace

std::string importedTextureName(int image)
{
    return "Vostrane_image" + std::to_string(image) + ".png";
}

std::string importGltf(const std::filesystem::path& file, const ImportOptions& options, ImportedSet& out)
{
    std::vector<std::byte> bytes;
    if (std::string problem = readAll(file, bytes); !problem.empty()) {
        out = {};
        return file.string() + ": " + problem;
    }
    return importGltfBytes(bytes, file.string(), file.parent_path(), options, out);
}

std::string importGltf(const std::filesystem::path& file, const ImportOptions& options, const ImportSink& sink,
    std::vector<std::string>& notes)
{
    ImportedSet set;
    const std::string problem = importGltf(file, options, set);
    notes = std::move(set.notes);
    if (!problem.empty())
        return problem;
    for (size_t f = 0; f < set.poses.size(); ++f)
        if (std::string failed = sink.pose(static_cast<int>(f), set.poses[f]); !failed.empty())
            return failed;
    for (OutputFile& texture : set.textures)
        if (std::string failed = sink.texture(std::move(texture)); !failed.empty())
            return failed;
    return {};
}

std::string importGltfBytes(std::span<const std::byte> bytes, const std::string& name,
    const std::filesystem::path& folder, const ImportOptions& options, ImportedSet& out)
{
    out = {};
    tinygltf::Model model;
    std::string problem = load(bytes, folder, model, out.notes);
    if (problem.empty())
        problem = importModel(model, options, out);
    if (!problem.empty()) {
        out.poses.clear();
        out.textures.clear();
        return name + ": " + problem;
    }
    return {};
}

}  // namespace keyframes::gltf

#include <gltf/gltf_export.h>

#include "colour.h"
#include "confined_files.h"
#include "frame.h"
#include <gltf/image_files.h>
#include <gltf/keyframe_times.h>
#include <gltf/message_text.h>
#include <keyset/files.h>
#include <keyset/texture_path.h>
#include <xfile/xfile.h>

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace keyframes::gltf {
namespace {

using Float3 = std::array<float, 3>;

constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Positions and unit normals of a mesh read with the viewer's 24-byte layout, in glTF's frame.
void verticesOf(const xfile::Mesh& mesh, std::vector<Float3>& positions, std::vector<Float3>& normals)
{
    positions.resize(mesh.vertexCount);
    normals.resize(mesh.vertexCount);
    for (size_t v = 0; v < mesh.vertexCount; ++v) {
        float raw[6];
        std::memcpy(raw, mesh.vertices.data() + v * sizeof raw, sizeof raw);
        // The change of frame only moves and negates components: exact.
        const Vec3d p = viewerToGltf({raw[0], raw[1], raw[2]});
        Vec3d n = viewerToGltf({raw[3], raw[4], raw[5]});
        // glTF's normals are unit long; the viewer's are as long as it should light them.
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        n = length > 0 && std::isfinite(length) ? Vec3d {n[0] / length, n[1] / length, n[2] / length} : Vec3d {0, 1, 0};
        positions[v] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
        normals[v] = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
    }
}

// Buffer 0 of the model, filled view by view.
class BufferWriter {
public:
    explicit BufferWriter(tinygltf::Model& model) : model_(model) { }

    int addView(const void* bytes, size_t size, int target)
    {
        auto& data = buffer();
        while (data.size() % 4 != 0)
            data.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = size;
        view.target = target;
        const auto* first = static_cast<const unsigned char*>(bytes);
        data.insert(data.end(), first, first + size);
        model_.bufferViews.push_back(view);
        return static_cast<int>(model_.bufferViews.size()) - 1;
    }

    // Float elements of `width` components, with their bounds when asked.
    int addFloats(const std::vector<float>& values, int width, int type, bool bounds, int target = kArrayBuffer)
    {
        tinygltf::Accessor accessor;
        accessor.bufferView = addView(values.data(), values.size() * sizeof(float), target);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.type = type;
        accessor.count = values.size() / static_cast<size_t>(width);
        if (bounds) {
            accessor.minValues.assign(static_cast<size_t>(width), 0);
            accessor.maxValues.assign(static_cast<size_t>(width), 0);
            for (size_t c = 0; c < static_cast<size_t>(width); ++c) {
                float low = values[c], high = values[c];
                for (size_t i = c; i < values.size(); i += static_cast<size_t>(width)) {
                    low = std::min(low, values[i]);
                    high = std::max(high, values[i]);
                }
                accessor.minValues[c] = low;
                accessor.maxValues[c] = high;
            }
        }
        model_.accessors.push_back(accessor);
        return static_cast<int>(model_.accessors.size()) - 1;
    }

    int addVec3s(const std::vector<Float3>& values, bool bounds)
    {
        std::vector<float> flat;
        flat.reserve(values.size() * 3);
        for (const Float3& v : values)
            flat.insert(flat.end(), v.begin(), v.end());
        return addFloats(flat, 3, TINYGLTF_TYPE_VEC3, bounds);
    }

    int addIndices(const std::vector<uint32_t>& indices, size_t vertexCount)
    {
        tinygltf::Accessor accessor;
        accessor.type = TINYGLTF_TYPE_SCALAR;
        accessor.count = indices.size();
        if (vertexCount <= 0xFFFF) {
            const std::vector<uint16_t> small(indices.begin(), indices.end());
            accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
            accessor.bufferView = addView(small.data(), small.size() * 2, kElementArrayBuffer);
        } else {
            accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
            accessor.bufferView = addView(indices.data(), indices.size() * 4, kElementArrayBuffer);
        }
        model_.accessors.push_back(accessor);
        return static_cast<int>(model_.accessors.size()) - 1;
    }

private:
    std::vector<unsigned char>& buffer()
    {
        if (model_.buffers.empty())
            model_.buffers.emplace_back();
        return model_.buffers[0].data;
    }

    tinygltf::Model& model_;
};

// The largest texture file that the export reads.
constexpr std::uintmax_t kMaxTextureBytes = std::uintmax_t {64} << 20;

// The texture file `name` of the set in `folder` as a glTF texture (image in
// the buffer as PNG); returns its index. The file is read only when it is a
// regular file inside the folder, reached through no symbolic link.
std::string addTexture(const std::filesystem::path& given, const ConfinedFolder& folder, const std::string& name,
    BufferWriter& buffer, tinygltf::Model& model, int& texture)
{
    const std::string shown = escapedText((given / name).string());
    std::vector<std::byte> bytes;
    if (std::string problem = folder.read(name, kMaxTextureBytes, bytes); !problem.empty())
        return shown + ": the texture " + quotedText(name) + " " + problem;
    Image image;
    if (std::string problem = decodeImage(bytes, image); !problem.empty())
        return shown + ": " + problem;
    const std::vector<std::byte> png = encodePng(image);
    if (png.empty())
        return shown + ": cannot be written as PNG";
    tinygltf::Image gltfImage;
    gltfImage.name = std::filesystem::path(name).stem().string();
    gltfImage.mimeType = "image/png";
    gltfImage.bufferView = buffer.addView(png.data(), png.size(), 0);
    model.images.push_back(gltfImage);
    if (model.samplers.empty()) {
        // As the viewer filters: linear, with a linear mip chain, repeating.
        tinygltf::Sampler sampler;
        sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
        sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
        sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
        sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
        model.samplers.push_back(sampler);
    }
    tinygltf::Texture gltfTexture;
    gltfTexture.source = static_cast<int>(model.images.size()) - 1;
    gltfTexture.sampler = 0;
    model.textures.push_back(gltfTexture);
    texture = static_cast<int>(model.textures.size()) - 1;
    return {};
}

tinygltf::Material materialOf(const xfile::Material& source, size_t index)
{
    tinygltf::Material material;
    material.name = "material " + std::to_string(index);
    material.pbrMetallicRoughness.baseColorFactor = {displayToLinear(source.diffuse[0]),
        displayToLinear(source.diffuse[1]), displayToLinear(source.diffuse[2]), source.diffuse[3]};
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = 1;
    material.emissiveFactor = {
        displayToLinear(source.emissive[0]), displayToLinear(source.emissive[1]), displayToLinear(source.emissive[2])};
    return material;
}

// The animation's keys: each at its time in seconds, with the frame that it shows alone (0: the base).
struct Key {
    float seconds = 0;
    size_t frame = 0;
};

// `names`: of each frame, for messages (the first) and the targets (the others' names without ".x").
std::string buildModel(const std::filesystem::path& folder, const std::vector<xfile::Mesh>& frames,
    const std::vector<std::string>& names, const std::vector<Key>& animationKeys, tinygltf::Model& model)
{
    const xfile::Mesh& base = frames.front();
    const size_t n = base.vertexCount;
    BufferWriter buffer(model);

    std::vector<Float3> basePositions, baseNormals;
    verticesOf(base, basePositions, baseNormals);
    const int positionAccessor = buffer.addVec3s(basePositions, true);
    const int normalAccessor = buffer.addVec3s(baseNormals, false);
    std::vector<std::map<std::string, int>> targets;
    tinygltf::Value::Array targetNames;
    for (size_t f = 1; f < frames.size(); ++f) {
        std::vector<Float3> positions, normals;
        verticesOf(frames[f], positions, normals);
        for (size_t v = 0; v < n; ++v)
            for (size_t k = 0; k < 3; ++k) {
                positions[v][k] -= basePositions[v][k];
                normals[v][k] -= baseNormals[v][k];
            }
        targets.push_back(
            {{"POSITION", buffer.addVec3s(positions, true)}, {"NORMAL", buffer.addVec3s(normals, false)}});
        targetNames.emplace_back(names[f].substr(0, names[f].size() - 2));
    }

    std::map<std::string, int> texturesByFile;
    const ConfinedFolder confined(folder, "the key-frame set's folder");
    int texCoordAccessor = -1;
    for (size_t m = 0; m < base.materials.size(); ++m) {
        tinygltf::Material material = materialOf(base.materials[m], m);
        const std::string& file = base.materials[m].textureFilename;
        if (!file.empty()) {
            if (!texturesByFile.count(file)) {
                // Where the viewer looks for it; keyframe-check has refused names that lead elsewhere.
                const keyset::TextureLocation location = keyset::locateTexture(folder.string() + "/", file);
                if (!location.ok())
                    return escapedText((folder / names.front()).string()) + ": texture " + quotedText(file) + " " +
                        location.refusal;
                int texture = -1;
                if (std::string problem = addTexture(folder, confined, file, buffer, model, texture); !problem.empty())
                    return problem;
                texturesByFile[file] = texture;
            }
            material.pbrMetallicRoughness.baseColorTexture.index = texturesByFile[file];
            if (texCoordAccessor < 0)
                texCoordAccessor = buffer.addFloats(std::vector<float>(n * 2, 0.0f), 2, TINYGLTF_TYPE_VEC2, false);
        }
        model.materials.push_back(material);
    }

    // One primitive per subset, every one on the same vertices. The index
    // order reverses with the change of frame, which keeps the front faces.
    tinygltf::Mesh mesh;
    mesh.name = "Vostrane";
    for (size_t s = 0; s < base.subsets.size(); ++s) {
        const xfile::Subset& subset = base.subsets[s];
        if (subset.triangleCount == 0)
            continue;
        std::vector<uint32_t> indices;
        for (uint32_t t = subset.firstTriangle; t < subset.firstTriangle + subset.triangleCount; ++t) {
            indices.push_back(base.indices[t * 3]);
            indices.push_back(base.indices[t * 3 + 2]);
            indices.push_back(base.indices[t * 3 + 1]);
        }
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.attributes = {{"POSITION", positionAccessor}, {"NORMAL", normalAccessor}};
        if (s < base.materials.size()) {
            primitive.material = static_cast<int>(s);
            if (!base.materials[s].textureFilename.empty())
                primitive.attributes["TEXCOORD_0"] = texCoordAccessor;
        }
        primitive.indices = buffer.addIndices(indices, n);
        primitive.targets = targets;
        mesh.primitives.push_back(primitive);
    }
    if (mesh.primitives.empty())
        return (folder / names.front()).string() + ": has no triangles";
    mesh.weights.assign(targets.size(), 0.0);
    mesh.extras = tinygltf::Value(tinygltf::Value::Object {{"targetNames", tinygltf::Value(targetNames)}});
    model.meshes.push_back(mesh);

    tinygltf::Node node;
    node.name = "Vostrane";
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    // Each key's frame alone at its time; the base (frame 0) is all weights 0.
    const size_t keys = animationKeys.size();
    std::vector<float> times(keys), weights(keys * targets.size(), 0.0f);
    for (size_t k = 0; k < keys; ++k) {
        times[k] = animationKeys[k].seconds;
        if (animationKeys[k].frame >= 1)
            weights[k * targets.size() + (animationKeys[k].frame - 1)] = 1.0f;
    }
    tinygltf::AnimationSampler sampler;
    sampler.input = buffer.addFloats(times, 1, TINYGLTF_TYPE_SCALAR, true, 0);
    sampler.output = buffer.addFloats(weights, 1, TINYGLTF_TYPE_SCALAR, false, 0);
    sampler.interpolation = "LINEAR";
    tinygltf::AnimationChannel channel;
    channel.sampler = 0;
    channel.target_node = 0;
    channel.target_path = "weights";
    tinygltf::Animation animation;
    animation.name = "Vostrane cycle";
    animation.samplers.push_back(sampler);
    animation.channels.push_back(channel);
    model.animations.push_back(animation);

    model.asset.version = "2.0";
    model.asset.generator = "keyframe-gen";
    model.buffers[0].data.resize((model.buffers[0].data.size() + 3) / 4 * 4, 0);
    return {};
}

}  // namespace

namespace {

std::string writeModel(const std::filesystem::path& folder, const std::vector<std::string>& names,
    const std::vector<Key>& keys, std::vector<std::byte>& glb)
{
    std::vector<xfile::Mesh> frames;
    for (const std::string& name : names) {
        xfile::ReadResult result = xfile::readFile(folder / name);
        if (!result.ok())
            return result.error;
        frames.push_back(std::move(result.mesh));
    }
    tinygltf::Model model;
    if (std::string problem = buildModel(folder, frames, names, keys, model); !problem.empty())
        return problem;
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true))
        return "the glTF writer failed";
    const std::string bytes = stream.str();
    glb.resize(bytes.size());
    std::transform(bytes.begin(), bytes.end(), glb.begin(), [](char c) { return static_cast<std::byte>(c); });
    return {};
}

}  // namespace

std::string exportGltf(const std::filesystem::path& folder, const SetCheck& check, std::vector<std::byte>& glb)
{
    std::vector<std::filesystem::path> files;
    std::vector<std::string> names;
    for (int i = 0; i < keyset::kFileCount; ++i) {
        names.push_back(keyset::fileName(i));
        files.push_back(folder / names.back());
    }
    if (std::string problems; !check(files, problems))
        return folder.string() + ": not a key-frame set that the viewer can play:\n" + problems;
    // Key frame i alone at its time; the base again at the end of the cycle.
    std::vector<Key> keys;
    for (int k = 0; k < keyset::kKeyFrameCount; ++k)
        keys.push_back(
            {static_cast<float>(keyFrameTimeMs(k) / 1000.0), static_cast<size_t>(keyset::fileOfKeyFrame(k))});
    return writeModel(folder, names, keys, glb);
}

std::string exportTimedGltf(
    const std::filesystem::path& folder, const std::vector<TimedEntry>& entries, std::vector<std::byte>& glb)
{
    if (entries.size() < 2)
        return folder.string() + ": a set with times has at least two entries";
    std::vector<std::string> names;
    std::map<std::string, size_t> frameOf;
    std::vector<Key> keys;
    for (const TimedEntry& entry : entries) {
        const auto [at, added] = frameOf.emplace(entry.file, names.size());
        if (added)
            names.push_back(entry.file);
        keys.push_back({static_cast<float>(entry.timeMs / 1000.0), at->second});
    }
    return writeModel(folder, names, keys, glb);
}

}  // namespace keyframes::gltf

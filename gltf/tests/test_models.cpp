#include "test_models.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace keyframes::gltf::testing {
namespace {

int addView(tinygltf::Model& model, const void* data, size_t size)
{
    if (model.buffers.empty())
        model.buffers.emplace_back();
    auto& bytes = model.buffers[0].data;
    while (bytes.size() % 4)
        bytes.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = bytes.size();
    view.byteLength = size;
    bytes.insert(bytes.end(), static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size()) - 1;
}

}  // namespace

int addAccessor(tinygltf::Model& model, const void* data, size_t count, int type, int componentType, size_t bytes)
{
    tinygltf::Accessor accessor;
    accessor.bufferView = addView(model, data, bytes);
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size()) - 1;
}

int addFloats(tinygltf::Model& model, const std::vector<float>& values, int type)
{
    return addAccessor(model, values.data(),
        values.size() / static_cast<size_t>(tinygltf::GetNumComponentsInType(type)), type,
        TINYGLTF_COMPONENT_TYPE_FLOAT, values.size() * 4);
}

int addIndices(tinygltf::Model& model, const std::vector<uint16_t>& indices)
{
    return addAccessor(model, indices.data(), indices.size(), TINYGLTF_TYPE_SCALAR,
        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, indices.size() * 2);
}

tinygltf::Model tetrahedron()
{
    tinygltf::Model model;
    model.asset.version = "2.0";
    std::vector<float> positions, normals;
    for (const auto& p : kTetrahedronCorners) {
        positions.insert(positions.end(), p.begin(), p.end());
        const float d[3] = {p[0] - 0.25f, p[1] - 0.25f, p[2] - 0.25f};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        normals.insert(normals.end(), {d[0] / length, d[1] / length, d[2] / length});
    }
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.attributes["POSITION"] = addFloats(model, positions, TINYGLTF_TYPE_VEC3);
    primitive.attributes["NORMAL"] = addFloats(model, normals, TINYGLTF_TYPE_VEC3);
    primitive.indices = addIndices(model, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
    primitive.targets.push_back(
        {{"POSITION", addFloats(model, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, TINYGLTF_TYPE_VEC3)}});
    addMeshOnNode(model, primitive, "tetra");
    model.defaultScene = 0;
    addWeightAnimation(model);
    return model;
}

tinygltf::Model datalessMillion()
{
    tinygltf::Model model = tetrahedron();
    model.buffers[0].data.resize(model.buffers[0].data.size() + 1000000);  // room that makes a million look fair
    tinygltf::Accessor zeros;                                              // a million vertices without a byte of data
    zeros.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    zeros.type = TINYGLTF_TYPE_VEC3;
    zeros.count = 999999;
    model.accessors.push_back(zeros);
    const int index = static_cast<int>(model.accessors.size()) - 1;
    model.meshes[0].primitives[0] = {};
    model.meshes[0].primitives[0].mode = TINYGLTF_MODE_TRIANGLES;
    model.meshes[0].primitives[0].attributes = {{"POSITION", index}};
    model.meshes[0].primitives[0].targets = {{{"POSITION", index}}};
    return model;
}

void addMeshOnNode(tinygltf::Model& model, const tinygltf::Primitive& primitive, const std::string& name)
{
    tinygltf::Mesh mesh;
    mesh.name = name;
    mesh.primitives.push_back(primitive);
    model.meshes.push_back(mesh);
    tinygltf::Node node;
    node.mesh = static_cast<int>(model.meshes.size()) - 1;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {static_cast<int>(model.nodes.size()) - 1};
    model.scenes.push_back(scene);
}

void addWeightAnimation(tinygltf::Model& model)
{
    tinygltf::AnimationSampler sampler;
    sampler.input = addFloats(model, {0, 1}, TINYGLTF_TYPE_SCALAR);
    sampler.output = addFloats(model, {0, 1}, TINYGLTF_TYPE_SCALAR);
    sampler.interpolation = "LINEAR";
    tinygltf::AnimationChannel channel;
    channel.sampler = 0;
    channel.target_node = 0;
    channel.target_path = "weights";
    tinygltf::Animation animation;
    animation.samplers.push_back(sampler);
    animation.channels.push_back(channel);
    model.animations.push_back(animation);
}

std::string dataUri(const std::vector<unsigned char>& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text = "data:application/octet-stream;base64,";
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned value = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) |
            (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += kDigits[(value >> 18) & 63];
        text += kDigits[(value >> 12) & 63];
        text += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
    }
    return text;
}

std::string gltfText(const tinygltf::Model& model)
{
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(
        [](const std::string*, const std::string*, const tinygltf::Image* image, bool, std::string* uri, void*) {
            *uri = image->uri;
            return true;
        },
        nullptr);
    if (!writer.WriteGltfSceneToStream(&model, out, false, false))
        throw std::runtime_error("cannot write the glTF text");
    return out.str();
}

std::string glbBytes(std::string json, std::vector<unsigned char> bin)
{
    while (json.size() % 4)
        json += ' ';
    while (bin.size() % 4)
        bin.push_back(0);
    auto word = [](std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); };
    std::string out = "glTF";
    word(out, 2);
    word(out, static_cast<uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    word(out, static_cast<uint32_t>(json.size()));
    word(out, 0x4E4F534A);
    out += json;
    if (!bin.empty()) {
        word(out, static_cast<uint32_t>(bin.size()));
        word(out, 0x004E4942);
        out.append(reinterpret_cast<const char*>(bin.data()), bin.size());
    }
    return out;
}

std::pair<std::string, std::vector<unsigned char>> glbParts(const tinygltf::Model& model)
{
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true))
        throw std::runtime_error("cannot write the GLB");
    const std::string bytes = stream.str();
    uint32_t jsonLength = 0, binLength = 0;
    std::memcpy(&jsonLength, bytes.data() + 12, 4);
    std::string json = bytes.substr(20, jsonLength);
    std::vector<unsigned char> bin;
    if (bytes.size() > 20 + jsonLength) {
        std::memcpy(&binLength, bytes.data() + 20 + jsonLength, 4);
        const auto* first = reinterpret_cast<const unsigned char*>(bytes.data()) + 28 + jsonLength;
        bin.assign(first, first + binLength);
    }
    return {json, bin};
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("no " + from.substr(0, 60) + " in the text");
    return text.replace(at, from.size(), to);
}

void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void writeGlb(const tinygltf::Model& model, const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary);
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, out, false, true) || !out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace keyframes::gltf::testing

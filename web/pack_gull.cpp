// web_pack_gull KEYFRAME_FOLDER PAGE_FOLDER: writes the key-frame set as the
// page reads it, into PAGE_FOLDER/data. gull.bin holds the 13 files' vertex
// arrays one after the other, each the file's 24-byte records (position,
// normal) as they are in the file, then the triangle indices (32-bit);
// gull.json holds the counts, the schedule (which file and time each of the 14
// key frames has), the materials and the texture names; each texture is copied
// into textures/ under the name the set gives it, so no name of a set can
// stand for one of the page's own files. A texture is read beneath the set's
// folder through no symbolic link (xfile/file_beneath.h), as the viewer reads
// it. The data folder is replaced whole or not at all (page_data.h).
#include "page_data.h"

#include <keyset/files.h>
#include <keyset/schedule.h>
#include <keyset/texture_path.h>
#include <xfile/file_beneath.h>
#include <xfile/xfile.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRecordBytes = 24;
// The largest texture the viewer reads.
constexpr std::uintmax_t kMaxTextureBytes = std::uintmax_t {64} << 20;

xfile::Mesh readKeyFrameFile(const fs::path& folder, int file)
{
    const fs::path path = folder / keyset::fileName(file);
    xfile::ReadResult read = xfile::readFile(path);
    if (!read.ok())
        throw std::runtime_error(read.error);
    if (read.mesh.layout.components != (xfile::kPosition | xfile::kNormal))
        throw std::runtime_error(path.string() + ": the vertices are not position + normal");
    return std::move(read.mesh);
}

// The other files must be poses of the first: the same vertex count, triangles and subsets.
void requireSameTopology(const xfile::Mesh& first, const xfile::Mesh& other, int file)
{
    const bool same = other.vertexCount == first.vertexCount && other.indices == first.indices &&
        other.subsets.size() == first.subsets.size() && other.materials.size() == first.materials.size();
    if (!same)
        throw std::runtime_error(keyset::fileName(file) + " is not a pose of " + keyset::fileName(0) +
            ": its vertices, triangles or materials differ");
}

// Exactly the float's value: nine significant digits give back the same 32-bit float.
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

template <std::size_t N>
std::string numbers(const std::array<float, N>& values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < N; ++i)
        text += (i ? ", " : "") + number(values[i]);
    return text + "]";
}

// A texture name as a JSON string; names are file names, but quotes and control bytes are escaped all the same.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string manifest(const xfile::Mesh& mesh, uint64_t indicesOffset)
{
    std::ostringstream json;
    json << "{\n  \"vertexCount\": " << mesh.vertexCount << ",\n  \"fileCount\": " << keyset::kFileCount
         << ",\n  \"recordBytes\": " << kRecordBytes << ",\n  \"indexCount\": " << mesh.indices.size()
         << ",\n  \"indicesOffset\": " << indicesOffset << ",\n  \"cycleMs\": " << keyset::kCycleMs
         << ",\n  \"keyFrames\": [";
    for (int k = 0; k < keyset::kKeyFrameCount; ++k)
        json << (k ? ", " : "") << "{\"file\": " << keyset::fileOfKeyFrame(k)
             << ", \"time\": " << keyset::keyFrameTimeMs(k) << "}";
    json << "],\n  \"materials\": [";
    for (std::size_t i = 0; i < mesh.subsets.size(); ++i) {
        json << (i ? "," : "") << "\n    {\"firstTriangle\": " << mesh.subsets[i].firstTriangle
             << ", \"triangleCount\": " << mesh.subsets[i].triangleCount;
        if (i < mesh.materials.size()) {
            const xfile::Material& material = mesh.materials[i];
            json << ", \"diffuse\": " << numbers(material.diffuse) << ", \"emissive\": " << numbers(material.emissive)
                 << ", \"texture\": "
                 << (material.textureFilename.empty() ? "null" : jsonString(material.textureFilename));
        }
        json << "}";
    }
    json << "\n  ]\n}\n";
    return json.str();
}

std::span<const std::byte> bytesOf(const std::string& text)
{
    return std::as_bytes(std::span<const char>(text));
}

void pack(const fs::path& keyFrames, const fs::path& page)
{
    std::vector<xfile::Mesh> files;
    for (int file = 0; file < keyset::kFileCount; ++file) {
        files.push_back(readKeyFrameFile(keyFrames, file));
        requireSameTopology(files.front(), files.back(), file);
    }
    const xfile::Mesh& first = files.front();

    std::string bin;
    for (const xfile::Mesh& mesh : files)
        bin.append(reinterpret_cast<const char*>(mesh.vertices.data()), mesh.vertices.size());
    const uint64_t indicesOffset = bin.size();
    bin.append(reinterpret_cast<const char*>(first.indices.data()), first.indices.size() * sizeof(uint32_t));

    web::PageData data(page);
    data.add("gull.bin", bytesOf(bin));
    data.add("gull.json", bytesOf(manifest(first, indicesOffset)));

    // Each texture once, looked for as the viewer looks for it, copied into textures/ under its own name.
    const xfile::OpenFolder set(keyFrames);
    std::set<std::string> copied;
    for (const xfile::Material& material : first.materials) {
        const std::string& name = material.textureFilename;
        if (name.empty() || !copied.insert(name).second)
            continue;
        const keyset::TextureLocation location = keyset::locateTexture(keyFrames.string() + "/", name);
        if (!location.ok())
            throw std::runtime_error("texture name " + xfile::quoted(name) + " " + location.refusal);
        std::vector<std::byte> bytes;
        if (const xfile::BeneathResult read = set.read(name, kMaxTextureBytes, bytes); !read.ok())
            throw std::runtime_error("texture " + xfile::quoted(name) + ": cannot read " +
                xfile::quoted(location.path, 200) + ": " + read.text);
        data.add("textures/" + name, bytes);
    }
    data.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: web_pack_gull KEYFRAME_FOLDER PAGE_FOLDER\n", stderr);
        return 2;
    }
    try {
        pack(argv[1], argv[2]);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "web_pack_gull: %s\n", failure.what());
        return 1;
    }
}

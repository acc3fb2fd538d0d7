// The binary token encoding: integers and floats as lists, strings with their separator.
#include "writer_internal.h"

#include "binary_tokens.h"

#include <cstring>

namespace xfile::detail {
namespace {

using namespace binary_token;

class BinaryOut {
public:
    explicit BinaryOut(size_t reserved)
    {
        data_.reserve(reserved);
        const char header[] = "xof 0303bin 0032";
        bytes(header, 16);
    }
    void word(uint16_t v)
    {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        bytes(b, 2);
    }
    void dword(uint32_t v)
    {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        bytes(b, 4);
    }
    void name(std::string_view s)
    {
        word(kName);
        dword(static_cast<uint32_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void string(std::string_view s)
    {
        word(kString);
        dword(static_cast<uint32_t>(s.size()));
        bytes(s.data(), s.size());
        word(kSemicolon);
    }
    void open(std::string_view type)
    {
        name(type);
        word(kOpenBrace);
    }
    void close() { word(kCloseBrace); }
    void integers(const std::vector<uint32_t>& values)
    {
        word(kIntegerList);
        dword(static_cast<uint32_t>(values.size()));
        for (uint32_t v : values)
            dword(v);
    }
    void floats(const float* values, size_t count)
    {
        word(kFloatList);
        dword(static_cast<uint32_t>(count));
        for (size_t i = 0; i < count; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &values[i], 4);
            dword(bits);
        }
    }
    template <size_t N>
    void floats(const std::vector<std::array<float, N>>& records)
    {
        word(kFloatList);
        dword(static_cast<uint32_t>(records.size() * N));
        for (const auto& r : records) {
            for (float v : r) {
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                dword(bits);
            }
        }
    }
    std::vector<std::byte> take() { return std::move(data_); }

private:
    void bytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const std::byte*>(p);
        data_.insert(data_.end(), b, b + n);
    }
    std::vector<std::byte> data_;
};

void writeFaces(BinaryOut& out, const SourceMesh& mesh)
{
    out.word(kIntegerList);
    out.dword(static_cast<uint32_t>(1 + mesh.triangles.size() * 4));
    out.dword(static_cast<uint32_t>(mesh.triangles.size()));
    for (const auto& t : mesh.triangles) {
        out.dword(3);
        for (uint32_t v : t)
            out.dword(v);
    }
}

// About the size of the file (names and strings aside), reserved at once.
size_t binaryBytes(const SourceMesh& mesh)
{
    return 4096 + (mesh.positions.size() + mesh.normals.size()) * 12 + mesh.texCoords.size() * 8 +
        mesh.triangles.size() * 2 * 16 + mesh.triangleMaterials.size() * 4 + mesh.materials.size() * 128;
}

void writeVectors(BinaryOut& out, const std::vector<std::array<float, 3>>& vectors)
{
    out.integers({static_cast<uint32_t>(vectors.size())});
    if (!vectors.empty())
        out.floats(vectors);
}

}  // namespace

std::vector<std::byte> writeBinary(const SourceMesh& mesh)
{
    BinaryOut out(binaryBytes(mesh));
    out.open("Mesh");
    writeVectors(out, mesh.positions);
    writeFaces(out, mesh);
    if (!mesh.normals.empty()) {
        out.open("MeshNormals");
        writeVectors(out, mesh.normals);
        writeFaces(out, mesh);  // normal k belongs to vertex k
        out.close();
    }
    if (!mesh.texCoords.empty()) {
        out.open("MeshTextureCoords");
        out.integers({static_cast<uint32_t>(mesh.texCoords.size())});
        out.floats(mesh.texCoords);
        out.close();
    }
    if (!mesh.materials.empty()) {
        out.open("MeshMaterialList");
        std::vector<uint32_t> list {
            static_cast<uint32_t>(mesh.materials.size()), static_cast<uint32_t>(mesh.triangleMaterials.size())};
        list.insert(list.end(), mesh.triangleMaterials.begin(), mesh.triangleMaterials.end());
        out.integers(list);
        for (const Material& m : mesh.materials) {
            out.open("Material");
            float values[11];
            std::memcpy(values, m.diffuse.data(), 16);
            values[4] = m.power;
            std::memcpy(values + 5, m.specular.data(), 12);
            std::memcpy(values + 8, m.emissive.data(), 12);
            out.floats(values, 11);
            if (!m.textureFilename.empty()) {
                out.open("TextureFilename");
                out.string(m.textureFilename);
                out.close();
            }
            out.close();
        }
        out.close();
    }
    out.close();
    return out.take();
}

}  // namespace xfile::detail

// The text encoding. Floats are written in their shortest form that reads back
// to the same bits.
#include "writer_internal.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>

namespace xfile::detail {
namespace {

// The file's bytes: written into a small buffer, which goes into the file's
// bytes (reserved once for the largest text the mesh can make, pages never
// written never touched) whenever it fills up.
class TextOut {
public:
    explicit TextOut(size_t most) { bytes_.reserve(most); }
    void raw(std::string_view s)
    {
        if (s.size() > static_cast<size_t>(kRoom - (at_ - buffer_.get()))) {
            flush();
            if (s.size() > kRoom) {
                const auto* p = reinterpret_cast<const std::byte*>(s.data());
                bytes_.insert(bytes_.end(), p, p + s.size());
                return;
            }
        }
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    }
    void number(float v)
    {
        room(32);
        at_ = std::to_chars(at_, at_ + 32, v).ptr;
    }
    void number(uint32_t v)
    {
        room(16);
        at_ = std::to_chars(at_, at_ + 16, v).ptr;
    }
    void byte(char c)
    {
        room(1);
        *at_++ = c;
    }
    // "a;b;c;" - the members of one record.
    template <size_t N>
    void record(const std::array<float, N>& values)
    {
        for (float v : values) {
            number(v);
            byte(';');
        }
    }
    // Items of an array end with ",", the last with ";".
    void itemEnd(size_t i, size_t count) { raw(i + 1 < count ? ",\n" : ";\n"); }
    std::vector<std::byte> take()
    {
        flush();
        return std::move(bytes_);
    }

private:
    static constexpr ptrdiff_t kRoom = 1 << 16;
    void room(ptrdiff_t bytes)
    {
        if (kRoom - (at_ - buffer_.get()) < bytes)
            flush();
    }
    void flush()
    {
        const auto* p = reinterpret_cast<const std::byte*>(buffer_.get());
        bytes_.insert(bytes_.end(), p, p + (at_ - buffer_.get()));
        at_ = buffer_.get();
    }

    std::vector<std::byte> bytes_;
    std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kRoom);
    char* at_ = buffer_.get();
};

// The most text a mesh can make: every float at its longest ("-1.17549435e-38;"),
// every index at ten digits, and room for the rest.
size_t mostText(const SourceMesh& mesh)
{
    constexpr size_t kFloat = 16, kIndex = 11, kLine = 8;
    size_t most = 4096 + (mesh.positions.size() + mesh.normals.size()) * (3 * kFloat + kLine) +
        mesh.texCoords.size() * (2 * kFloat + kLine) + mesh.triangles.size() * 2 * (2 + 3 * kIndex + kLine) +
        mesh.triangleMaterials.size() * (kIndex + kLine);
    for (const Material& m : mesh.materials)
        most += 256 + 11 * kFloat + 2 * m.textureFilename.size();
    return most;
}

void writeFaces(TextOut& out, const SourceMesh& mesh, const char* indent)
{
    out.raw(indent);
    out.number(static_cast<uint32_t>(mesh.triangles.size()));
    out.raw(";\n");
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        out.raw(indent);
        out.raw("3;");
        for (size_t c = 0; c < 3; ++c) {
            out.number(mesh.triangles[t][c]);
            out.byte(c < 2 ? ',' : ';');
        }
        out.itemEnd(t, mesh.triangles.size());
    }
    if (mesh.triangles.empty())
        out.raw(";\n");
}

void writeVectors(TextOut& out, const std::vector<std::array<float, 3>>& vectors, const char* indent)
{
    out.raw(indent);
    out.number(static_cast<uint32_t>(vectors.size()));
    out.raw(";\n");
    for (size_t i = 0; i < vectors.size(); ++i) {
        out.raw(indent);
        out.record(vectors[i]);
        out.itemEnd(i, vectors.size());
    }
    if (vectors.empty())
        out.raw(";\n");
}

void writeMaterial(TextOut& out, const Material& m)
{
    out.raw("  Material {\n   ");
    out.record(m.diffuse);
    out.raw(";\n   ");
    out.number(m.power);
    out.raw(";\n   ");
    out.record(m.specular);
    out.raw(";\n   ");
    out.record(m.emissive);
    out.raw(";\n");
    if (!m.textureFilename.empty()) {
        out.raw("   TextureFilename {\n    \"");
        for (char c : m.textureFilename) {
            if (c == '\\')
                out.raw("\\");  // read back as one backslash
            out.raw(std::string_view(&c, 1));
        }
        out.raw("\";\n   }\n");
    }
    out.raw("  }\n");
}

}  // namespace

std::vector<std::byte> writeText(const SourceMesh& mesh)
{
    TextOut out(mostText(mesh));
    out.raw("xof 0303txt 0032\n\nMesh {\n");
    writeVectors(out, mesh.positions, " ");
    writeFaces(out, mesh, " ");
    if (!mesh.normals.empty()) {
        out.raw("\n MeshNormals {\n");
        writeVectors(out, mesh.normals, "  ");
        writeFaces(out, mesh, "  ");  // normal k belongs to vertex k
        out.raw(" }\n");
    }
    if (!mesh.texCoords.empty()) {
        out.raw("\n MeshTextureCoords {\n  ");
        out.number(static_cast<uint32_t>(mesh.texCoords.size()));
        out.raw(";\n");
        for (size_t i = 0; i < mesh.texCoords.size(); ++i) {
            out.raw("  ");
            out.record(mesh.texCoords[i]);
            out.itemEnd(i, mesh.texCoords.size());
        }
        if (mesh.texCoords.empty())
            out.raw(";\n");
        out.raw(" }\n");
    }
    if (!mesh.materials.empty()) {
        out.raw("\n MeshMaterialList {\n  ");
        out.number(static_cast<uint32_t>(mesh.materials.size()));
        out.raw(";\n  ");
        out.number(static_cast<uint32_t>(mesh.triangleMaterials.size()));
        out.raw(";\n");
        for (size_t t = 0; t < mesh.triangleMaterials.size(); ++t) {
            out.raw("  ");
            out.number(mesh.triangleMaterials[t]);
            out.itemEnd(t, mesh.triangleMaterials.size());
        }
        if (mesh.triangleMaterials.empty())
            out.raw("  ;\n");
        for (const Material& m : mesh.materials)
            writeMaterial(out, m);
        out.raw(" }\n");
    }
    out.raw("}\n");
    return out.take();
}

}  // namespace xfile::detail

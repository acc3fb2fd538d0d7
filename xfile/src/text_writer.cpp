// The text encoding. Floats are written in their shortest form that reads back
// to the same bits.
#include "huge_pages.h"
#include "number_text.h"
#include "writer_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace xfile::detail {
namespace {

// The file's bytes, written straight into the vector that the writer returns.
// It is reserved once for the most text the mesh can make (on huge pages where
// the system has them) and grows within that in steps, each zeroed by resize()
// just before it is written over: pages past the text are never touched. (A
// step never goes past the reservation, which would move the bytes.)
class TextOut {
public:
    explicit TextOut(size_t most)
    {
        reserveLarge(bytes_, most);
        at_ = end_ = start();
    }
    // Where the next `bytes` go; advance() takes where they ended.
    char* room(size_t bytes)
    {
        if (static_cast<size_t>(end_ - at_) < bytes)
            grow(bytes);
        return at_;
    }
    void advance(char* end) { at_ = end; }
    void raw(std::string_view s)
    {
        std::memcpy(room(s.size()), s.data(), s.size());
        at_ += s.size();
    }
    void number(float v) { at_ = writeShortest(room(kNumberRoom), v); }
    void number(uint32_t v) { at_ = writeDecimal(room(kNumberRoom), v); }
    // "a;b;c;" - the members of one record.
    template <size_t N>
    void record(const std::array<float, N>& values)
    {
        for (float v : values) {
            number(v);
            raw(";");
        }
    }
    std::vector<std::byte> take()
    {
        bytes_.resize(static_cast<size_t>(at_ - start()));
        return std::move(bytes_);
    }

private:
    static constexpr size_t kStep = 1 << 16;
    char* start() { return reinterpret_cast<char*>(bytes_.data()); }
    void grow(size_t bytes)
    {
        const auto used = static_cast<size_t>(at_ - start());
        bytes_.resize(std::max(used + bytes, std::min(used + kStep, bytes_.capacity())));
        at_ = start() + used;
        end_ = start() + bytes_.size();
    }

    std::vector<std::byte> bytes_;
    char* at_ = nullptr;
    char* end_ = nullptr;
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

// The most text after the normals: texture coordinates and the material list.
size_t mostAfterNormals(const SourceMesh& mesh)
{
    constexpr size_t kFloat = 16, kIndex = 11, kLine = 8;
    size_t most =
        4096 + mesh.texCoords.size() * (2 * kFloat + kLine) + mesh.triangleMaterials.size() * (kIndex + kLine);
    for (const Material& m : mesh.materials)
        most += 256 + 11 * kFloat + 2 * m.textureFilename.size();
    return most;
}

// The items of an array, each on a line of its own after `indent` (one or two
// spaces), written by item(p, i) at p, which returns their end; every item ends
// with ",", the last with ";". The lines are the bulk of a file, so each is
// written with one check of the room.
template <typename Item>
void writeItems(TextOut& out, size_t count, int indent, Item item)
{
    // The indent, then "3;" and three indices or three floats ("-1.2345678e-38;"), then ",\n".
    constexpr size_t kLongestLine = 2 + 2 + 3 * 16 + 2;
    for (size_t i = 0; i < count; ++i) {
        char* p = out.room(kLongestLine + kNumberRoom);
        std::memcpy(p, "  ", 2);
        p = item(p + indent, i);
        p[0] = i + 1 < count ? ',' : ';';
        p[1] = '\n';
        out.advance(p + 2);
    }
}

// "a;" at p.
char* putMember(char* p, float v)
{
    p = writeShortest(p, v);
    *p = ';';
    return p + 1;
}

// "a;b;c;" at p, unrolled: the exit of a loop among the floats' own branches
// would be mispredicted as often as not.
template <size_t N>
char* putRecord(char* p, const std::array<float, N>& values)
{
    static_assert(N == 2 || N == 3);
    p = putMember(p, values[0]);
    p = putMember(p, values[1]);
    if constexpr (N == 3)
        p = putMember(p, values[2]);
    return p;
}

void writeFaces(TextOut& out, const SourceMesh& mesh, int indent)
{
    out.raw(std::string_view("  ", indent));
    out.number(static_cast<uint32_t>(mesh.triangles.size()));
    out.raw(";\n");
    writeItems(out, mesh.triangles.size(), indent, [&](char* p, size_t t) {
        std::memcpy(p, "3;", 2);
        p += 2;
        for (size_t c = 0; c < 3; ++c) {
            p = writeDecimal(p, mesh.triangles[t][c]);
            *p++ = c < 2 ? ',' : ';';
        }
        return p;
    });
    if (mesh.triangles.empty())
        out.raw(";\n");
}

void writeVectors(TextOut& out, const std::vector<std::array<float, 3>>& vectors, int indent)
{
    out.raw(std::string_view("  ", indent));
    out.number(static_cast<uint32_t>(vectors.size()));
    out.raw(";\n");
    writeItems(out, vectors.size(), indent, [&](char* p, size_t i) { return putRecord(p, vectors[i]); });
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

// The text copied as it is, but with one more space at the start of each line that starts with one.
void writeIndentedOnceMore(TextOut& out, std::span<const std::byte> text)
{
    const char* at = reinterpret_cast<const char*>(text.data());
    const char* const end = at + text.size();
    while (at < end) {
        const auto* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        const char* lineEnd = newline ? newline + 1 : end;
        const auto length = static_cast<size_t>(lineEnd - at);
        char* p = out.room(length + 1);
        if (*at == ' ')
            *p++ = ' ';
        std::memcpy(p, at, length);
        out.advance(p + length);
        at = lineEnd;
    }
}

// Everything after the normals: the texture coordinates, the material list, the mesh's closing brace.
void writeAfterNormals(TextOut& out, const SourceMesh& mesh)
{
    if (!mesh.texCoords.empty()) {
        out.raw("\n MeshTextureCoords {\n  ");
        out.number(static_cast<uint32_t>(mesh.texCoords.size()));
        out.raw(";\n");
        writeItems(out, mesh.texCoords.size(), 2, [&](char* p, size_t i) { return putRecord(p, mesh.texCoords[i]); });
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
        writeItems(out, mesh.triangleMaterials.size(), 2,
            [&](char* p, size_t t) { return writeDecimal(p, mesh.triangleMaterials[t]); });
        if (mesh.triangleMaterials.empty())
            out.raw("  ;\n");
        for (const Material& m : mesh.materials)
            writeMaterial(out, m);
        out.raw(" }\n");
    }
    out.raw("}\n");
}

constexpr std::string_view kHeader = "xof 0303txt 0032\n\nMesh {\n";

}  // namespace

std::vector<std::byte> writeText(const SourceMesh& mesh)
{
    TextOut out(mostText(mesh));
    out.raw(kHeader);
    writeVectors(out, mesh.positions, 1);
    writeFaces(out, mesh, 1);
    if (!mesh.normals.empty()) {
        out.raw("\n MeshNormals {\n");
        writeVectors(out, mesh.normals, 2);
        writeFaces(out, mesh, 2);  // normal k belongs to vertex k
        out.raw(" }\n");
    }
    writeAfterNormals(out, mesh);
    return out.take();
}

TextMeshTailParts textMeshTail(const SourceMesh& shape)
{
    TextMeshTailParts tail;
    tail.vertexCount = shape.positions.size();
    tail.triangleCount = shape.triangles.size();
    tail.texCoordCount = shape.texCoords.size();
    tail.triangleMaterialCount = shape.triangleMaterials.size();
    tail.materialCount = shape.materials.size();
    tail.normals = !shape.normals.empty();
    {
        TextOut out(4096 + shape.triangles.size() * (2 + 3 * 11 + 8));
        writeFaces(out, shape, 1);
        tail.faces = out.take();
    }
    TextOut out(mostAfterNormals(shape));
    writeAfterNormals(out, shape);
    tail.afterNormals = out.take();
    return tail;
}

std::vector<std::byte> writeText(const SourceMesh& pose, const TextMeshTailParts& tail)
{
    constexpr size_t kFloat = 16, kLine = 8;
    // The lines of the faces, each of which the normals' copy widens by a space.
    const size_t faceLines = tail.triangleCount + 2;
    TextOut out(4096 + (pose.positions.size() + pose.normals.size()) * (3 * kFloat + kLine) + 2 * tail.faces.size() +
        faceLines + tail.afterNormals.size());
    out.raw(kHeader);
    writeVectors(out, pose.positions, 1);
    out.raw({reinterpret_cast<const char*>(tail.faces.data()), tail.faces.size()});
    if (!pose.normals.empty()) {
        out.raw("\n MeshNormals {\n");
        writeVectors(out, pose.normals, 2);
        writeIndentedOnceMore(out, tail.faces);  // normal k belongs to vertex k
        out.raw(" }\n");
    }
    out.raw({reinterpret_cast<const char*>(tail.afterNormals.data()), tail.afterNormals.size()});
    return out.take();
}

}  // namespace xfile::detail

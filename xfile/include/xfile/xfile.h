// Reader and writer of DirectX .x mesh files (text, binary and MSZIP-compressed).
//
// The reader gives one mesh for the whole file, as a mesh loader for a drawing
// API wants it: an interleaved vertex buffer, triangle indices grouped into one
// subset per material, and the material list. It is written for hostile input:
// every malformed file gives an error naming the file, what is wrong and where
// (with any text of the file cut short and escaped). Its time and memory grow
// in proportion to the (uncompressed) input: it holds at most about 16 bytes
// for each byte of the file, and a file whose meshes, placed by their frames,
// would make more is refused. A file with more references than its size pays
// for, or whose objects would make a tree of more than its size again, is
// refused as they are read, and a compressed file whose block sizes cannot be
// true before anything is inflated: such files cost at most about twice their
// uncompressed size before they are refused. While the mesh is put together
// the tree is freed, and each part's vertices once they are placed; normals
// that no corner uses are not kept, and a mesh of positions alone placed as the
// file has it gets its part's positions as its buffer. Every float of the mesh it gives is finite: a
// number that is not, or that leaves the range of a 32-bit float, is an error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xfile {

// What each vertex holds, in this order inside the vertex:
// position (3 floats), normal (3 floats), colour (4 bytes B, G, R, A), texture coordinates (2 floats).
enum Component : uint32_t {
    kPosition = 1,
    kNormal = 2,
    kColor = 4,
    kTexCoord = 8,
};

struct VertexLayout {
    uint32_t components = kPosition;
    uint32_t stride() const;          // bytes per vertex: 12, +12 normal, +4 colour, +8 texcoord
    uint32_t normalOffset() const;    // valid only with kNormal
    uint32_t colorOffset() const;     // valid only with kColor
    uint32_t texCoordOffset() const;  // valid only with kTexCoord
};

struct Material {
    std::array<float, 4> diffuse {};  // r, g, b, a
    float power = 0;
    std::array<float, 3> specular {};  // r, g, b
    std::array<float, 3> emissive {};  // r, g, b
    std::string textureFilename;       // empty when none
};

// Subset i is drawn with material i: triangles [firstTriangle, firstTriangle + triangleCount).
struct Subset {
    uint32_t firstTriangle = 0;
    uint32_t triangleCount = 0;
};

struct Mesh {
    VertexLayout layout;
    uint32_t vertexCount = 0;
    std::vector<std::byte> vertices;  // vertexCount * layout.stride() bytes
    std::vector<uint32_t> indices;    // 3 per triangle, triangles grouped by subset
    std::vector<Subset> subsets;      // one per material; one in all when there are none
    std::vector<Material> materials;  // empty for a mesh without materials
};

struct ReadResult {
    Mesh mesh;
    std::string error;  // empty on success: "<file>: line 12: ..." / "<file>: byte 345: ..."
    bool ok() const { return error.empty(); }
};

ReadResult readFile(const std::filesystem::path& path);
// name is used in error messages.
ReadResult readMemory(std::span<const std::byte> data, const std::string& name);

// The largest file the reader reads (readFile, readMemory), and the most that
// a compressed file may inflate to (its 16-byte header included).
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t {1} << 30;

// Text from a file made fit for a message line: in double quotes, cut after
// `limit` bytes (the length is then given), and every byte that is not printable
// ASCII written as \xNN, so that no file can move or recolour a terminal.
std::string quoted(std::string_view text, std::size_t limit = 40);

// A mesh to write: per-vertex positions and normals (same count, normals may be
// empty), triangles, the material of each triangle, the materials.
struct SourceMesh {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 2>> texCoords;  // empty or one per vertex
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<uint32_t> triangleMaterials;  // one per triangle (empty when no materials)
    std::vector<Material> materials;
};

enum class Format { Text, Binary };

// Empty when the mesh can be written, else what is wrong with it (counts that
// differ, an index out of range, a value that is not finite, ...).
std::string validate(const SourceMesh& mesh);

// Writes a complete .x file; returns an empty string on success, else the error.
std::string writeFile(const std::filesystem::path& path, const SourceMesh& mesh, Format format);
// Empty when validate() refuses the mesh.
std::vector<std::byte> writeMemory(const SourceMesh& mesh, Format format);

namespace detail {
struct TextMeshTailParts;
}

// What the poses of one key-frame set share, formatted once for the text encoding: the faces
// (written twice in each file, for the mesh and for its normals), the texture coordinates and the
// material list, which the set's files repeat byte for byte. Made from one pose (the shape);
// writeMemory(pose, tail) then writes any pose of the same shape, taking from it only its
// positions and normals, in the very bytes that writeMemory(pose, Format::Text) gives. Its
// triangles, texture coordinates, triangle materials and materials must be the shape's: their
// counts are checked, their values are not read.
class TextMeshTail {
public:
    explicit TextMeshTail(const SourceMesh& shape);
    // Empty when the shape's shared parts can be written; else what validate(shape) says.
    const std::string& problem() const { return problem_; }
    const detail::TextMeshTailParts& parts() const { return *parts_; }

private:
    std::string problem_;
    std::shared_ptr<const detail::TextMeshTailParts> parts_;
};

// Empty when the pose can be written with the tail (its vertices finite, its counts the shape's
// and the tail without a problem), else what is wrong.
std::string validate(const SourceMesh& pose, const TextMeshTail& tail);
// A text .x file of the pose; empty when validate(pose, tail) refuses it.
std::vector<std::byte> writeMemory(const SourceMesh& pose, const TextMeshTail& tail);

}  // namespace xfile

// The two encodings of the writer; both take a mesh that validate() accepted.
#pragma once

#include <xfile/xfile.h>

#include <cstddef>
#include <vector>

namespace xfile::detail {

std::vector<std::byte> writeText(const SourceMesh& mesh);

// The shared text of a shape: its faces at the mesh's indent (one space; the normals' copy has one
// more on each line that starts with one), and everything after the normals, the closing brace included.
struct TextMeshTailParts {
    std::size_t vertexCount = 0, triangleCount = 0, texCoordCount = 0, triangleMaterialCount = 0, materialCount = 0;
    bool normals = false;
    std::vector<std::byte> faces;
    std::vector<std::byte> afterNormals;
};
TextMeshTailParts textMeshTail(const SourceMesh& shape);
std::vector<std::byte> writeText(const SourceMesh& pose, const TextMeshTailParts& tail);
std::vector<std::byte> writeBinary(const SourceMesh& mesh);

}  // namespace xfile::detail

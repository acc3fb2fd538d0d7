// One Mesh object of a file with the objects inside it that the reader uses
// (MeshNormals, MeshTextureCoords, MeshVertexColors, MeshMaterialList), every
// count and index checked. A part is read once, as the file holds it (no frame
// transform), however often frames place it; placing it is the builder's work.
#pragma once

#include "budget.h"
#include "document.h"
#include "huge_pages.h"
#include <xfile/xfile.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace xfile::detail {

// A corner whose normal differs from its vertex's first one gets a vertex of its own.
struct Duplicate {
    uint32_t vertex;
    uint32_t normal;
};

// The positions of a part, 12 bytes each, as the vertex buffer of a mesh of
// positions alone holds them: a mesh placed once as the file has it gives its
// bytes to the buffer instead of having them copied.
class PositionList {
public:
    size_t size() const { return bytes_.size() / 12; }
    std::array<float, 3> operator[](size_t v) const
    {
        std::array<float, 3> p;
        std::memcpy(p.data(), bytes_.data() + v * 12, 12);
        return p;
    }
    void resize(size_t count)
    {
        reserveFilled(bytes_, count * 12);
        bytes_.resize(count * 12);
    }
    void set(size_t v, const std::array<float, 3>& p) { std::memcpy(bytes_.data() + v * 12, p.data(), 12); }
    std::byte* data() { return bytes_.data(); }
    std::vector<std::byte> take() { return std::move(bytes_); }
    void release() { std::vector<std::byte>().swap(bytes_); }

private:
    std::vector<std::byte> bytes_;
};

// The material of each face: one for all where every face has the same, as in
// most files, kept without an array of them.
class FaceMaterials {
public:
    uint32_t operator[](uint32_t face) const { return perFace_.empty() ? all_ : perFace_[face]; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    uint32_t back() const { return perFace_.empty() ? all_ : perFace_.back(); }
    // The next face's material, of `faces` in all.
    void add(uint32_t material, uint32_t faces)
    {
        if (count_ == 0)
            all_ = material;
        else if (perFace_.empty() && material != all_) {
            reserveLarge(perFace_, faces);
            perFace_.assign(count_, all_);
        }
        if (!perFace_.empty())
            perFace_.push_back(material);
        ++count_;
    }
    // The faces after the last one added take its material.
    void extendTo(uint32_t faces)
    {
        if (!perFace_.empty())
            perFace_.resize(faces, perFace_.back());
        count_ = faces;
    }

private:
    uint32_t all_ = 0;
    size_t count_ = 0;
    std::vector<uint32_t> perFace_;  // empty while every face has all_
};

struct MeshPart {
    PositionList positions;
    std::vector<uint32_t> faceStart;  // faces: corners [faceStart[f], faceStart[f + 1])
    // The vertex of each face corner: an index into positions, or positions.size() + d
    // for duplicates[d].
    std::vector<uint32_t> corners;

    bool hasNormals = false;
    std::vector<std::array<float, 3>> normals;  // those that corners use, or all of the file's
    bool normalPerVertex = false;               // the file has one normal per vertex
    std::vector<uint32_t> vertexNormal;         // per vertex: an index into normals, or kNone; empty without normals
    std::vector<Duplicate> duplicates;          // in the order of their first corner

    bool hasTexCoords = false;
    std::vector<std::array<float, 2>> texCoords;  // one per vertex

    bool hasColors = false;
    std::vector<std::array<uint8_t, 4>> colors;  // one per vertex, B, G, R, A

    bool hasMaterialList = false;
    FaceMaterials faceMaterial;  // one per face
    std::vector<Material> materials;

    size_t triangles = 0;  // of all faces, each a fan of its corners
    // Bytes of the first placement that the budget was charged while the part
    // was read (its triangles, as their faces were read).
    size_t prepaid = 0;

    uint32_t faceCount() const { return static_cast<uint32_t>(faceStart.size() - 1); }
    size_t vertexCount() const { return positions.size() + duplicates.size(); }
    // Bytes per vertex of the part's own layout.
    uint32_t stride() const;
    // What one placement of the part adds to the mesh, in bytes, with the part's
    // own vertex layout (the mesh's may be wider: the builder charges the rest).
    size_t placedBytes() const;
    // Frees what only the vertices need (positions, normals, duplicates,
    // texture coordinates, colours); the faces and materials stay.
    void releaseVertices();
};

MeshPart readMeshPart(const Document& document, const Node& mesh, Budget& budget);

}  // namespace xfile::detail

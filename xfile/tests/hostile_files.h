// Files made to cost a reader much more than their size: references that
// multiply what a mesh holds, empty objects by the million, duplicates, fans.
// Each is made here at the size a test asks for, never kept in the repository.
#pragma once

#include "test_support.h"

#include <string>

namespace xfile::test::hostile {

inline const std::string kHeader = "xof 0303txt 0032\n";
inline const std::string kTriangle = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n";

inline std::string repeat(const std::string& piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A frame that places mesh `name` `times` times.
inline std::string references(const std::string& name, size_t times)
{
    return "Frame {\n" + repeat("{ " + name + " }\n", times) + "}\n";
}

// A triangle with `colours` vertex colours (all of its three vertices, again and again).
inline std::string colours(size_t colours, size_t placements)
{
    return kHeader + "Mesh m { " + kTriangle + "MeshVertexColors { " + std::to_string(colours) + ";\n" +
        repeat("0;1;1;1;1;,\n", colours - 1) + "0;1;1;1;1;;\n} }\n" + references("m", placements);
}

// A triangle whose material list has `indices` indices (only the first is for its face).
inline std::string materialIndices(size_t indices, size_t placements)
{
    return kHeader + "Mesh m { " + kTriangle + "MeshMaterialList { 1; " + std::to_string(indices) + "; " +
        repeat("0,", indices - 1) + "0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }\n" + references("m", placements);
}

// A triangle with `normals` normals, of which its face uses the first.
inline std::string normals(size_t normals, size_t placements)
{
    return kHeader + "Mesh m { " + kTriangle + "MeshNormals { " + std::to_string(normals) + ";\n" +
        repeat("0;0;1;,", normals - 1) + "0;0;1;;\n1; 3;0,0,0;; } }\n" + references("m", placements);
}

// `bytes` of `piece` after a triangle, at the top level or inside a frame.
inline std::string filler(const std::string& piece, size_t bytes, bool inFrame)
{
    const std::string body = repeat(piece, bytes / piece.size());
    return kHeader + "Mesh { " + kTriangle + "}\n" + (inFrame ? "Frame {\n" + body + "\n}\n" : body + "\n");
}

// A mesh of `vertices` vertices and as many normals, one face whose corners
// pair every vertex with every normal: almost every corner needs a vertex of its own.
inline std::string duplicates(size_t vertices)
{
    std::string faces;
    std::string normalFaces;
    const size_t corners = vertices * vertices;
    for (size_t k = 0; k < corners; ++k) {
        faces += std::to_string(k % vertices) + (k + 1 < corners ? "," : ";;");
        normalFaces += std::to_string(k / vertices) + (k + 1 < corners ? "," : ";;");
    }
    const std::string points = repeat("0;0;0;,", vertices - 1) + "0;0;0;;\n";
    std::string normalList;
    for (size_t n = 0; n < vertices; ++n)
        normalList += std::to_string(n) + ";0;1;" + (n + 1 < vertices ? "," : ";\n");
    const std::string count = std::to_string(vertices);
    return kHeader + "Mesh { " + count + "; " + points + "1; " + std::to_string(corners) + "; " + faces +
        "\nMeshNormals { " + count + "; " + normalList + "1; " + std::to_string(corners) + "; " + normalFaces +
        " } }\n";
}

// One face with `corners` corners: a fan of corners - 2 triangles.
inline std::string fan(size_t corners)
{
    return kHeader + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; " + std::to_string(corners) + "; " +
        repeat("0,", corners - 1) + "1;; }\n";
}

// Frames that each move a mesh placed by reference.
inline std::string movedReferences(size_t frames)
{
    return kHeader + "Mesh m { " + kTriangle + "}\n" +
        repeat("Frame { FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 1,1,1,1;; } { m } }\n", frames);
}

// A plain mesh of `vertices` vertices written as tightly as text allows.
inline std::string plainMesh(size_t vertices)
{
    return kHeader + "Mesh { " + std::to_string(vertices) + " " + repeat("0 0 0 ", vertices) + "1 3 0 1 2 }\n";
}

// The binary format: a triangle with `normals` normals, placed `placements` times.
inline std::vector<std::byte> binaryNormals(uint32_t normals, size_t placements)
{
    TokenWriter f;
    f.name("Mesh").name("m").word(10).integers({3}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2});
    f.open("MeshNormals").integers({normals});
    f.word(7).dword(normals * 3);
    for (uint32_t i = 0; i < normals * 3; ++i)
        f.dword(0);
    f.integers({1, 3, 0, 0, 0}).close().close();
    f.open("Frame");
    for (size_t i = 0; i < placements; ++i)
        f.word(10).name("m").word(11);
    f.close();
    return f.bytes();
}

// About `bytes` of a file that places one triangle by reference (`{ m }`)
// again and again: far more often than a file of its size may.
inline std::string placedTriangle(size_t bytes)
{
    const std::string mesh = kHeader + "Mesh m { " + kTriangle + "}\n";
    const std::string reference = "{ m }\n";
    return mesh + references("m", (bytes - mesh.size()) / reference.size());
}

// The same in the binary format: each reference is 11 bytes.
inline std::vector<std::byte> binaryPlacedTriangle(size_t bytes)
{
    TokenWriter f;
    f.name("Mesh").name("m").word(10).integers({3}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2});
    f.close().open("Frame");
    constexpr size_t kReferenceBytes = 11;
    for (size_t i = (bytes - f.bytes().size()) / kReferenceBytes; i > 1; --i)
        f.word(10).name("m").word(11);
    f.close();
    return f.bytes();
}

}  // namespace xfile::test::hostile

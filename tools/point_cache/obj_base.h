// The base mesh of a point cache, from a Wavefront OBJ file read with
// Debian's tinyobjloader: its points (the `v` lines, which the cache moves,
// in order) and its faces as triangles. An output vertex is a (point,
// texture coordinate) pair of the faces, so a point on a seam of the UV map
// becomes several vertices, each following its point. Material libraries are
// not read (the mesh gets one plain material) and no other file is opened.
#pragma once

#include <gltf/import_budget.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace keyframes {

// The largest OBJ file that the tools read.
inline constexpr std::uint64_t kMaxObjBytes = std::uint64_t {256} << 20;

struct ObjBase {
    std::vector<std::array<double, 3>> points;             // the `v` positions, in the file's order
    std::vector<std::uint32_t> vertexPoints;               // each output vertex's point
    std::vector<std::array<std::uint32_t, 3>> triangles;   // in output vertices, the file's winding
    std::vector<std::array<std::uint32_t, 3>> pointFaces;  // the same triangles in points
};

// What the parse may hold, per byte of OBJ text, as tinyobjloader and this
// reader keep it: a `v` line of at least 6 bytes is 3 numbers (its 12 or 24
// bytes), a face corner of at least 2 bytes one index record of 12 bytes,
// and a polygon of n corners n - 2 triangles (up to 3 records per corner).
inline constexpr std::uint64_t kObjBytesPerByte = 24;

// Parses `text` (the file's bytes; `name` for messages) after charging it
// to `budget`. Empty string on success, else a message that names the file.
std::string parseObjBase(
    std::span<const std::byte> text, const std::string& name, gltf::ImportBudget& budget, ObjBase& out);

// Reads and parses a file: a regular file of at most kMaxObjBytes.
std::string readObjBase(const std::filesystem::path& file, gltf::ImportBudget& budget, ObjBase& out);

}  // namespace keyframes

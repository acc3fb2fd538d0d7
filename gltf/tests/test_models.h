// Small glTF files for the import tests, made with tinygltf's own writer: a
// tetrahedron with one morph target and a LINEAR animation of its weight, to
// be changed case by case. The import's benchmark (bench/gltf/) builds its
// large files with the same pieces (library gltf_test_models).
#pragma once

#include <tiny_gltf.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace keyframes::gltf::testing {

// Appends `bytes` bytes at `data` to buffer 0 (at a multiple of 4) as `count`
// elements of `type` and `componentType`; returns the accessor.
int addAccessor(tinygltf::Model& model, const void* data, size_t count, int type, int componentType, size_t bytes);
// Appends float elements to buffer 0; returns the accessor.
int addFloats(tinygltf::Model& model, const std::vector<float>& values, int type);
int addIndices(tinygltf::Model& model, const std::vector<uint16_t>& indices);

// The tetrahedron (0,0,0) (1,0,0) (0,1,0) (0,0,1) with its faces
// counter-clockwise from outside and one normal per vertex pointing away from
// its centre. Target 0 moves vertex 3 by (0, 0, 1); animation 0 plays weight
// 0 from 0 at 0 s to 1 at 1 s on node 0, which shows mesh 0.
tinygltf::Model tetrahedron();
// A mesh of that one primitive, named `name` (none when empty), on a node of
// its own in a scene of its own.
void addMeshOnNode(tinygltf::Model& model, const tinygltf::Primitive& primitive, const std::string& name = {});
// Animation 0: a LINEAR sampler of weight 0 from 0 at 0 s to 1 at 1 s, on node 0.
void addWeightAnimation(tinygltf::Model& model);

inline const std::vector<std::array<float, 3>> kTetrahedronCorners {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The tetrahedron's file with a million vertices (999999) that have no byte
// of data: the mesh's one primitive takes its positions and its target from
// an accessor without a buffer view, in a buffer a million bytes longer.
tinygltf::Model datalessMillion();

// Writes the model as a .glb file.
void writeGlb(const tinygltf::Model& model, const std::filesystem::path& path);

// The model as .gltf text, each buffer a data URI (dataUri of its bytes) and
// each image's URI as it is set.
std::string gltfText(const tinygltf::Model& model);
// The data URI that tinygltf's writer makes of a buffer's bytes.
std::string dataUri(const std::vector<unsigned char>& bytes);
// A GLB file of that JSON text and BIN chunk (none when empty), padded as GLB asks.
std::string glbBytes(std::string json, std::vector<unsigned char> bin);
// The JSON text and BIN chunk of the model as tinygltf writes it as GLB.
std::pair<std::string, std::vector<unsigned char>> glbParts(const tinygltf::Model& model);

// `text` with its one occurrence of `from` replaced; throws when there is none.
std::string replaced(std::string text, const std::string& from, const std::string& to);
void writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace keyframes::gltf::testing

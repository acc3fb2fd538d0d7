// The import's second step, after reading the file: which mesh becomes the
// key frames, which animation plays its morph weights, through which of the
// animation's channels, on which node.
#pragma once

#include <gltf/gltf_import.h>

#include <tiny_gltf.h>

namespace keyframes::gltf {

struct MeshChoice {
    int mesh = -1;
    int animation = -1;
    int channel = -1;  // of `animation`, playing the weights of `node`
    int node = -1;     // shows `mesh`
};

// The mesh and animation that `options` name, or the first mesh with morph
// targets whose weights an animation plays (else the first with morph
// targets) and the first animation that plays them. Throws ImportError when
// there is none, or the mesh is skinned: skeletal animation is not ours.
MeshChoice chooseMesh(const tinygltf::Model& model, const ImportOptions& options);

}  // namespace keyframes::gltf

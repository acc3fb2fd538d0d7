// A glTF 2.0 morph-target animation as the viewer's key-frame set.
//
// The chosen mesh's weight animation is sampled at the viewer's 13 key-frame
// times, spread over the animation (0 .. its last key time). Each pose is the
// base mesh plus the weighted targets, normals renormalised to the length of
// our gull's (the viewer lights them as long as they are), moved by its
// node's transform in the scene, turned into the viewer's frame (frame.h),
// then scaled and centred together: the set's bounding box over all poses
// gets the centre of our gull's and the largest size that stays inside it.
#pragma once

#include "gltf/output_files.h"
#include <xfile/xfile.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace keyframes::gltf {

struct ImportOptions {
    int mesh = -1;       // -1: the first mesh with morph targets whose weights an animation plays
    int animation = -1;  // -1: the first animation that plays that mesh's weights
};

struct ImportedSet {
    std::vector<xfile::SourceMesh> poses;  // one per key-frame file, in playing order
    std::vector<OutputFile> textures;      // the images that the materials name, as PNG
    std::vector<std::string> notes;        // what was chosen, and what was left out
};

// Where an import's output goes, one piece at a time: each pose in playing
// order (key frame 0 first), then each texture. A non-empty answer is a
// failure that ends the import with that message.
struct ImportSink {
    std::function<std::string(int keyFrame, const xfile::SourceMesh& pose)> pose;
    std::function<std::string(OutputFile texture)> texture;
};

// Reads a .gltf or .glb file into `sink`. Empty string on success, else a
// message that names the file and what it lacks or what is wrong with it.
// `notes` receives what was chosen and what was left out, also on failure.
std::string importGltf(const std::filesystem::path& file, const ImportOptions& options, const ImportSink& sink,
    std::vector<std::string>& notes);
// The same, collecting everything in `out` (tests, small models).
std::string importGltf(const std::filesystem::path& file, const ImportOptions& options, ImportedSet& out);
// The same for a file's bytes: `name` for messages, `folder` for the files it refers to.
std::string importGltfBytes(std::span<const std::byte> bytes, const std::string& name,
    const std::filesystem::path& folder, const ImportOptions& options, ImportedSet& out);

// File name of the texture made from glTF image `image`.
std::string importedTextureName(int image);

}  // namespace keyframes::gltf

// A key-frame set of the viewer as one glTF 2.0 binary file (.glb).
//
// One mesh: key frame 00 is its base, each further key frame a morph target
// holding its positions and normals as differences from the base. One
// animation plays the weights with a LINEAR sampler that passes through every
// key frame at the viewer's time for it (key frame i alone at full weight)
// and returns to the base at 5 s, the end of the viewer's cycle. Each
// material of the set is one primitive; colours go linear and a texture goes
// into the file as PNG, with texture coordinates (0, 0) as the viewer samples
// it. Coordinates change frame as frame.h says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace keyframes::gltf {

// Whether the viewer can play a set's files, and if not, in `problems`, what
// keyframe-check finds. The library reads sets but does not check them: its
// callers pass the check, keyframe-gen keyframe-check's own.
using SetCheck = std::function<bool(const std::vector<std::filesystem::path>& files, std::string& problems)>;

// Reads the viewer's 13 key-frame files in `folder` (a set that `check`
// passes) into `glb`. Empty string on success, else why not.
std::string exportGltf(const std::filesystem::path& folder, const SetCheck& check, std::vector<std::byte>& glb);

// One entry of a set whose poses have their own times (its manifest's line).
struct TimedEntry {
    int32_t timeMs = 0;
    std::string file;  // a plain name in the set's folder
};

// The same for such a set, which the caller has checked (keyframe-check's
// check of a manifest set): entry 0's file is the base, each other file that
// the entries name one morph target (named after the file), and the animation
// one key per entry, at its time, with its file alone at full weight.
std::string exportTimedGltf(
    const std::filesystem::path& folder, const std::vector<TimedEntry>& entries, std::vector<std::byte>& glb);

}  // namespace keyframes::gltf

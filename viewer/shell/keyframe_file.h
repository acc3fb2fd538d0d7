// A key-frame set given as one file (a glTF 2.0 .glb or .gltf with a morph-target
// animation), imported in memory as keyframe-gen --from-gltf imports it: the 13
// .x files and the textures, each under the file's own path as if it were a
// folder ("/sets/bird.glb/Vostrane_lores_00.x"), for WithMemoryFiles.
#pragma once

#include "shell/memory_files.h"

#include <string>

namespace shell {

// True for a name ending in .glb or .gltf (in any case).
bool IsKeyFrameFile(const std::string& path);

// Empty on success, else what is wrong, naming the file. Where the build has no
// glTF reader (Windows), says so.
std::string ImportKeyFrameFile(const std::string& file, MemoryFiles& files);

}  // namespace shell

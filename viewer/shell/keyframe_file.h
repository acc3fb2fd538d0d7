// A key-frame set given as one file (a glTF 2.0 .glb or .gltf with a morph-target
// animation), imported in memory as keyframe-gen --from-gltf imports it: the 13
// .x files and the textures, each under the file's own path as if it were a
// folder ("/sets/bird.glb/Vostrane_lores_00.x"), for WithMemoryFiles. The import
// is done, and every refusal made, before any window opens; each .x file is
// made from its pose when the viewer loads it, and dropped once loaded, so
// that the viewer holds its key frames and one pose on the way, not thirteen.
#pragma once

#include "shell/memory_files.h"

#include <memory>
#include <string>

namespace shell {

// True for a name ending in .glb or .gltf (in any case).
bool IsKeyFrameFile(const std::string& path);

// Empty on success, with `files` the set's, else what is wrong, naming the
// file. The import's budget (keyframe-gen's, 64 bytes per byte of input and
// 32 MiB more) holds the viewer too: a file whose key frames, loaded, would
// pass it, beside what the import holds, is refused before any is made.
// Where the build has no glTF reader (Windows), says so.
std::string ImportKeyFrameFile(const std::string& file, std::shared_ptr<MemoryFiles>& files);

}  // namespace shell

// A key-frame set given as one file (a glTF 2.0 .glb or .gltf with a morph-target
// animation), imported in memory as keyframe-gen --from-gltf imports it: the 13
// .x files and the textures, each under the file's own path as if it were a
// folder ("/sets/bird.glb/Vostrane_lores_00.x", on Windows "\\" between), for WithMemoryFiles. The import
// is done, and every refusal made, before any window opens; each .x file is
// made from its pose when the viewer loads it, and dropped once loaded, so
// that the viewer holds its key frames and one pose on the way, not thirteen.
#pragma once

#include "shell/memory_files.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace shell {

// What a file named to --keyframes is, by its content, whatever its name: a glTF file (the GLB
// magic "glTF", or a JSON object with an "asset" member), a .x file (its "xof " header), or
// neither. A folder is a key-frame set and never comes here.
enum class KeyFrameFileKind { Gltf, XFile, Other };
KeyFrameFileKind KindOfKeyFrameFile(std::span<const std::byte> bytes);
// Empty for a glTF file; else why --keyframes does not take the file, for the refusal's line.
std::string KindRefusal(KeyFrameFileKind kind);

// What ImportKeyFrameFile says when it fails: `problem` names the file; `notGltf` when the file
// is no glTF file at all, which is a wrong command line rather than a failed import.
struct KeyFrameFileProblem {
    std::string problem;
    bool notGltf = false;
};

// No problem on success, with `files` the set's, else what is wrong, naming the
// file. The import's budget (keyframe-gen's, 64 bytes per byte of input and
// 32 MiB more) holds the viewer too: a file whose key frames, loaded, would
// pass it, beside what the import holds, is refused before any is made.
KeyFrameFileProblem ImportKeyFrameFile(const std::string& file, std::shared_ptr<MemoryFiles>& files);

}  // namespace shell

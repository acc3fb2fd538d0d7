// keyframe-gen's glTF modes: import of a morph-target animation as a
// key-frame set, export of a key-frame set as a .glb.
#pragma once

#include "generator/set_output.h"
#include <gltf/gltf_import.h>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace keyframes::gltf {

// The lines of keyframe-gen's --help that tell the two modes.
std::string gltfHelp();

// What reads the glTF file into a sink: importGltf, or a stand-in in tests.
using Importer = std::function<std::string(const std::filesystem::path& file, const ImportOptions& options,
    const ImportSink& sink, std::vector<std::string>& notes)>;

// Both return 0 on success, 1 when the input is refused or writing fails
// (nothing written then); notes go to `out`, errors to `err`. `output` is
// passed on to the writer (tests: faults); without a `waiting` of its own,
// a wait for the lock is told on `err`.
//
// The import writes the set through a SetOutput (generator/set_output.h): each
// pose is written as a text .x file into the staging folder as soon as the
// sink receives it, and then dropped, so that no more than one frame's bytes
// are held at a time; the set replaces OUTDIR's at the end, whole.
int importCommand(const std::filesystem::path& file, const ImportOptions& options, const std::filesystem::path& outdir,
    std::ostream& out, std::ostream& err, const OutputOptions& output = {}, const Importer& importer = {});
// The export refuses a `glb` that is one of the files it reads (the key
// frames, their texture: the same file, by device and inode, under any name),
// and whatever writeFileWhole refuses (a device, a FIFO, a folder, a symbolic
// link).
int exportCommand(const std::filesystem::path& folder, const std::filesystem::path& glb, std::ostream& out,
    std::ostream& err, const OutputOptions& output = {});

}  // namespace keyframes::gltf

// A glTF 2.0 morph-target animation as the viewer's key-frame set.
//
// The chosen mesh's weight animation is sampled at the viewer's 13 key-frame
// times, spread over the animation (0 .. its last key time), or, for a set
// with times (ImportOptions::poses), at every key of its sampler or at N
// times spread over it. Each pose is the
// base mesh plus the weighted targets, normals renormalised to the length of
// our gull's (the viewer lights them as long as they are), moved by its
// node's transform in the scene, turned into the viewer's frame (frame.h),
// then scaled and centred together: the set's bounding box over all poses
// gets the centre of our gull's and the largest size that stays inside it.
//
// The file comes from a stranger. It must be a regular file of at most
// 256 MiB (kMaxInputBytes); the buffers and images that its URIs name are
// read only from inside its own folder, as regular files, below what is left
// of that cap (confined_files.h); its JSON may nest 256 levels deep. Time
// and memory follow the input: everything the import holds or works through
// is charged to a budget of 64 bytes per byte of input and 32 MiB more
// (import_budget.h), and a file that would pass it is refused. Images that
// no material of the chosen mesh uses are never decoded. The poses are built
// one at a time and handed on: the import holds one pose, not thirteen.
// Every failure, and every exception on the way, is one message that names
// the file; names and text from the file in it are escaped (message_text.h).
//
// A receiver that takes the poses at its own pace (the viewer, which makes a
// key frame of each before it asks for the next) prepares the import
// (PreparedImport): everything but the poses is done, and every refusal
// made, before it asks for the first.
#pragma once

#include <gltf/import_budget.h>
#include <gltf/output_file.h>
#include <keyset/pose_choice.h>
#include <xfile/xfile.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace keyframes::gltf {

struct ImportOptions {
    int mesh = -1;                         // -1: the first mesh with morph targets whose weights an animation plays
    int animation = -1;                    // -1: the first animation that plays that mesh's weights
    std::string program = "keyframe-gen";  // who reads the file, as a refusal over budget names it
    // Schedule: the 13 files at the viewer's times. AllKeys, Evenly: poses at
    // their own times (the chosen sampler's keys, or N spread over the
    // animation), which the sink is told before the first pose.
    keyset::PoseChoice poses;
};

struct ImportedSet {
    std::vector<xfile::SourceMesh> poses;  // one per key-frame file, in playing order
    std::vector<OutputFile> textures;      // the images that the materials name, as PNG
    std::vector<std::string> notes;        // what was chosen, and what was left out
    std::vector<int32_t> timesMs;          // each pose's own time (ImportOptions::poses); empty for the 13 files
};

// Where an import's output goes, one piece at a time: each pose in playing
// order (key frame 0 first), then each texture. A non-empty answer is a
// failure that ends the import with that message.
struct ImportSink {
    std::function<std::string(int keyFrame, const xfile::SourceMesh& pose)> pose;
    std::function<std::string(OutputFile texture)> texture;
    // Poses with their own times only: told each pose's time in ms (0 first,
    // strictly increasing) once, before the first pose. An import that has
    // times for a sink without it fails.
    std::function<std::string(std::span<const int32_t> timesMs)> times;
};

// Reads a .gltf or .glb file into `sink`. Empty string on success, else a
// message that names the file and what it lacks or what is wrong with it (or
// the sink's own message, as it is). `notes` receives what was chosen and
// what was left out, also on failure.
std::string importGltf(const std::filesystem::path& file, const ImportOptions& options, const ImportSink& sink,
    std::vector<std::string>& notes);
// The same, collecting everything in `out` (tests, small models).
std::string importGltf(const std::filesystem::path& file, const ImportOptions& options, ImportedSet& out);
// The same for a file's bytes: `name` for messages, `folder` for the files it refers to.
std::string importGltfBytes(std::span<const std::byte> bytes, const std::string& name,
    const std::filesystem::path& folder, const ImportOptions& options, ImportedSet& out);

// An import prepared up to its poses, which it then builds one at a time
// when asked, as often as asked.
class PreparedImport {
public:
    PreparedImport();
    ~PreparedImport();
    PreparedImport(const PreparedImport&) = delete;
    PreparedImport& operator=(const PreparedImport&) = delete;

    // Reads the file's bytes (dropped once read: the import keeps what it
    // made of them) and does every step but the poses' last: their fit and
    // their check too. Empty string on success, else the message naming the
    // file, as importGltf gives it.
    std::string prepare(std::vector<std::byte> bytes, const std::string& name, const std::filesystem::path& folder,
        const ImportOptions& options);

    // Key frame `keyFrame` (0 .. poseCount() - 1) of a prepared
    // import, built afresh. Empty string on success, else what is wrong,
    // naming the file.
    std::string pose(int keyFrame, xfile::SourceMesh& out) const;

    // After a successful prepare: the textures (as PNG, taken once), what was
    // chosen and left out, and the size of the poses.
    std::vector<OutputFile> takeTextures();
    const std::vector<std::string>& notes() const;
    // How many poses there are (13 for the schedule's files), and their own
    // times when they have them (empty for the 13 files).
    std::size_t poseCount() const;
    const std::vector<int32_t>& poseTimesMs() const;
    std::size_t vertexCount() const;
    std::size_t triangleCount() const;
    // The budget: its limit and what was charged to it (import_budget.h);
    // of that, what the import holds while it hands out poses (everything
    // charged but the passes over the poses: an upper bound).
    const ImportBudget& budget() const;
    std::uint64_t heldBytes() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// File name of the texture made from glTF image `image`.
std::string importedTextureName(int image);

}  // namespace keyframes::gltf

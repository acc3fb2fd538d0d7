#include "gltf_modes/gltf_commands.h"

#include "check/keyframe_check.h"
#include "check/timed_set_check.h"
#include "generator/timed_set.h"
#include "gltf_modes/output_files.h"
#include "model/gull_model.h"
#include <gltf/gltf_export.h>
#include <gltf/import_budget.h>
#include <gltf/keyframe_times.h>
#include <gltf/reference_size.h>
#include <keyset/files.h>
#include <keyset/manifest.h>
#include <keyset/texture_path.h>
#include <xfile/file_bytes.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <sys/stat.h>

namespace keyframes::gltf {

std::string gltfHelp()
{
    const ReferenceBox& box = gullReferenceBox();
    std::ostringstream text;
    text.precision(4);
    text << "--from-gltf:\n"
            "      Writes the 13 key-frame files from a glTF 2.0 morph-target animation: mesh N\n"
            "      (default: the first with morph targets whose weights an animation plays) under\n"
            "      animation N (default: the first that plays them), STEP, LINEAR or CUBICSPLINE,\n"
            "      sampled at the viewer's key-frame times (0, "
         << keyFrameTimeMs(1) << ", ... " << keyFrameTimeMs(keyset::kFileCount - 1) << " ms of its " << kCycleMs
         << " ms cycle)\n"
            "      spread over the animation from 0 to its last key. Each pose is the weighted\n"
            "      targets on the base mesh, moved by its node's transform; normals renormalised\n"
            "      to our gull's length, "
         << kNormalLength
         << ", with which the viewer lights them as it lights the gull.\n"
            "      Frame: glTF's right-handed y-up frame, facing +Z, becomes the viewer's\n"
            "      left-handed z-up one, facing +x: x = Z, y = -X, z = Y; the front faces stay\n"
            "      in front. Size: the whole set is scaled by one factor and moved so that its\n"
            "      bounding box over all 13 poses is centred on our gull's ("
         << box.centre[0] << ", " << box.centre[1] << ", " << box.centre[2]
         << ")\n"
            "      and as large as fits inside it ("
         << box.extent[0] << " x " << box.extent[1] << " x " << box.extent[2]
         << "), a box that the viewer's\n"
            "      camera has in view all round. Base colour factors become diffuse\n"
            "      colours; base colour textures are written beside the files as PNG.\n"
            "      Refused, with exit status 1 and nothing written: a mesh without morph targets,\n"
            "      a skinned mesh, primitives that cannot be merged into one mesh.\n"
            "      FILE must be a regular file of at most "
         << xfile::sizeText(kMaxInputBytes)
         << "; its buffer and image URIs are\n"
            "      read only from inside its folder, as regular files (no absolute path, no ..\n"
            "      that leads out, no symbolic link, nothing from the working folder). The import\n"
            "      may take "
         << kBudgetPerInputByte << " bytes of memory and work per byte of input, and " << xfile::sizeText(kBudgetBase)
         << " more; a\n"
            "      file that needs more is refused.\n"
            "--poses all|N (with --from-gltf):\n"
            "      Writes a set whose poses have their own times in place of the 13 files:\n"
            "      pose_00000.x ... and keyframes.txt, which gives each its time. all: every\n"
            "      key of the chosen sampler, shifted so that the first is at 0 and rounded to\n"
            "      the millisecond (keys less than 1 ms apart are refused); N (2 to 10000): N\n"
            "      poses at round(i * D / (N - 1)) ms over the animation's span D.\n"
            "--to-gltf:\n"
            "      Writes the key-frame set in DIR (one that keyframe-check passes) as one glTF 2.0\n"
            "      binary: frame 00 is the mesh, each further frame a morph target, and a LINEAR\n"
            "      animation of the weights passes through every frame at its time of the "
         << kCycleMs / 1000
         << " s cycle.\n"
            "      A set with times (keyframes.txt) goes with a key per entry at its time.\n"
            "      Materials and textures (as PNG) go with it. OUT.glb is written whole (a\n"
            "      temporary file beside it, renamed over it). Refused, with exit status 1 and\n"
            "      nothing written: an OUT.glb that is there but is not a regular file (a folder,\n"
            "      a device such as /dev/null, a FIFO), a symbolic link (not written through:\n"
            "      name the file itself), one of the files of DIR it is made from (under any name).\n";
    return text.str();
}

namespace {

// The import's output, told on `err` when it fails: the 13-file set through a
// SetOutput, a set with times through a TimedSetWriter; each piece goes to disk
// as it comes and is dropped, one frame's bytes at a time.
int runImport(const std::filesystem::path& file, const ImportOptions& options, std::ostream& err,
    const Importer& importer, ImportSink& sink, std::vector<std::string>& notes)
{
    const std::string problem =
        importer ? importer(file, options, sink, notes) : importGltf(file, options, sink, notes);
    if (problem.empty())
        return 0;
    for (const std::string& note : notes)
        err << "keyframe-gen: " << file.string() << ": " << note << "\n";
    err << "keyframe-gen: " << problem << "\n";
    return 1;
}

int importScheduled(const std::filesystem::path& file, const ImportOptions& options,
    const std::filesystem::path& outdir, std::ostream& out, std::ostream& err, const OutputOptions& writing,
    const Importer& importer)
{
    SetOutput set(outdir, writing);
    set.replaceOldSetFiles(isKeyFrameSetFile);
    if (std::string problem = set.begin(); !problem.empty()) {
        err << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    int written = 0;
    // The poses differ only in their vertices: the text of the rest is formatted once, from the first.
    std::optional<xfile::TextMeshTail> shared;
    ImportSink sink;
    sink.pose = [&](int keyFrame, const xfile::SourceMesh& pose) -> std::string {
        const std::string name = keyset::fileName(keyFrame);
        if (!shared)
            shared.emplace(pose);
        const std::vector<std::byte> bytes = xfile::writeMemory(pose, *shared);
        if (bytes.empty())
            return (outdir / name).string() + ": cannot be written: " + xfile::validate(pose, *shared);
        if (std::string problem = set.add(name, bytes); !problem.empty())
            return problem;
        ++written;
        return {};
    };
    sink.texture = [&](OutputFile texture) -> std::string {
        if (std::string problem = set.add(texture.name, texture.bytes); !problem.empty())
            return problem;
        ++written;
        return {};
    };
    std::vector<std::string> notes;
    if (runImport(file, options, err, importer, sink, notes) != 0) {
        set.abandon();
        return 1;
    }
    if (std::string failed = set.commit(); !failed.empty()) {
        set.abandon();
        err << "keyframe-gen: " << failed << "\n";
        return 1;
    }
    for (const std::string& note : notes)
        out << file.string() << ": " << note << "\n";
    out << "wrote " << written << " files into " << outdir.string() << "\n";
    return 0;
}

int importTimed(const std::filesystem::path& file, const ImportOptions& options, const std::filesystem::path& outdir,
    std::ostream& out, std::ostream& err, const OutputOptions& writing, const Importer& importer)
{
    TimedSetWriter set(outdir, writing);
    if (std::string problem = set.begin(); !problem.empty()) {
        err << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    std::vector<int32_t> times;
    ImportSink sink;
    sink.times = [&](std::span<const int32_t> timesMs) -> std::string {
        times.assign(timesMs.begin(), timesMs.end());
        return {};
    };
    sink.pose = [&](int pose, const xfile::SourceMesh& mesh) -> std::string {
        if (pose < 0 || static_cast<std::size_t>(pose) >= times.size())
            return outdir.string() + ": pose " + std::to_string(pose) + " has no time; the set is not written";
        return set.addPose(times[static_cast<std::size_t>(pose)], mesh);
    };
    sink.texture = [&](OutputFile texture) -> std::string { return set.addFile(texture.name, texture.bytes); };
    std::vector<std::string> notes;
    if (runImport(file, options, err, importer, sink, notes) != 0) {
        set.abandon();
        return 1;
    }
    if (std::string failed = set.commit(); !failed.empty()) {
        err << "keyframe-gen: " << failed << "\n";
        return 1;
    }
    for (const std::string& note : notes)
        out << file.string() << ": " << note << "\n";
    out << "wrote " << set.filesWritten() << " files into " << outdir.string() << "\n";
    return 0;
}

}  // namespace

int importCommand(const std::filesystem::path& file, const ImportOptions& options, const std::filesystem::path& outdir,
    std::ostream& out, std::ostream& err, const OutputOptions& output, const Importer& importer)
{
    OutputOptions writing = output;
    if (!writing.waiting)
        writing.waiting = [&err](const std::string& message) { err << "keyframe-gen: " << message << std::endl; };
    if (options.poses.timed())
        return importTimed(file, options, outdir, out, err, writing, importer);
    return importScheduled(file, options, outdir, out, err, writing, importer);
}

namespace {

// A set with times: its manifest's entries, or why it cannot be read.
std::string readTimedEntries(const std::filesystem::path& folder, std::vector<TimedEntry>& entries)
{
    const std::filesystem::path path = folder / keyset::kManifestName;
    std::vector<std::byte> bytes;
    if (std::string problem = xfile::readRegularFile(path, keyset::kManifestMaxBytes, bytes); !problem.empty())
        return path.string() + ": " + problem;
    const keyset::ManifestReading reading =
        keyset::parseManifest({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!reading.ok())
        return reading.error.describe(path.string());
    for (const keyset::ManifestEntry& entry : reading.manifest.entries)
        entries.push_back({entry.timeMs, entry.file});
    return {};
}

// The files that the export of `folder` reads: the key frames (and a set's
// manifest) and the textures that the first key frame's materials name, where
// the viewer looks for them.
std::vector<std::filesystem::path> exportInputs(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    if (std::vector<TimedEntry> entries; hasManifest(folder) && readTimedEntries(folder, entries).empty()) {
        for (const TimedEntry& entry : entries)
            files.push_back(folder / entry.file);
        files.push_back(folder / keyset::kManifestName);
    } else {
        files = viewerFilesIn(folder);
    }
    const xfile::ReadResult base = xfile::readFile(files.front());
    if (base.ok()) {
        for (const xfile::Material& material : base.mesh.materials) {
            if (material.textureFilename.empty())
                continue;
            const keyset::TextureLocation location =
                keyset::locateTexture(folder.string() + "/", material.textureFilename);
            if (location.ok())
                files.emplace_back(location.path);
        }
    }
    return files;
}

// Why `glb` may not be written, when it is one of the export's own inputs.
std::string refuseAnInput(const std::filesystem::path& folder, const std::filesystem::path& glb)
{
    struct stat target;
    if (::stat(glb.c_str(), &target) != 0)
        return {};
    for (const std::filesystem::path& input : exportInputs(folder)) {
        struct stat status;
        if (::stat(input.c_str(), &status) == 0 && status.st_dev == target.st_dev && status.st_ino == target.st_ino)
            return glb.string() + ": is " + input.string() + ", one of the files it would be made from; not written";
    }
    return {};
}

// The set in `folder` as a .glb: the 13 files, or a set with times, once keyframe-check passes it.
std::string exportSet(const std::filesystem::path& folder, std::vector<std::byte>& bytes)
{
    if (!hasManifest(folder))
        return exportGltf(folder, fitToPlay, bytes);
    std::ostringstream described, found;
    Report report(described, found);
    if (checkTimedSet(folder, report) != kFitToPlay)
        return folder.string() + ": not a key-frame set that the viewer can play:\n" + found.str();
    std::vector<TimedEntry> entries;
    if (std::string problem = readTimedEntries(folder, entries); !problem.empty())
        return problem;
    return exportTimedGltf(folder, entries, bytes);
}

}  // namespace

int exportCommand(const std::filesystem::path& folder, const std::filesystem::path& glb, std::ostream& out,
    std::ostream& err, const OutputOptions& output)
{
    if (std::string problem = refuseAnInput(folder, glb); !problem.empty()) {
        err << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    std::vector<std::byte> bytes;
    if (std::string problem = exportSet(folder, bytes); !problem.empty()) {
        err << "keyframe-gen: " << problem << (problem.back() == '\n' ? "" : "\n");
        return 1;
    }
    // Once more, now that the set is read: a file may have been put in its place meanwhile.
    if (std::string problem = refuseAnInput(folder, glb); !problem.empty()) {
        err << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    if (std::string problem = writeFileWhole(glb, bytes, output); !problem.empty()) {
        err << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    out << "wrote " << glb.string() << " (" << bytes.size() << " bytes)\n";
    return 0;
}

}  // namespace keyframes::gltf

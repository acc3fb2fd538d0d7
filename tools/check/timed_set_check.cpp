#include "check/timed_set_check.h"

#include "check/keyframe_check.h"
#include <keyset/manifest.h>
#include <xfile/file_bytes.h>

#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace keyframes {
namespace {

struct PoseFile {
    std::filesystem::path path;
    int firstLine = 0;                 // the manifest line that names it first
    std::optional<uint32_t> vertices;  // empty when it does not load
    std::vector<Position> positions;
};

std::string lineText(int line)
{
    return "line " + std::to_string(line);
}

}  // namespace

bool hasManifest(const std::filesystem::path& folder)
{
    struct stat status;
    return ::lstat((folder / keyset::kManifestName).c_str(), &status) == 0;
}

int checkTimedSet(const std::filesystem::path& folder, Report& report)
{
    const std::filesystem::path manifestPath = folder / keyset::kManifestName;
    auto notFit = [&report] {
        report.verdict("key-frame set: not fit to play: " + std::to_string(report.errors()) + " problem(s)");
        return kNotFit;
    };

    std::vector<std::byte> bytes;
    if (std::string problem = xfile::readRegularFile(manifestPath, keyset::kManifestMaxBytes, bytes);
        !problem.empty()) {
        report.error(manifestPath, "cannot be read: " + problem);
        return notFit();
    }
    const keyset::ManifestReading reading =
        keyset::parseManifest({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!reading.ok()) {
        report.error(manifestPath,
            (reading.error.line > 0 ? lineText(reading.error.line) + ": " : std::string()) + reading.error.message);
        return notFit();
    }
    const keyset::Manifest& manifest = reading.manifest;
    const std::vector<std::string> names = manifest.distinctFiles();
    const std::vector<std::size_t> fileOf = manifest.fileIndices();
    report.line(manifestPath.string() + ": " + std::to_string(manifest.entries.size()) + " entries, " +
        std::to_string(names.size()) + " files, a cycle of " + std::to_string(manifest.cycleMs()) + " ms");

    // Each file once, in the order the manifest first names them.
    std::vector<PoseFile> files(names.size());
    for (std::size_t e = 0; e < manifest.entries.size(); ++e) {
        PoseFile& file = files[fileOf[e]];
        if (file.firstLine == 0) {
            file.path = folder / names[fileOf[e]];
            file.firstLine = manifest.entries[e].line;
        }
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        PoseFile& file = files[f];
        struct stat status;
        if (::lstat(file.path.c_str(), &status) != 0) {
            report.error(file.path, "missing: named on " + lineText(file.firstLine) + " of " + manifestPath.string());
            continue;
        }
        const std::optional<xfile::Mesh> mesh = checkSetFile(file.path, f == 0, report);
        if (!mesh)
            continue;
        file.vertices = mesh->vertexCount;
        file.positions = positionsOfMesh(*mesh);
    }

    const PoseFile& first = files.front();
    for (std::size_t f = 1; first.vertices && f < files.size(); ++f) {
        if (files[f].vertices && *files[f].vertices != *first.vertices)
            report.error(files[f].path,
                std::to_string(*files[f].vertices) + " vertices, but " + first.path.string() + " has " +
                    std::to_string(*first.vertices) + "; every key frame needs the same count");
    }
    for (std::size_t e = 1; e < manifest.entries.size(); ++e) {
        const PoseFile& from = files[fileOf[e - 1]];
        const PoseFile& to = files[fileOf[e]];
        if (&from == &to || !from.vertices || !to.vertices || *from.vertices != *to.vertices)
            continue;
        const KeyFrameStep step = largestStep(from.positions, to.positions);
        if (!step.plausible())
            report.error(to.path,
                "vertex " + std::to_string(step.vertex) + " moves " + stepNumber(step.step) + " from " +
                    from.path.string() + " (" + lineText(manifest.entries[e - 1].line) + " to " +
                    lineText(manifest.entries[e].line) + " of " + manifestPath.string() + "), " +
                    stepNumber(step.percentOfSize()) + "% of the model's size: the vertex order differs");
    }

    if (report.errors() > 0)
        return notFit();
    report.verdict("key-frame set: fit to play: " + std::to_string(manifest.entries.size()) + " entries, " +
        std::to_string(files.size()) + " files, " + std::to_string(*first.vertices) + " vertices each, a " +
        std::to_string(manifest.cycleMs()) + " ms cycle");
    return kFitToPlay;
}

}  // namespace keyframes

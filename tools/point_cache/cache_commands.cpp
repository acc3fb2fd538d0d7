#include "point_cache/cache_commands.h"

#include "check/keyframe_check.h"
#include "generator/set_output.h"
#include "generator/timed_set.h"
#include "point_cache/cache_set.h"
#include "point_cache/reconstruction_error.h"
#include <gltf/message_text.h>
#include <keyset/files.h>
#include <keyset/manifest.h>
#include <xfile/file_bytes.h>
#include <xfile/xfile.h>

#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace keyframes {
namespace {

// A manifest of 10,001 entries of long names is well below this.
constexpr std::uint64_t kMaxManifestBytes = std::uint64_t {4} << 20;

// Per vertex of every cache frame: its place in the cache and each mode's blend.
constexpr std::uint64_t kErrorVertexBytes = 12 * 4;

std::vector<Position> positionsOf(const xfile::Mesh& mesh)
{
    std::vector<Position> positions(mesh.vertexCount);
    const std::size_t stride = mesh.layout.stride();
    for (std::size_t v = 0; v < positions.size(); ++v)
        std::memcpy(positions[v].data(), mesh.vertices.data() + v * stride, sizeof(Position));
    return positions;
}

std::string readPose(const std::filesystem::path& file, std::size_t vertices, std::vector<Position>& out)
{
    const xfile::ReadResult read = xfile::readFile(file);
    if (!read.ok())
        return read.error;
    if (read.mesh.vertexCount != vertices)
        return file.string() + ": has " + std::to_string(read.mesh.vertexCount) + " vertices, the cache's mesh " +
            std::to_string(vertices) + ": not a set made from this cache";
    out = positionsOf(read.mesh);
    return {};
}

// A set with its own times: its manifest's poses, each read once.
std::string readTimedSet(const std::filesystem::path& folder, std::size_t vertices,
    std::vector<std::vector<Position>>& poses, PlaySchedule& schedule)
{
    const std::filesystem::path manifestFile = folder / keyset::kManifestName;
    std::vector<std::byte> bytes;
    if (std::string problem = xfile::readRegularFile(manifestFile, kMaxManifestBytes, bytes); !problem.empty())
        return manifestFile.string() + ": " + problem;
    const keyset::ManifestReading reading =
        keyset::parseManifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!reading.ok())
        return reading.error.describe(manifestFile.string());
    for (const std::string& file : reading.manifest.distinctFiles()) {
        poses.emplace_back();
        if (std::string problem = readPose(folder / file, vertices, poses.back()); !problem.empty())
            return problem;
    }
    const std::vector<std::size_t> indices = reading.manifest.fileIndices();
    for (std::size_t e = 0; e < indices.size(); ++e) {
        schedule.timeMs.push_back(reading.manifest.entries[e].timeMs);
        schedule.pose.push_back(indices[e]);
    }
    return {};
}

// The viewer's 13 files, whole or not at all; the files of an old set of either kind go.
std::string writeViewerSet(const CacheSource& source, const std::vector<PlannedPose>& plan,
    const std::filesystem::path& outdir, const OutputOptions& options)
{
    SetOutput set(outdir, options);
    set.replaceOldSetFiles(isKeyFrameSetFile);
    std::string problem = set.begin();
    for (std::size_t k = 0; problem.empty() && k < plan.size(); ++k) {
        const xfile::SourceMesh pose = cachePose(source, plannedPoints(source, plan[k]));
        const std::vector<std::byte> bytes = xfile::writeMemory(pose, xfile::Format::Text);
        const std::string name = keyset::fileName(static_cast<int>(k));
        problem = bytes.empty() ? (outdir / name).string() + ": cannot be written: " + xfile::validate(pose)
                                : set.add(name, bytes);
    }
    if (problem.empty())
        problem = set.commit();
    if (!problem.empty())
        set.abandon();
    return problem;
}

// A set with its own times: each pose at its time, the last one the cycle's end.
std::string writeTimedSet(const CacheSource& source, const std::vector<PlannedPose>& plan,
    const std::filesystem::path& outdir, const OutputOptions& options)
{
    TimedSetWriter set(outdir, options);
    std::string problem = set.begin();
    for (std::size_t k = 0; problem.empty() && k < plan.size(); ++k)
        problem = set.addPose(plan[k].timeMs, cachePose(source, plannedPoints(source, plan[k])));
    if (problem.empty())
        problem = set.commit();
    if (!problem.empty())
        set.abandon();
    return problem;
}

std::string fraction(double value)
{
    std::ostringstream text;
    text << std::scientific << std::setprecision(3) << value;
    return text.str();
}

}  // namespace

std::string readPlayedSet(const std::filesystem::path& folder, std::size_t vertices,
    std::vector<std::vector<Position>>& poses, PlaySchedule& schedule)
{
    poses.clear();
    schedule = {};
    std::error_code error;
    if (std::filesystem::exists(folder / keyset::kManifestName, error))
        return readTimedSet(folder, vertices, poses, schedule);
    for (const std::filesystem::path& file : viewerFilesIn(folder)) {
        poses.emplace_back();
        if (std::string problem = readPose(file, vertices, poses.back()); !problem.empty())
            return problem;
    }
    schedule = viewerSchedule();
    return {};
}

std::string fromCacheHelp()
{
    return "--from-cache [--poses all|N] [--fps RATE]:\n"
           "      Writes a key-frame set from a point cache (PC2 or MDD) of the mesh in\n"
           "      BASE.obj: the cache's points are the OBJ's v lines, in order. The cache may be\n"
           "      in the mesh's frame or turned between Z up and Y up; its first frame must be\n"
           "      the mesh. By default the 13 key-frame files, the cache at the key-frame shares\n"
           "      of its span (between two frames, their linear blend); --poses all writes every\n"
           "      frame at its own time, --poses N N poses evenly spread over the span, each as\n"
           "      a set with its own times (keyframes.txt), the last pose ending the cycle. PC2\n"
           "      counts time in frames, played at RATE per second (default 24). The poses are\n"
           "      in the viewer's frame, fitted as --from-gltf fits its poses (by the box of every\n"
           "      frame of the cache), with smooth normals from the mesh's faces.\n"
           "      Refused, with exit status 1 and nothing written: another point count, a cache\n"
           "      whose first frame matches the mesh in no frame, a file whose sizes or numbers\n"
           "      are wrong, poses closer than 1 ms.\n";
}

int fromCacheCommand(const std::filesystem::path& cache, const std::filesystem::path& obj,
    const std::filesystem::path& outdir, const CachePoseChoice& choice, std::ostream& out, std::ostream& err,
    const OutputOptions& output)
{
    CacheSource source;
    if (std::string problem = loadCacheSource(cache, obj, "keyframe-gen", source); !problem.empty()) {
        err << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    const std::string cacheName = gltf::escapedText(cache.string());
    std::vector<PlannedPose> plan;
    if (std::string problem = planPoses(source.cache, choice, plan); !problem.empty()) {
        err << "keyframe-gen: " << cacheName << ": " << problem << "\n";
        return 1;
    }
    const auto pointsOf = [&](std::size_t k) { return plannedPoints(source, plan[k]); };
    try {
        // The check's pass over the poses, then the build's.
        chargeCachePoses(source, 2 * plan.size());
        checkCacheSteps(source, plan.size(), pointsOf);
    } catch (const gltf::ImportError& error) {
        err << "keyframe-gen: " << cacheName << ": " << error.what() << "\n";
        return 1;
    }
    OutputOptions writing = output;
    if (!writing.waiting)
        writing.waiting = [&err](const std::string& message) { err << "keyframe-gen: " << message << std::endl; };
    const std::string problem = !choice.poses.timed() ? writeViewerSet(source, plan, outdir, writing)
                                                      : writeTimedSet(source, plan, outdir, writing);
    if (!problem.empty()) {
        err << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    out << cacheSummary(source, cacheName, gltf::escapedText(obj.string())) << "\n";
    out << "wrote " << plan.size() << " poses";
    if (choice.poses.timed())
        out << " over " << plan.back().timeMs << " ms and " << keyset::kManifestName;
    out << " into " << outdir.string() << "\n";
    return 0;
}

SetError measureAgainstCache(const MorvaneLibrary& morvane, const CacheSource& source,
    const std::vector<std::vector<Position>>& poses, const PlaySchedule& schedule)
{
    const PointCache& frames = source.cache;
    const double first = frames.times.front(), span = frames.times.back() - first;
    return reconstructionError(
        morvane, poses, schedule, frames.frames(),
        [&](std::size_t f) {
            CacheMoment moment;
            moment.momentMs = span > 0 ? (frames.times[f] - first) / span * schedule.timeMs.back() : 0.0;
            moment.vertices = fittedVertices(source, framePoints(source, f));
            return moment;
        },
        source.fittedSize);
}

int againstCommand(const std::filesystem::path& cache, const std::filesystem::path& obj,
    const std::filesystem::path& folder, std::ostream& out, std::ostream& err)
{
    CacheSource source;
    if (std::string problem = loadCacheSource(cache, obj, "keyframe-check", source); !problem.empty()) {
        err << "keyframe-check: " << problem << "\n";
        return kNotFit;
    }
    const std::size_t vertices = source.base.vertexPoints.size();
    try {
        source.budget.spend(source.cache.frames(), vertices * kErrorVertexBytes, "the distances of every frame");
    } catch (const gltf::ImportError& error) {
        err << "keyframe-check: " << gltf::escapedText(cache.string()) << ": " << error.what() << "\n";
        return kNotFit;
    }
    std::vector<std::vector<Position>> poses;
    PlaySchedule schedule;
    if (std::string problem = readPlayedSet(folder, vertices, poses, schedule); !problem.empty()) {
        err << "keyframe-check: " << problem << "\n";
        return kNotFit;
    }
    MorvaneLibrary morvane;
    if (std::string problem = morvane.load(); !problem.empty()) {
        err << "keyframe-check: " << problem << "\n";
        return kNotFit;
    }
    const SetError error = measureAgainstCache(morvane, source, poses, schedule);
    out << cacheSummary(source, gltf::escapedText(cache.string()), gltf::escapedText(obj.string())) << "\n";
    out << folder.string() << ": " << poses.size() << " poses against " << error.frames << " frames of "
        << error.vertices << " vertices; distance as a fraction of the model's size:\n";
    for (std::size_t m = 0; m < kBlendModes.size(); ++m)
        out << "  " << std::left << std::setw(12) << modeName(kBlendModes[m]) << " largest "
            << fraction(error.modes[m].largest) << "  RMS " << fraction(error.modes[m].rms) << "\n";
    return kFitToPlay;
}

}  // namespace keyframes

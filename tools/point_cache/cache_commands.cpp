#include "point_cache/cache_commands.h"

#include "check/keyframe_check.h"
#include "generator/set_output.h"
#include "point_cache/cache_set.h"
#include "point_cache/reconstruction_error.h"
#include <gltf/message_text.h>
#include <keyset/files.h>
#include <xfile/xfile.h>

#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace keyframes {
namespace {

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

// The set's poses, each file's positions in playing order, or why not.
std::string readSetPositions(
    const std::filesystem::path& folder, std::size_t vertices, std::vector<std::vector<Position>>& poses)
{
    for (const std::filesystem::path& file : viewerFilesIn(folder)) {
        const xfile::ReadResult read = xfile::readFile(file);
        if (!read.ok())
            return read.error;
        if (read.mesh.vertexCount != vertices)
            return file.string() + ": has " + std::to_string(read.mesh.vertexCount) + " vertices, the cache's mesh " +
                std::to_string(vertices) + ": not a set made from this cache";
        poses.push_back(positionsOf(read.mesh));
    }
    return {};
}

std::string fraction(double value)
{
    std::ostringstream text;
    text << std::scientific << std::setprecision(3) << value;
    return text.str();
}

}  // namespace

std::string fromCacheHelp()
{
    return "--from-cache:\n"
           "      Writes the 13 key-frame files from a point cache (PC2 or MDD) of the mesh in\n"
           "      BASE.obj: the cache's points are the OBJ's v lines, in order. The cache may be\n"
           "      in the mesh's frame or turned between Z up and Y up; its first frame must be\n"
           "      the mesh. The poses are the cache at the key-frame shares of its span (between\n"
           "      two frames, their linear blend), in the viewer's frame and fitted as --from-gltf\n"
           "      fits its poses (the fit of every frame of the cache), with smooth normals.\n"
           "      Refused, with exit status 1 and nothing written: another point count, a cache\n"
           "      whose first frame matches the mesh in no frame, a file whose sizes or numbers\n"
           "      are wrong.\n";
}

int fromCacheCommand(const std::filesystem::path& cache, const std::filesystem::path& obj,
    const std::filesystem::path& outdir, std::ostream& out, std::ostream& err, const OutputOptions& output)
{
    CacheSource source;
    if (std::string problem = loadCacheSource(cache, obj, "keyframe-gen", source); !problem.empty()) {
        err << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    const std::vector<double> times = defaultPoseTimes(source.cache);
    try {
        chargeCachePoses(source, times.size());
    } catch (const gltf::ImportError& error) {
        err << "keyframe-gen: " << gltf::escapedText(cache.string()) << ": " << error.what() << "\n";
        return 1;
    }
    OutputOptions writing = output;
    if (!writing.waiting)
        writing.waiting = [&err](const std::string& message) { err << "keyframe-gen: " << message << std::endl; };
    SetOutput set(outdir, writing);
    std::string problem = set.begin();
    for (std::size_t k = 0; problem.empty() && k < times.size(); ++k) {
        const xfile::SourceMesh pose = cachePose(source, pointsAt(source, times[k]));
        const std::vector<std::byte> bytes = xfile::writeMemory(pose, xfile::Format::Text);
        const std::string name = keyset::fileName(static_cast<int>(k));
        problem = bytes.empty() ? (outdir / name).string() + ": cannot be written: " + xfile::validate(pose)
                                : set.add(name, bytes);
    }
    if (problem.empty())
        problem = set.commit();
    if (!problem.empty()) {
        set.abandon();
        err << "keyframe-gen: " << problem << "\n";
        return 1;
    }
    out << cacheSummary(source, gltf::escapedText(cache.string()), gltf::escapedText(obj.string())) << "\n";
    out << "wrote " << times.size() << " files into " << outdir.string() << "\n";
    return 0;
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
    if (std::string problem = readSetPositions(folder, vertices, poses); !problem.empty()) {
        err << "keyframe-check: " << problem << "\n";
        return kNotFit;
    }
    const PlaySchedule schedule = viewerSchedule();
    const PointCache& frames = source.cache;
    const double first = frames.times.front(), span = frames.times.back() - first;
    const SetError error = reconstructionError(
        poses, schedule, frames.frames(),
        [&](std::size_t f) {
            CacheMoment moment;
            moment.momentMs = span > 0 ? (frames.times[f] - first) / span * schedule.timeMs.back() : 0.0;
            moment.vertices = fittedVertices(source, framePoints(source, f));
            return moment;
        },
        source.fittedSize);
    out << cacheSummary(source, gltf::escapedText(cache.string()), gltf::escapedText(obj.string())) << "\n";
    out << folder.string() << ": " << poses.size() << " poses against " << error.frames << " frames of "
        << error.vertices << " vertices; distance as a fraction of the model's size:\n";
    for (std::size_t m = 0; m < kBlendModes.size(); ++m)
        out << "  " << std::left << std::setw(12) << modeName(kBlendModes[m]) << " largest "
            << fraction(error.modes[m].largest) << "  RMS " << fraction(error.modes[m].rms) << "\n";
    return kFitToPlay;
}

}  // namespace keyframes

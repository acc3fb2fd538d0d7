#include "point_cache/cache_set.h"

#include <gltf/keyframe_times.h>
#include <gltf/message_text.h>
#include <keyset/files.h>
#include <keyset/normal_length.h>
#include <keyset/smooth_normals.h>

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace keyframes {
namespace {

// Held and worked through per point of a frame as it is fitted or posed (its
// double position and its float one), per vertex of a pose (position and
// normal), per triangle (the output's and the normals' pass).
constexpr std::uint64_t kPointBytes = 36;
constexpr std::uint64_t kVertexBytes = 24;
constexpr std::uint64_t kTriangleBytes = 24;

std::string number(double value)
{
    std::ostringstream text;
    text << std::setprecision(4) << value;
    return text.str();
}

gltf::Vec3d inViewer(const CacheSource& source, std::span<const float> frame, std::size_t point)
{
    return gltf::gltfToViewer(inMeshFrame(source.frame, frame[3 * point], frame[3 * point + 1], frame[3 * point + 2]));
}

// The box of every frame of the cache, over the points that a vertex follows.
void fitEveryFrame(CacheSource& source, const std::string& cacheName)
{
    std::vector<bool> used(source.cache.points, false);
    for (const std::uint32_t point : source.base.vertexPoints)
        used[point] = true;
    source.budget.spend(source.cache.frames(), source.cache.points * kPointBytes, "the fit of every frame");
    gltf::FitBox box;
    for (std::size_t f = 0; f < source.cache.frames(); ++f) {
        const std::span<const float> frame = source.cache.frame(f);
        for (std::size_t p = 0; p < source.cache.points; ++p)
            if (used[p])
                box.add(inViewer(source, frame, p));
    }
    if (!gltf::fitIntoGullBox(box, source.fit))
        gltf::fail(cacheName + ": has no extent: every point is at one place in every frame");
    source.fittedSize = box.diagonal() * source.fit.scale;
}

}  // namespace

std::string prepareCacheSource(CacheSource& source, const std::string& cacheName, const std::string& objName)
{
    try {
        if (source.cache.points != source.base.points.size())
            return cacheName + ": has " + std::to_string(source.cache.points) + " points, but " + objName + " has " +
                std::to_string(source.base.points.size()) +
                ": a cache must move the mesh's own vertices, in their order";
        const FrameMatch match = matchFrame(source.base.points, source.cache);
        if (!match.frame)
            return cacheName + ": its first frame is not " + objName + "'s mesh in its own frame, nor turned " +
                "between Z up and Y up (the nearest lies " +
                number(*std::min_element(match.distance.begin(), match.distance.end()) / std::max(match.size, 1e-300) *
                    100) +
                "% of the mesh's size away): export the mesh at the cache's first frame";
        source.frame = *match.frame;
        fitEveryFrame(source, cacheName);
        return {};
    } catch (const gltf::ImportError& error) {
        return error.what();
    }
}

std::string loadCacheSource(const std::filesystem::path& cacheFile, const std::filesystem::path& objFile,
    const std::string& program, CacheSource& out)
{
    out.budget = gltf::ImportBudget(program);
    const std::string cacheName = gltf::escapedText(cacheFile.string());
    const std::string objName = gltf::escapedText(objFile.string());
    if (std::string problem = readPointCache(cacheFile, out.cache); !problem.empty())
        return problem;
    const std::uint64_t cacheBytes = 12 * out.cache.positions.size() / 3;
    out.budget.addInput(cacheBytes);
    if (std::string problem = readObjBase(objFile, out.budget, out.base); !problem.empty())
        return problem;
    try {
        out.budget.spend(cacheBytes, "the cache's frames");
    } catch (const gltf::ImportError& error) {
        return cacheName + ": " + error.what();
    }
    return prepareCacheSource(out, cacheName, objName);
}

std::vector<double> defaultPoseTimes(const PointCache& cache)
{
    std::vector<double> times(keyset::kFileCount);
    const double first = cache.times.front(), span = cache.times.back() - first;
    for (int k = 0; k < keyset::kFileCount; ++k)
        times[static_cast<std::size_t>(k)] = first + gltf::keyFrameShare(k) * span;
    return times;
}

std::vector<gltf::Vec3d> pointsAt(const CacheSource& source, double time)
{
    const PointCache& cache = source.cache;
    // The last frame not after `time`, and its blend towards the next.
    const auto after = std::upper_bound(cache.times.begin(), cache.times.end(), time);
    const std::size_t from =
        after == cache.times.begin() ? 0 : static_cast<std::size_t>(after - cache.times.begin()) - 1;
    const std::size_t to = std::min(from + 1, cache.frames() - 1);
    const double span = cache.times[to] - cache.times[from];
    const double share = span > 0 ? std::clamp((time - cache.times[from]) / span, 0.0, 1.0) : 0.0;
    const std::span<const float> a = cache.frame(from), b = cache.frame(to);
    std::vector<gltf::Vec3d> points(cache.points);
    for (std::size_t p = 0; p < cache.points; ++p) {
        const auto pa = inMeshFrame(source.frame, a[3 * p], a[3 * p + 1], a[3 * p + 2]);
        const auto pb = inMeshFrame(source.frame, b[3 * p], b[3 * p + 1], b[3 * p + 2]);
        for (std::size_t k = 0; k < 3; ++k)
            points[p][k] = pa[k] + (pb[k] - pa[k]) * share;
    }
    return points;
}

std::vector<gltf::Vec3d> framePoints(const CacheSource& source, std::size_t f)
{
    const std::span<const float> frame = source.cache.frame(f);
    std::vector<gltf::Vec3d> points(source.cache.points);
    for (std::size_t p = 0; p < points.size(); ++p)
        points[p] = inMeshFrame(source.frame, frame[3 * p], frame[3 * p + 1], frame[3 * p + 2]);
    return points;
}

std::vector<Position> fittedVertices(const CacheSource& source, const std::vector<gltf::Vec3d>& points)
{
    std::vector<Position> vertices(source.base.vertexPoints.size());
    for (std::size_t v = 0; v < vertices.size(); ++v)
        vertices[v] = gltf::fittedPoint(source.fit, gltf::gltfToViewer(points[source.base.vertexPoints[v]]));
    return vertices;
}

xfile::SourceMesh cachePose(const CacheSource& source, const std::vector<gltf::Vec3d>& points)
{
    // The change into the viewer's frame is a reflection: each triangle's
    // index order turns, so that the front faces stay in front.
    std::vector<std::array<float, 3>> fittedPoints(points.size());
    for (std::size_t p = 0; p < points.size(); ++p)
        fittedPoints[p] = gltf::fittedPoint(source.fit, gltf::gltfToViewer(points[p]));
    std::vector<std::array<std::uint32_t, 3>> pointFaces = source.base.pointFaces;
    for (auto& face : pointFaces)
        std::swap(face[1], face[2]);
    const auto normals = smoothNormals(fittedPoints, pointFaces);

    xfile::SourceMesh mesh;
    const std::vector<std::uint32_t>& vertexPoints = source.base.vertexPoints;
    mesh.positions.resize(vertexPoints.size());
    mesh.normals.resize(vertexPoints.size());
    for (std::size_t v = 0; v < vertexPoints.size(); ++v) {
        mesh.positions[v] = fittedPoints[vertexPoints[v]];
        for (std::size_t k = 0; k < 3; ++k)
            mesh.normals[v][k] = normals[vertexPoints[v]][k] * keyset::kNormalLength;
    }
    mesh.triangles = source.base.triangles;
    for (auto& triangle : mesh.triangles)
        std::swap(triangle[1], triangle[2]);
    xfile::Material plain;
    plain.diffuse = {1, 1, 1, 1};
    mesh.materials = {plain};
    mesh.triangleMaterials.assign(mesh.triangles.size(), 0);
    return mesh;
}

void chargeCachePoses(CacheSource& source, std::size_t count)
{
    const std::string what =
        "the " + std::to_string(count) + " poses of " + std::to_string(source.base.vertexPoints.size()) + " vertices";
    for (std::size_t pose = 0; pose < count; ++pose) {
        source.budget.spend(source.cache.points, kPointBytes, what);
        source.budget.spend(source.base.vertexPoints.size(), kVertexBytes, what);
        source.budget.spend(source.base.triangles.size(), kTriangleBytes, what);
    }
}

void checkCacheSteps(
    const CacheSource& source, std::size_t poses, const std::function<std::vector<gltf::Vec3d>(std::size_t)>& pointsOf)
{
    std::vector<Position> previous;
    for (std::size_t k = 0; k < poses; ++k) {
        std::vector<Position> current = fittedVertices(source, pointsOf(k));
        if (k > 0) {
            const KeyFrameStep step = largestStep(previous, current);
            if (!step.plausible())
                gltf::fail("from pose " + std::to_string(k - 1) + " to pose " + std::to_string(k) + ", vertex " +
                    std::to_string(step.vertex) + " moves " + number(step.percentOfSize()) +
                    "% of the model's size, which keyframe-check takes for files whose vertex order differs");
        }
        previous = std::move(current);
    }
}

std::string cacheSummary(const CacheSource& source, const std::string& cacheName, const std::string& objName)
{
    const PointCache& cache = source.cache;
    return cacheName + ": " + formatName(cache.format) + ", " + std::to_string(cache.frames()) + " frames of " +
        std::to_string(cache.points) + " points, " + frameText(source.frame) + "; " + objName + ": " +
        std::to_string(source.base.vertexPoints.size()) + " vertices, " + std::to_string(source.base.triangles.size()) +
        " triangles; scaled by " + number(source.fit.scale);
}

}  // namespace keyframes

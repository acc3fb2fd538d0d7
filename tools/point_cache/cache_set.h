// A point cache on its base mesh as the viewer's key frames. Each pose is the
// cache at a moment (between two frames, their linear blend), turned into the
// mesh's frame (cache_frame.h) and, as the glTF import places its poses, into
// the viewer's (the OBJ's frame is glTF's: right-handed, Y up), then fitted
// into our gull's box (<gltf/viewer_fit.h>). The fit is that of every frame of
// the cache, so that sets made from one cache with other poses share it, and
// keyframe-check --against measures any of them against the cache. Normals
// are each pose's smooth normals over the mesh's faces, our gull's length.
#pragma once

#include "point_cache/cache_frame.h"
#include "point_cache/obj_base.h"
#include "point_cache/point_cache.h"
#include <gltf/import_budget.h>
#include <gltf/viewer_fit.h>
#include <keyset/key_frame_steps.h>
#include <xfile/xfile.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace keyframes {

struct CacheSource {
    PointCache cache;
    ObjBase base;
    CacheFrame frame = CacheFrame::Same;
    gltf::PoseFit fit;
    double fittedSize = 0;  // the diagonal of every frame's fitted box: the model's size
    gltf::ImportBudget budget;
};

// Reads the cache and its base, refusing a cache whose point count is not
// the mesh's or whose first frame matches the mesh in none of the three
// frames, and fits every frame. Every step is charged to out.budget first
// (its input: both files). Empty string on success, else a message that names
// the file.
std::string loadCacheSource(const std::filesystem::path& cacheFile, const std::filesystem::path& objFile,
    const std::string& program, CacheSource& out);

// The same from a parsed cache and base (tests): the checks and the fit.
std::string prepareCacheSource(CacheSource& source, const std::string& cacheName, const std::string& objName);

// The moments of the default 13 poses: the viewer's key-frame shares of the
// cache's span, from its first frame's time to its last's.
std::vector<double> defaultPoseTimes(const PointCache& cache);

// Every point at `time` (the cache's times): frame f's at its own time, the
// linear blend of the two frames around any other, the first or the last
// frame outside the span. In the mesh's frame.
std::vector<gltf::Vec3d> pointsAt(const CacheSource& source, double time);

// Every point of frame f, in the mesh's frame.
std::vector<gltf::Vec3d> framePoints(const CacheSource& source, std::size_t f);

// Each output vertex where the set's files hold it: in the viewer's frame, fitted.
std::vector<Position> fittedVertices(const CacheSource& source, const std::vector<gltf::Vec3d>& points);

// The whole pose of `points` (pointsAt), as a key-frame file holds it.
xfile::SourceMesh cachePose(const CacheSource& source, const std::vector<gltf::Vec3d>& points);

// Charges `count` poses (their points, vertices, normals, triangles) to the budget: throws gltf::ImportError.
void chargeCachePoses(CacheSource& source, std::size_t count);

// Throws gltf::ImportError when a vertex of `poses[k]` jumps from `poses[k - 1]`
// as far as keyframe-check takes for files whose vertex order differs
// (keyset/key_frame_steps.h). `pointsOf(k)` gives pose k's points.
void checkCacheSteps(
    const CacheSource& source, std::size_t poses, const std::function<std::vector<gltf::Vec3d>(std::size_t)>& pointsOf);

// The summary of what was read: "CACHE: PC2, 25 frames of 12 points, Z up
// turned to Y up; BASE: 22 vertices, 20 triangles; scaled by 1.5".
std::string cacheSummary(const CacheSource& source, const std::string& cacheName, const std::string& objName);

}  // namespace keyframes

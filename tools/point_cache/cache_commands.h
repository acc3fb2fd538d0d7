// keyframe-gen --from-cache and keyframe-check --against: a point cache on
// its OBJ base mesh as a key-frame set, and how far a set made from a cache
// lies from it in each blend mode.
#pragma once

#include "generator/output_options.h"
#include "point_cache/cache_poses.h"
#include "point_cache/cache_set.h"
#include "point_cache/reconstruction_error.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace keyframes {

// The lines of keyframe-gen's --help that tell --from-cache (keyframe-check's tell --against).
std::string fromCacheHelp();

// Writes the poses that `poses` chooses (cache_poses.h) into `outdir`: the
// viewer's 13 files, or a set with its own times (generator/timed_set.h),
// whole or not at all, after every check has passed: a refusal writes nothing. 0 on success, 1 when a file is refused
// or writing fails; the summary and "wrote ..." go to `out`, errors to `err`.
int fromCacheCommand(const std::filesystem::path& cache, const std::filesystem::path& obj,
    const std::filesystem::path& outdir, const CachePoseChoice& poses, std::ostream& out, std::ostream& err,
    const OutputOptions& output = {});

// Reads the set in `folder` (the viewer's 13 files, or the poses that its
// keyframes.txt names, at their times) and reports each mode's largest and RMS distance
// from every frame of the cache, as a fraction of the model's size. 0 on
// success, 1 when a file is refused or the set is not one of this cache's
// mesh (another vertex count).
int againstCommand(const std::filesystem::path& cache, const std::filesystem::path& obj,
    const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

// Each mode's distances of the set (`poses` under `schedule`) from every
// frame of the cache, each frame at its share of the cache's span of the cycle.
SetError measureAgainstCache(const MorvaneLibrary& morvane, const CacheSource& source,
    const std::vector<std::vector<Position>>& poses, const PlaySchedule& schedule);

// The set in `folder` as the viewer plays it: each distinct pose's positions
// and the schedule of them. Empty string on success, else what is wrong,
// naming the file.
std::string readPlayedSet(const std::filesystem::path& folder, std::size_t vertices,
    std::vector<std::vector<Position>>& poses, PlaySchedule& schedule);

}  // namespace keyframes

// keyframe-gen --from-cache and keyframe-check --against: a point cache on
// its OBJ base mesh as a key-frame set, and how far a set made from a cache
// lies from it in each blend mode.
#pragma once

#include "generator/output_options.h"

#include <filesystem>
#include <iosfwd>
#include <string>

namespace keyframes {

// The lines of keyframe-gen's --help that tell --from-cache (keyframe-check's tell --against).
std::string fromCacheHelp();

// Writes the 13 poses of the cache into `outdir`, whole or not at all
// (generator/set_output.h), after every check has passed: a refusal writes
// nothing. 0 on success, 1 when a file is refused or writing fails; the
// summary and "wrote ..." go to `out`, errors to `err`.
int fromCacheCommand(const std::filesystem::path& cache, const std::filesystem::path& obj,
    const std::filesystem::path& outdir, std::ostream& out, std::ostream& err, const OutputOptions& output = {});

// Reads the set in `folder` and reports each mode's largest and RMS distance
// from every frame of the cache, as a fraction of the model's size. 0 on
// success, 1 when a file is refused or the set is not one of this cache's
// mesh (another vertex count).
int againstCommand(const std::filesystem::path& cache, const std::filesystem::path& obj,
    const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

}  // namespace keyframes

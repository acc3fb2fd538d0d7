// keyframe-check on a set whose poses have their own times: a folder with the
// manifest keyframes.txt (keyset/manifest.h). The manifest must read (a
// refusal names its line), every file it names must be there and pass the
// checks of any key-frame file (checkSetFile), each once however often it is
// named, with the vertex count of the first; and from each entry to the next
// no vertex may move so far that the two files would order their vertices
// differently. The jump from the end of the cycle back to entry 0 is not a
// step: a set that does not loop jumps there in any player.
#pragma once

#include "check/report.h"

#include <filesystem>

namespace keyframes {

// Whether `folder` holds a manifest (an entry named keyframes.txt of any kind:
// one that is not a regular file is a finding of the check, not a 13-file set).
bool hasManifest(const std::filesystem::path& folder);

// Checks the set: a line per file and one for the manifest, a finding per
// fault, then the verdict; kFitToPlay or kNotFit.
int checkTimedSet(const std::filesystem::path& folder, Report& report);

}  // namespace keyframes

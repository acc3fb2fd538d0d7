// Writes the viewer's key-frame set: the 13 gull poses as text .x files and
// the texture that their plumage material names.
#pragma once

#include "generator/set_output.h"

#include <filesystem>
#include <string>

namespace keyframes {

// Writes "Vostrane_lores_00.x" ... "Vostrane_lores_12.x" and the texture into
// `folder`, made if needed, as one whole set (set_output.h): each file goes
// into the staging folder as soon as it is made, and the set replaces the
// folder's old one at once, or nothing changes. Returns an empty string on
// success, else what failed.
std::string writeKeyFrameSet(const std::filesystem::path& folder, const OutputOptions& options = {});

}  // namespace keyframes

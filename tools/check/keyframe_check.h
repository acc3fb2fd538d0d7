// keyframe-check: tells whether a set of .x files is fit to be the viewer's
// key frames. The viewer itself checks nothing: it copies 24 bytes per vertex
// whatever the file holds and pairs vertices by index across all files.
#pragma once

#include "check/report.h"
#include <keyset/key_frame_steps.h>
#include <xfile/xfile.h>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace keyframes {

// Exit statuses of keyframe-check.
inline constexpr int kFitToPlay = 0;
inline constexpr int kNotFit = 1;
inline constexpr int kUsageError = 2;

// A vertex that moves by more than kLargestPlausibleStep of the model's size
// between consecutive key frames is taken as a sign that the two files order
// their vertices differently (key_frame_steps.h).

// The viewer's key-frame files inside `folder`, in playing order.
std::vector<std::filesystem::path> viewerFilesIn(const std::filesystem::path& folder);

// Checks the files as one cyclic key-frame set (the last is followed by the
// first): a line per file, a finding per fault, then the verdict; returns
// kFitToPlay or kNotFit.
int checkKeyFrameSet(const std::vector<std::filesystem::path>& files, Report& report);

// The same check without its lines: true when the viewer can play the files,
// else false with the findings in `problems` (the glTF export's SetCheck).
bool fitToPlay(const std::vector<std::filesystem::path>& files, std::string& problems);

// The checks of one file of a set, its line and its findings: it loads, has
// the viewer's layout and vertices, and its textures are where the viewer
// looks; the first file of a set also needs materials. The mesh, or nothing
// when it does not load.
std::optional<xfile::Mesh> checkSetFile(const std::filesystem::path& path, bool first, Report& report);
// Its positions, whatever else each vertex holds; and a step's size as the findings write it.
std::vector<Position> positionsOfMesh(const xfile::Mesh& mesh);
std::string stepNumber(double value);

// Loads each file and describes it; returns kNotFit when any file has an error
// (it does not load, or a texture would not be found).
int describeFiles(const std::vector<std::filesystem::path>& files, Report& report);

// The command line (arguments without the program name): `[--quiet] FILE|FOLDER...`
// checks a set, `--info FILE...` describes files, `--help`, `--version`.
int runKeyframeCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace keyframes

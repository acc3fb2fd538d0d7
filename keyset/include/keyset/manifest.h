// A key-frame set whose poses have their own times: the manifest `keyframes.txt`
// in the set's folder, beside its .x files.
//
//   velorin-keyframes 1
//   # comment lines and blank lines are ignored; LF or CRLF
//   0 pose_00000.x
//   40 pose_00001.x
//   ...
//   2000 pose_00050.x
//
// One line per schedule entry, `TIME_MS FILE`: a whole number of milliseconds
// (decimal digits, no sign), spaces or tabs, and a plain file name of the folder
// (no '/', '\\' or ':', no "..", no control character, ending in ".x"). Entry 0
// is at 0, the times strictly increase, and the last entry's time is the cycle's
// length, the moment the cycle starts over: a looping set names its first pose
// again there, one that does not loop its own last pose. 2 to 10,001 entries; a
// file may be named by several entries (the viewer reads it once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keyset {

inline constexpr const char* kManifestName = "keyframes.txt";
inline constexpr const char* kManifestFirstLine = "velorin-keyframes 1";
inline constexpr std::size_t kManifestMinEntries = 2;
inline constexpr std::size_t kManifestMaxEntries = 10001;

struct ManifestEntry {
    int32_t timeMs = 0;
    std::string file;
    int line = 0;  // where the entry stands in the text it was read from (1-based); 0 for one made in memory
    bool operator==(const ManifestEntry& other) const { return timeMs == other.timeMs && file == other.file; }
};

struct Manifest {
    std::vector<ManifestEntry> entries;
    // The cycle's length: the last entry's time (0 for no entries).
    int32_t cycleMs() const { return entries.empty() ? 0 : entries.back().timeMs; }
    // The files the entries name, each once, in the order of their first entry.
    std::vector<std::string> distinctFiles() const;
    // For each entry, the index of its file in distinctFiles().
    std::vector<std::size_t> fileIndices() const;
};

// Why a manifest is refused: the line (1-based; 0 when it is about the whole
// text) and what is wrong there.
struct ManifestError {
    int line = 0;
    std::string message;
    // "keyframes.txt line 4: ..." with `manifestPath` in front of the line.
    std::string describe(std::string_view manifestPath) const;
};

struct ManifestReading {
    Manifest manifest;
    ManifestError error;  // empty message when the text is a good manifest
    bool ok() const { return error.message.empty(); }
};

ManifestReading parseManifest(std::string_view text);

// Why `name` is not a plain pose file name of the folder; empty when it is one.
std::string poseFileNameRefusal(std::string_view name);

// Why `manifest` could not be written or played (the same rules as the parser's,
// with entry numbers for lines); empty message when it is good.
ManifestError manifestRefusal(const Manifest& manifest);

// The manifest's text: the first line, then "TIME_MS FILE\n" per entry. Throws
// std::invalid_argument with manifestRefusal's words for a manifest that is not good.
std::string manifestText(const Manifest& manifest);

}  // namespace keyset

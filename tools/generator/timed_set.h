// Writes a key-frame set whose poses have their own times: the poses as text
// .x files "pose_00000.x", "pose_00001.x", ... and the manifest keyframes.txt
// (keyset/manifest.h) that gives each its time, as one whole set
// (set_output.h): each pose goes to disk as soon as it is handed over and is
// dropped, so that one pose's bytes are held at a time; the manifest goes last,
// and the set replaces the folder's old one at once, or nothing changes.
//
//   TimedSetWriter set(folder);
//   set.begin();
//   for each pose: set.addPose(timeMs, mesh);   // 0 first, then strictly later
//   set.addFile("texture.png", bytes);           // any other file of the set
//   set.commit();                                // or commitLooping(cycleMs)
//
// Every call returns an empty string on success, else what failed, naming the
// file; after a failure nothing is written, whatever is called later (the
// destructor abandons what commit() has not put in place).
#pragma once

#include "generator/set_output.h"
#include <keyset/manifest.h>
#include <xfile/xfile.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace keyframes {

// Poses of a set with times: at least 2, at most 10,000.
inline constexpr std::size_t kMinTimedPoses = 2;
inline constexpr std::size_t kMaxTimedPoses = 10000;

// "pose_00000.x" ... "pose_09999.x".
std::string timedPoseFileName(std::size_t pose);

// Whether `name` is one of the files that make a key-frame set of either kind
// (keyframes.txt, Vostrane_lores_00.x ... Vostrane_lores_12.x, pose_NNNNN.x):
// those of an old set go when a new one replaces it (SetOutput::replaceOldSetFiles).
bool isKeyFrameSetFile(const std::string& name);

class TimedSetWriter {
public:
    explicit TimedSetWriter(std::filesystem::path folder, OutputOptions options = {});
    TimedSetWriter(const TimedSetWriter&) = delete;
    TimedSetWriter& operator=(const TimedSetWriter&) = delete;

    std::string begin();
    // The next pose, played at `timeMs` of the cycle: the first at 0, each
    // later one strictly after the one before it.
    std::string addPose(int32_t timeMs, const xfile::SourceMesh& pose);
    // Another file of the set (a texture): a plain name, not one of the poses' or the manifest's.
    std::string addFile(const std::string& name, std::span<const std::byte> bytes);
    // The manifest, with the last pose's time as the end of the cycle (the
    // animation does not loop: N poses, N entries), and the set put in place.
    std::string commit();
    // The same for a looping animation: the cycle ends at `cycleMs`, after the
    // last pose, on the first pose again (N poses, N + 1 entries).
    std::string commitLooping(int32_t cycleMs);
    void abandon();

    std::size_t poseCount() const { return manifest_.entries.size(); }
    std::size_t filesWritten() const { return files_; }  // the poses, the other files and the manifest

private:
    std::string fail(std::string problem);
    std::string finish();

    std::filesystem::path folder_;
    SetOutput output_;
    keyset::Manifest manifest_;
    std::size_t files_ = 0;
    bool failed_ = false;
};

}  // namespace keyframes

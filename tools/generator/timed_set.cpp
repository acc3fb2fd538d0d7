#include "generator/timed_set.h"

#include <keyset/files.h>

#include <cstdio>
#include <stdexcept>

namespace keyframes {

namespace {

// Whether `text` is `prefix`, `digits` decimal digits and `suffix`.
bool isNumbered(const std::string& text, std::string_view prefix, std::size_t digits, std::string_view suffix)
{
    if (text.size() != prefix.size() + digits + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix))
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + digits; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

}  // namespace

std::string timedPoseFileName(std::size_t pose)
{
    if (pose >= kMaxTimedPoses)
        throw std::out_of_range(
            "pose " + std::to_string(pose) + " is outside 0.." + std::to_string(kMaxTimedPoses - 1));
    char name[16];
    std::snprintf(name, sizeof name, "pose_%05zu.x", pose);
    return name;
}

bool isKeyFrameSetFile(const std::string& name)
{
    if (name == keyset::kManifestName || isNumbered(name, "pose_", 5, ".x"))
        return true;
    for (int file = 0; file < keyset::kFileCount; ++file)
        if (name == keyset::fileName(file))
            return true;
    return false;
}

TimedSetWriter::TimedSetWriter(std::filesystem::path folder, OutputOptions options)
    : folder_(folder), output_(std::move(folder), std::move(options))
{
    output_.replaceOldSetFiles(isKeyFrameSetFile);
}

std::string TimedSetWriter::fail(std::string problem)
{
    failed_ = true;
    output_.abandon();
    return problem;
}

std::string TimedSetWriter::begin()
{
    if (failed_)
        return folder_.string() + ": not written: an earlier step failed";
    if (std::string problem = output_.begin(); !problem.empty())
        return fail(problem);
    return {};
}

std::string TimedSetWriter::addPose(int32_t timeMs, const xfile::SourceMesh& pose)
{
    const std::size_t index = manifest_.entries.size();
    if (failed_)
        return folder_.string() + ": not written: an earlier step failed";
    if (index == kMaxTimedPoses)
        return fail(folder_.string() + ": more than " + std::to_string(kMaxTimedPoses) +
            " poses; a set holds at most that many; the set is not written");
    const std::string name = timedPoseFileName(index);
    if (index == 0 && timeMs != 0)
        return fail((folder_ / name).string() + ": the first pose's time is " + std::to_string(timeMs) +
            " ms; it must be 0; the set is not written");
    if (index > 0 && timeMs <= manifest_.entries.back().timeMs)
        return fail((folder_ / name).string() + ": its time, " + std::to_string(timeMs) +
            " ms, is not after the pose before it (" + std::to_string(manifest_.entries.back().timeMs) +
            " ms); the set is not written");
    const std::vector<std::byte> bytes = xfile::writeMemory(pose, xfile::Format::Text);
    if (bytes.empty())
        return fail((folder_ / name).string() + ": cannot be written: " + xfile::validate(pose));
    if (std::string problem = output_.add(name, bytes); !problem.empty())
        return fail(problem);
    manifest_.entries.push_back({timeMs, name});
    ++files_;
    return {};
}

std::string TimedSetWriter::addFile(const std::string& name, std::span<const std::byte> bytes)
{
    if (failed_)
        return folder_.string() + ": not written: an earlier step failed";
    if (isKeyFrameSetFile(name))
        return fail((folder_ / name).string() + ": a name of the set's poses or manifest; the set is not written");
    if (std::string problem = output_.add(name, bytes); !problem.empty())
        return fail(problem);
    ++files_;
    return {};
}

std::string TimedSetWriter::finish()
{
    if (const keyset::ManifestError error = keyset::manifestRefusal(manifest_); !error.message.empty())
        return fail((folder_ / keyset::kManifestName).string() + ": " + error.message + "; the set is not written");
    const std::string text = keyset::manifestText(manifest_);
    const auto* data = reinterpret_cast<const std::byte*>(text.data());
    if (std::string problem = output_.add(keyset::kManifestName, {data, text.size()}); !problem.empty())
        return fail(problem);
    ++files_;
    if (std::string problem = output_.commit(); !problem.empty()) {
        failed_ = true;
        return problem;
    }
    return {};
}

std::string TimedSetWriter::commit()
{
    if (failed_)
        return folder_.string() + ": not written: an earlier step failed";
    if (manifest_.entries.size() < kMinTimedPoses)
        return fail(folder_.string() + ": " + std::to_string(manifest_.entries.size()) +
            " poses; a set needs at least " + std::to_string(kMinTimedPoses) + "; the set is not written");
    return finish();
}

std::string TimedSetWriter::commitLooping(int32_t cycleMs)
{
    if (failed_)
        return folder_.string() + ": not written: an earlier step failed";
    if (manifest_.entries.size() < kMinTimedPoses)
        return fail(folder_.string() + ": " + std::to_string(manifest_.entries.size()) +
            " poses; a set needs at least " + std::to_string(kMinTimedPoses) + "; the set is not written");
    if (cycleMs <= manifest_.entries.back().timeMs)
        return fail(folder_.string() + ": the cycle's end, " + std::to_string(cycleMs) +
            " ms, is not after the last pose (" + std::to_string(manifest_.entries.back().timeMs) +
            " ms); the set is not written");
    manifest_.entries.push_back({cycleMs, manifest_.entries.front().file});
    return finish();
}

void TimedSetWriter::abandon()
{
    output_.abandon();
}

}  // namespace keyframes

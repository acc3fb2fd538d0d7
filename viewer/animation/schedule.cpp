#include "animation/schedule.h"

#include "animation/manifest_schedule.h"
#include "platform/clock.h"
#include "platform/path_separator.h"
#include "platform/program_location.h"

#include <set>
#include <stdexcept>

namespace animation {

namespace {

constexpr int kLastIndex = kKeyFrameCount - 1;

void CheckIndex(int index)
{
    if (index < 0 || index > kLastIndex)
        throw std::out_of_range(
            "key-frame index " + std::to_string(index) + " is outside 0.." + std::to_string(kLastIndex));
}

// Loads one file of the key-frame folder: the one given, else the program's
// folder, which is read afresh for every load.
KeyFrame LoadScheduled(const std::string& fileName, int32_t time, LoadingContext& context,
    platform::ProgramLocation& programLocation, const std::string& keyFrameFolder)
{
    const std::string folder = keyFrameFolder.empty() ? programLocation.ProgramFolder() : keyFrameFolder;
    return GenerateKeyFrame(folder + fileName, folder + platform::kPathSeparator, time, context);
}

}  // namespace

int32_t ScheduleTime(int index, int32_t animLength)
{
    CheckIndex(index);
    return keyset::keyFrameTimeMs(index, animLength);
}

std::string ScheduleFileName(int index)
{
    CheckIndex(index);
    return platform::kPathSeparator + keyset::fileName(keyset::fileOfKeyFrame(index));
}

int FillKeyFrameStore(KeyFrameStore& store, LoadingContext& context, platform::Clock& clock,
    platform::ProgramLocation& programLocation, const std::string& keyFrameFolder)
{
    // Every failed load tells one line: counted here, and each told once.
    int failed = 0;
    std::set<std::string> told;
    LoadingContext counting = context;
    counting.messages = [&failed, &told, &context](const std::string& line) {
        ++failed;
        if (told.insert(line).second)
            Tell(context.messages, line);
    };

    // A folder of a set with times plays its manifest; every other folder the 13 files.
    if (!keyFrameFolder.empty() && HasManifest(keyFrameFolder)) {
        const int loads = FillFromManifest(store, counting, context.messages, clock, keyFrameFolder);
        return loads - failed;
    }

    store.PoseOf.clear();
    store.KeyFrameCount = kKeyFrameCount;
    store.AnimLength = kAnimLength;
    // Before any load: the loading time counts towards the first cycle.
    store.AnimStart = static_cast<int32_t>(clock.GetTickCount());
    store.KeyFrames.assign(static_cast<std::size_t>(store.KeyFrameCount), KeyFrame {});
    for (int index = 0; index < store.KeyFrameCount; ++index)
        store.KeyFrames[static_cast<std::size_t>(index)] = LoadScheduled(
            ScheduleFileName(index), ScheduleTime(index, store.AnimLength), counting, programLocation, keyFrameFolder);
    // A third load of the first file.
    store.RenderFrame = LoadScheduled(ScheduleFileName(0), 0, counting, programLocation, keyFrameFolder);
    // A failed load's time is 0: then the drivers scan every entry, as they always have.
    store.bTimesIncrease = true;
    for (std::size_t i = 1; i < store.KeyFrames.size(); ++i)
        store.bTimesIncrease = store.bTimesIncrease && store.KeyFrames[i].Time > store.KeyFrames[i - 1].Time;
    return store.KeyFrameCount + 1 - failed;
}

}  // namespace animation

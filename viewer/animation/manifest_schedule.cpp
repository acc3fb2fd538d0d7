#include "animation/manifest_schedule.h"

#include "platform/clock.h"
#include "platform/file_to_load.h"
#include "platform/message_text.h"
#include "platform/path_separator.h"
#include <keyset/manifest.h>

#include <filesystem>
#include <limits>
#include <system_error>

namespace animation {

namespace {

std::string ManifestPath(const std::string& keyFrameFolder)
{
    return keyFrameFolder + platform::kPathSeparator + keyset::kManifestName;
}

// The manifest read and parsed; an empty manifest after telling why not.
keyset::Manifest ReadManifest(const std::string& path, const MessageSink& told)
{
    const std::string name = "key-frame manifest " + platform::QuotedName(path);
    std::vector<std::byte> bytes;
    try {
        bytes = platform::ReadFileToLoad(path, "the key-frame manifest", keyset::kManifestMaxBytes);
    } catch (const std::exception& failure) {
        Tell(told, name + " not read: " + failure.what());
        return {};
    }
    keyset::ManifestReading reading =
        keyset::parseManifest({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!reading.ok()) {
        Tell(told, reading.error.describe(name));
        return {};
    }
    if (reading.manifest.entries.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) {
        Tell(told, name + ": more entries than the viewer holds");
        return {};
    }
    return std::move(reading.manifest);
}

}  // namespace

bool HasManifest(const std::string& keyFrameFolder)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(ManifestPath(keyFrameFolder), error));
}

int FillFromManifest(KeyFrameStore& store, LoadingContext& loads, const MessageSink& told, platform::Clock& clock,
    const std::string& keyFrameFolder)
{
    store = KeyFrameStore {};
    const keyset::Manifest manifest = ReadManifest(ManifestPath(keyFrameFolder), told);
    if (manifest.entries.empty())
        return 0;

    const std::size_t count = manifest.entries.size();
    store.KeyFrameCount = static_cast<int16_t>(count);
    store.AnimLength = manifest.cycleMs();
    // Before any load: the loading time counts towards the first cycle.
    store.AnimStart = static_cast<int32_t>(clock.GetTickCount());
    store.KeyFrames.assign(count, KeyFrame {});
    store.PoseOf.assign(count, 0);
    store.bTimesIncrease = true;

    const std::string folder = keyFrameFolder + platform::kPathSeparator;
    const std::vector<std::size_t> fileOf = manifest.fileIndices();
    std::vector<int16_t> holder(manifest.distinctFiles().size(), -1);
    int made = 0;
    for (std::size_t e = 0; e < count; ++e) {
        const keyset::ManifestEntry& entry = manifest.entries[e];
        int16_t& first = holder[fileOf[e]];
        if (first < 0) {
            first = static_cast<int16_t>(e);
            store.KeyFrames[e] = GenerateKeyFrameBeneath(folder, entry.file, entry.timeMs, loads);
            ++made;
        }
        store.PoseOf[e] = first;
        store.KeyFrames[e].Time = entry.timeMs;
    }
    store.RenderFrame = GenerateKeyFrameBeneath(folder, manifest.entries.front().file, 0, loads);
    return made + 1;
}

}  // namespace animation

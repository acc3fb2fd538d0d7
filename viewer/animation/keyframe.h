// One key frame of the viewer and the store that holds the whole animation.
#pragma once

#include "platform/graphics.h"
#include <morvane.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace animation {

struct KeyFrame {
    std::shared_ptr<platform::Mesh> Mesh;
    std::vector<platform::Material> Materials;
    std::vector<std::shared_ptr<platform::Texture>> Textures;
    int32_t MaterialCount = 0;
    std::vector<KeyFrameVertexEx> Vertices;
    int32_t Time = 0;
};

// The members of the viewer's window that make up the key-frame store.
struct KeyFrameStore {
    int16_t KeyFrameCount = 0;
    int32_t AnimLength = 0;
    int32_t AnimStart = 0;
    std::vector<KeyFrame> KeyFrames;
    KeyFrame RenderFrame;
    // For each entry, the entry that holds the pose it plays (the first entry of
    // its file, which alone was loaded); empty: every entry holds its own. The
    // entry's own Time counts, whoever holds its pose.
    std::vector<int16_t> PoseOf;
    // The times strictly increase from entry 0, so that the drivers find the
    // segment by a binary search; else they scan every entry.
    bool bTimesIncrease = false;
};

}  // namespace animation

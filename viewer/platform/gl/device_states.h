// What a GL device keeps of Direct3D's fixed-function states between draws:
// the device's setters write it, the drawing reads it.
#pragma once

#include "platform/renderer_checks.h"
#include "platform/types.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace platform::gl {

class GlTexture;

inline constexpr int kMaxActiveLights = 8;

// Which attributes a vertex array feeds (the position always).
struct VertexStreams {
    bool normal = false;
    bool color = false;
    bool texCoord = false;
};

struct LightSlot {
    Light light {};
    bool enabled = false;
};

struct StageStates {
    int32_t magFilter = kTextureFilterPoint;
    int32_t minFilter = kTextureFilterPoint;
    int32_t mipFilter = kTextureFilterNone;  // Direct3D 8's default: level 0 only, though a chain is loaded
};

// Direct3D's defaults, except the depth test, which the device turns on when it has a depth buffer.
struct DeviceStates {
    int32_t zEnable = 0;
    int32_t zWriteEnable = 1;
    int32_t zFunc = kCompareLessEqual;
    int32_t cullMode = kCullCounterClockwise;
    int32_t lighting = 1;
    int32_t normalizeNormals = 0;
    uint32_t ambient = 0;
    std::array<StageStates, kTextureStages> stages {};
    std::array<std::shared_ptr<GlTexture>, kTextureStages> textures {};
    Matrix4 world {}, view {}, projection {};
    Material material {};
    std::map<int32_t, LightSlot> lights;
};

}  // namespace platform::gl

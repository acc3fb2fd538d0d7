// Key frames that the graphics system holds and blends into a mesh's own vertex
// buffer, where the mesh is drawn from: no blended vertex passes through the
// program's memory. Only the OpenGL renderer offers it, on OpenGL 4.3 with
// double-precision shaders, once its blends have given the CPU library's bits
// (gl/gl_factory.h); the Direct3D 8 build has none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Mesh;

enum class BlendScheme { Linear, Hermite, CatmullRom };

// The library's float-array blends (AnimateFloats...), the reference that the
// GPU's blends are probed against before they are used.
struct FloatBlends {
    std::function<unsigned char(float*, const float*, const float*, std::size_t, float)> linear;
    std::function<unsigned char(float*, const float*, const float*, const float*, const float*, std::size_t, float)>
        hermite, catmullRom;
};

class HeldKeyFrames {
public:
    virtual ~HeldKeyFrames() = default;
    // Holds copies of the key frames' floats, frame i as index i, in place of
    // what was held. Throws Failure.
    virtual void Hold(const std::vector<std::span<const float>>& frames) = 0;
    // Blends `floats` floats of the held frames p0..p3 (linear: p1 and p2 alone)
    // into the mesh's vertex buffer from its first byte, as the library would.
    // Throws Failure, with the mesh's vertices left as they were.
    virtual void BlendInto(
        Mesh& mesh, BlendScheme scheme, const std::array<int32_t, 4>& frames, std::size_t floats, float t) = 0;
};

// Makes the graphics system's HeldKeyFrames, or null with the reason in `why`.
using HeldKeyFramesMaker = std::function<std::unique_ptr<HeldKeyFrames>(const FloatBlends&, std::string& why)>;

}  // namespace platform

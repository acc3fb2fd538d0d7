// A point cache, as DCC tools hand over baked vertex animation beside a base
// mesh: each frame holds every point's position, in the base mesh's vertex
// order.
// - PC2 (3ds Max, Blender's io_export_pc2, Houdini), little-endian: the
//   12 bytes "POINTCACHE2\0", int32 version (1), int32 points, float32 start
//   frame, float32 sample rate (frames from one sample to the next), int32
//   samples, then samples x points x 3 float32.
// - MDD (LightWave, Blender's io_shape_mdd), big-endian: int32 frames, int32
//   points, frames x float32 times (seconds), then frames x points x 3 float32.
// The file comes from a stranger: only a regular file of at most
// kMaxCacheBytes is read (xfile/file_bytes.h), its counts are checked against
// its size before anything is allocated, and every number must be finite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace keyframes {

inline constexpr std::uint64_t kMaxCacheBytes = std::uint64_t {256} << 20;

enum class CacheFormat { Pc2, Mdd };

struct PointCache {
    CacheFormat format = CacheFormat::Pc2;
    std::size_t points = 0;
    // Each frame's time: MDD's own (seconds); PC2's start + i x sample rate, in
    // the file's frames. Never decreasing.
    std::vector<double> times;
    std::vector<float> positions;  // frame f, point p, axis k at (f * points + p) * 3 + k

    std::size_t frames() const { return times.size(); }
    std::span<const float> frame(std::size_t f) const
    {
        return std::span<const float>(positions).subspan(f * points * 3, points * 3);
    }
};

const char* formatName(CacheFormat format);

// The cache in `bytes`, the format told by its first bytes (PC2's signature,
// else MDD). Empty string on success, else what is wrong and where ("byte 20:
// ..."), without the file's name.
std::string parsePointCache(std::span<const std::byte> bytes, PointCache& out);

// The same for a file. The message names the file.
std::string readPointCache(const std::filesystem::path& file, PointCache& out);

}  // namespace keyframes

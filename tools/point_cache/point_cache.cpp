#include "point_cache/point_cache.h"

#include <xfile/file_bytes.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace keyframes {
namespace {

constexpr char kPc2Signature[12] = {'P', 'O', 'I', 'N', 'T', 'C', 'A', 'C', 'H', 'E', '2', '\0'};
constexpr std::size_t kPc2HeaderBytes = 32;
constexpr std::size_t kMddHeaderBytes = 8;

// Reads the 4-byte numbers of a cache in the file's byte order.
class Numbers {
public:
    Numbers(std::span<const std::byte> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) { }

    std::uint32_t word(std::size_t offset) const
    {
        std::uint32_t value;
        std::memcpy(&value, bytes_.data() + offset, 4);
        if (bigEndian_ != (std::endian::native == std::endian::big))
            value = ((value & 0xffu) << 24) | ((value & 0xff00u) << 8) | ((value >> 8) & 0xff00u) | (value >> 24);
        return value;
    }
    std::int32_t integer(std::size_t offset) const { return static_cast<std::int32_t>(word(offset)); }
    float real(std::size_t offset) const { return std::bit_cast<float>(word(offset)); }

private:
    std::span<const std::byte> bytes_;
    bool bigEndian_;
};

std::string at(std::size_t offset, const std::string& what)
{
    return "byte " + std::to_string(offset) + ": " + what;
}

// The size that `frames` x `points` positions after `header` bytes need, or
// why the counts cannot be those of this file.
std::string checkCounts(std::int64_t frames, std::int64_t points, std::size_t header, std::size_t fileBytes,
    std::size_t framesOffset, std::size_t pointsOffset)
{
    if (points <= 0)
        return at(pointsOffset, "the cache has " + std::to_string(points) + " points");
    if (frames <= 0)
        return at(framesOffset, "the cache has " + std::to_string(frames) + " frames");
    // Both counts are below 2^31, so the product of the two and 12 fits in 64 bits.
    const std::uint64_t body = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(points) * 12;
    const std::uint64_t expected = header + body;
    if (expected != fileBytes)
        return at(framesOffset,
            std::to_string(frames) + " frames of " + std::to_string(points) + " points take " +
                std::to_string(expected) + " bytes, but the file has " + std::to_string(fileBytes));
    return {};
}

std::string readPositions(const Numbers& numbers, std::size_t offset, PointCache& out)
{
    out.positions.resize(out.frames() * out.points * 3);
    for (std::size_t i = 0; i < out.positions.size(); ++i, offset += 4) {
        const float value = numbers.real(offset);
        if (!std::isfinite(value))
            return at(offset,
                "frame " + std::to_string(i / (out.points * 3)) + ", point " + std::to_string(i / 3 % out.points) +
                    " has a coordinate that is not a finite number");
        out.positions[i] = value;
    }
    return {};
}

std::string parsePc2(std::span<const std::byte> bytes, PointCache& out)
{
    if (bytes.size() < kPc2HeaderBytes)
        return at(bytes.size(), "the PC2 header needs 32 bytes, the file has " + std::to_string(bytes.size()));
    const Numbers numbers(bytes, false);
    if (const std::int32_t version = numbers.integer(12); version != 1)
        return at(12, "PC2 version " + std::to_string(version) + ", not 1");
    const std::int32_t points = numbers.integer(16);
    const float start = numbers.real(20), rate = numbers.real(24);
    const std::int32_t samples = numbers.integer(28);
    if (std::string problem = checkCounts(samples, points, kPc2HeaderBytes, bytes.size(), 28, 16); !problem.empty())
        return problem;
    if (!std::isfinite(start))
        return at(20, "the start frame is not a finite number");
    if (!(rate > 0) || !std::isfinite(rate))
        return at(24, "the sample rate must be a finite number above 0");
    out.format = CacheFormat::Pc2;
    out.points = static_cast<std::size_t>(points);
    out.times.resize(static_cast<std::size_t>(samples));
    for (std::size_t i = 0; i < out.times.size(); ++i)
        out.times[i] = static_cast<double>(start) + static_cast<double>(i) * static_cast<double>(rate);
    if (!std::isfinite(out.times.back()))
        return at(24, "the last sample's time is not a finite number");
    return readPositions(numbers, kPc2HeaderBytes, out);
}

std::string parseMdd(std::span<const std::byte> bytes, PointCache& out)
{
    if (bytes.size() < kMddHeaderBytes)
        return at(bytes.size(), "the MDD header needs 8 bytes, the file has " + std::to_string(bytes.size()));
    const Numbers numbers(bytes, true);
    const std::int32_t frames = numbers.integer(0), points = numbers.integer(4);
    if (frames <= 0)
        return at(0, "the cache has " + std::to_string(frames) + " frames");
    const std::size_t header = kMddHeaderBytes + static_cast<std::size_t>(frames) * 4;
    if (std::string problem = checkCounts(frames, points, header, bytes.size(), 0, 4); !problem.empty())
        return problem;
    out.format = CacheFormat::Mdd;
    out.points = static_cast<std::size_t>(points);
    out.times.resize(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < out.times.size(); ++i) {
        const std::size_t offset = kMddHeaderBytes + i * 4;
        const float time = numbers.real(offset);
        if (!std::isfinite(time))
            return at(offset, "frame " + std::to_string(i) + "'s time is not a finite number");
        if (i > 0 && time < out.times[i - 1])
            return at(
                offset, "frame " + std::to_string(i) + "'s time goes back, before frame " + std::to_string(i - 1));
        out.times[i] = time;
    }
    return readPositions(numbers, header, out);
}

}  // namespace

const char* formatName(CacheFormat format)
{
    return format == CacheFormat::Pc2 ? "PC2" : "MDD";
}

std::string parsePointCache(std::span<const std::byte> bytes, PointCache& out)
{
    out = {};
    const bool pc2 =
        bytes.size() >= sizeof kPc2Signature && std::memcmp(bytes.data(), kPc2Signature, sizeof kPc2Signature) == 0;
    std::string problem = pc2 ? parsePc2(bytes, out) : parseMdd(bytes, out);
    if (!problem.empty())
        out = {};
    return problem;
}

std::string readPointCache(const std::filesystem::path& file, PointCache& out)
{
    out = {};
    std::vector<std::byte> bytes;
    if (std::string problem = xfile::readRegularFile(file, kMaxCacheBytes, bytes); !problem.empty())
        return file.string() + ": " + problem;
    if (std::string problem = parsePointCache(bytes, out); !problem.empty())
        return file.string() + ": " + problem;
    return {};
}

}  // namespace keyframes

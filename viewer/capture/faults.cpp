#include "faults.h"

#include <charconv>
#include <cmath>

namespace capture {

namespace {

template <typename Number>
std::optional<Number> ParseNumber(const std::string& text)
{
    Number value {};
    const char* end = text.data() + text.size();
    const auto [position, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || position != end)
        return std::nullopt;
    return value;
}

}  // namespace

std::string AddFault(Faults& faults, const std::string& text)
{
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : text.substr(equals + 1);
    if (name == "skip-subset") {
        const std::optional<int32_t> subset = ParseNumber<int32_t>(value);
        if (!subset || *subset < 0)
            return "skip-subset takes a subset number, not \"" + value + "\"";
        faults.skipSubset = *subset;
        return "";
    }
    if (name == "drop-last-triangles") {
        const std::optional<int32_t> triangles = ParseNumber<int32_t>(value);
        if (!triangles || *triangles < 1)
            return "drop-last-triangles takes a count of triangles from 1 on, not \"" + value + "\"";
        faults.droppedTriangles = *triangles;
        return "";
    }
    if (name == "shift-projection") {
        const std::optional<float> pixels = ParseNumber<float>(value);
        if (!pixels || !std::isfinite(*pixels) || std::fabs(*pixels) > 16)
            return "shift-projection takes pixels between -16 and 16, not \"" + value + "\"";
        faults.projectionShift = *pixels;
        return "";
    }
    return "unknown fault \"" + text + "\" (skip-subset=N, drop-last-triangles=N, shift-projection=PIXELS)";
}

platform::Matrix4 ShiftedProjection(const platform::Matrix4& projection, float pixels, int32_t width, int32_t height)
{
    // A pixel is 2 / width of clip space across and 2 / height up; clip x and y
    // are divided by w, so the shift goes in scaled by each row's w column.
    platform::Matrix4 shifted = projection;
    for (auto& row : shifted.m) {
        row[0] += row[3] * 2 * pixels / static_cast<float>(width);
        row[1] -= row[3] * 2 * pixels / static_cast<float>(height);
    }
    return shifted;
}

}  // namespace capture

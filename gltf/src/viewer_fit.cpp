#include <gltf/reference_size.h>
#include <gltf/viewer_fit.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace keyframes::gltf {

void FitBox::add(const Vec3d& p)
{
    for (std::size_t k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
    }
}

double FitBox::diagonal() const
{
    return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
        (high[2] - low[2]) * (high[2] - low[2]));
}

Vec3d FitBox::centre() const
{
    return {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
}

bool fitIntoGullBox(const FitBox& box, PoseFit& out)
{
    const double size = box.diagonal();
    if (!(size > 0) || !std::isfinite(size))
        return false;
    const ReferenceBox& reference = gullReferenceBox();
    out.scale = std::numeric_limits<double>::max();
    for (std::size_t k = 0; k < 3; ++k)
        if (box.high[k] > box.low[k])
            out.scale = std::min(out.scale, reference.extent[k] / (box.high[k] - box.low[k]));
    out.from = box.centre();
    return true;
}

std::array<float, 3> fittedPoint(const PoseFit& fit, const Vec3d& p)
{
    const ReferenceBox& reference = gullReferenceBox();
    std::array<float, 3> position;
    for (std::size_t k = 0; k < 3; ++k)
        position[k] = static_cast<float>((p[k] - fit.from[k]) * fit.scale + reference.centre[k]);
    return position;
}

}  // namespace keyframes::gltf

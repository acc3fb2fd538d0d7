#include "colour.h"

#include <algorithm>
#include <cmath>

namespace keyframes::gltf {

float linearToDisplay(double linear)
{
    const double c = std::clamp(linear, 0.0, 1.0);
    return static_cast<float>(c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

float displayToLinear(double display)
{
    const double c = std::clamp(display, 0.0, 1.0);
    return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

}  // namespace keyframes::gltf

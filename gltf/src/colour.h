// Colours between glTF, whose factors are linear, and the viewer, whose
// material colours are display (sRGB) values that it lights as they are.
#pragma once

namespace keyframes::gltf {

// Both clamp to 0 .. 1.
float linearToDisplay(double linear);
float displayToLinear(double display);

}  // namespace keyframes::gltf

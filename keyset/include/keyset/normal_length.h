// How long the normals of a key-frame set are. The viewer draws the bird at
// 0.3 of its size and lights it without renormalising its normals, so a
// normal n long lights as one n / 0.3 long. Normals 0.09 long light at 0.3:
// the lit side shows 0.3 of each diffuse colour on top of the ambient (which
// the viewer takes from the diffuse colour too), nothing saturates, and no
// dot product with the light passes 1. The gull model and the glTF import
// both write normals this long.
#pragma once

namespace keyset {

inline constexpr float kViewerScale = 0.3f;
inline constexpr float kNormalLength = 0.09f;

}  // namespace keyset

// Where an imported set goes in the viewer: glTF's frame turned into the
// viewer's, and the one scale and centre that put the whole set inside our
// gull's bounding box (reference_size.h), which the viewer's camera has in
// view from every point of its orbit. The glTF import and keyframe-gen's
// point caches both place their poses so.
#pragma once

#include <array>
#include <limits>

namespace keyframes::gltf {

using Vec3d = std::array<double, 3>;

// glTF (and OBJ) are right-handed with y up, facing +z; the viewer's models
// are left-handed with z up and face +x (our gull's beak). Viewer (x, y, z) =
// glTF (Z, -X, Y): a reflection, which keeps the shape unmirrored but turns
// each triangle's index order against its face.
inline Vec3d gltfToViewer(const Vec3d& v)
{
    return {v[2], -v[0], v[1]};
}
inline Vec3d viewerToGltf(const Vec3d& v)
{
    return {-v[1], v[2], v[0]};
}

// The bounding box of every position of every pose, in the viewer's frame.
struct FitBox {
    Vec3d low {
        std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    Vec3d high {
        -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    void add(const Vec3d& p);
    double diagonal() const;
    Vec3d centre() const;
};

// A position p of the viewer's frame goes to (p - from) * scale + the gull's centre.
struct PoseFit {
    double scale = 1;
    Vec3d from {};
};

// The largest scale that keeps `box` inside the gull's, centred on it. False
// when the box has no extent (every position at one point, or none finite).
bool fitIntoGullBox(const FitBox& box, PoseFit& out);

// Where `fit` puts p, as a key-frame file holds it.
std::array<float, 3> fittedPoint(const PoseFit& fit, const Vec3d& p);

}  // namespace keyframes::gltf

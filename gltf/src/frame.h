// Coordinates between glTF and the viewer. glTF is right-handed with y up and
// the asset facing +z; the viewer's models are left-handed with z up and face
// +x (our gull's beak). The change of frame is a reflection: viewer
// (x, y, z) = glTF (Z, -X, Y). It keeps the shape unmirrored but turns every
// triangle's index order against its face, so a triangle whose front faces
// outward in glTF has its index order reversed in the viewer (and back).
#pragma once

#include <gltf/viewer_fit.h>
#include <tiny_gltf.h>

#include <array>
#include <string>

namespace keyframes::gltf {

// 4 x 4, column-major as glTF stores it: element (row r, column c) at [c * 4 + r].
using Mat4 = std::array<double, 16>;

Mat4 identity();
Mat4 multiply(const Mat4& a, const Mat4& b);
// The node's own transform: its matrix, else translation * rotation * scale.
Mat4 localMatrix(const tinygltf::Node& node);
// The node's transform in the scene: its parents' matrices times its own.
// Empty string on success, else what is wrong with the node hierarchy.
std::string worldMatrix(const tinygltf::Model& model, int node, Mat4& out);

inline Vec3d transformPoint(const Mat4& m, const Vec3d& p)
{
    Vec3d out;
    for (int r = 0; r < 3; ++r)
        out[static_cast<size_t>(r)] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    return out;
}

double determinant3(const Mat4& m);

// The inverse transpose of m's upper 3 x 3 up to a positive factor (which
// does not matter for a direction): the cofactor matrix and the sign of the
// determinant, worked out once for many normals.
struct NormalTransform {
    double cofactor[3][3];
    double sign;
};
NormalTransform normalTransform(const Mat4& m);

inline Vec3d transformNormal(const NormalTransform& t, const Vec3d& n)
{
    Vec3d out;
    for (int r = 0; r < 3; ++r)
        out[static_cast<size_t>(r)] =
            t.sign * (t.cofactor[r][0] * n[0] + t.cofactor[r][1] * n[1] + t.cofactor[r][2] * n[2]);
    return out;
}

// Transforms a normal by the inverse transpose of m's upper 3 x 3 (not normalised).
inline Vec3d transformNormal(const Mat4& m, const Vec3d& n)
{
    return transformNormal(normalTransform(m), n);
}

}  // namespace keyframes::gltf

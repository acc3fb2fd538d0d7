#include "frame.h"

#include <vector>

namespace keyframes::gltf {

Mat4 identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Mat4 multiply(const Mat4& a, const Mat4& b)
{
    Mat4 out {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
    return out;
}

Mat4 localMatrix(const tinygltf::Node& node)
{
    if (node.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i)
            m[i] = node.matrix[static_cast<size_t>(i)];
        return m;
    }
    Vec3d t {0, 0, 0}, s {1, 1, 1};
    double qx = 0, qy = 0, qz = 0, qw = 1;
    if (node.translation.size() == 3)
        t = {node.translation[0], node.translation[1], node.translation[2]};
    if (node.scale.size() == 3)
        s = {node.scale[0], node.scale[1], node.scale[2]};
    if (node.rotation.size() == 4) {
        qx = node.rotation[0];
        qy = node.rotation[1];
        qz = node.rotation[2];
        qw = node.rotation[3];
    }
    // Rotation of the unit quaternion, columns scaled by s, then the translation.
    const double r[3][3] = {
        {1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - qz * qw), 2 * (qx * qz + qy * qw)},
        {2 * (qx * qy + qz * qw), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz - qx * qw)},
        {2 * (qx * qz - qy * qw), 2 * (qy * qz + qx * qw), 1 - 2 * (qx * qx + qy * qy)},
    };
    Mat4 m = identity();
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            m[c * 4 + row] = r[row][c] * s[static_cast<size_t>(c)];
    for (int row = 0; row < 3; ++row)
        m[12 + row] = t[static_cast<size_t>(row)];
    return m;
}

std::string worldMatrix(const tinygltf::Model& model, int node, Mat4& out)
{
    const size_t count = model.nodes.size();
    std::vector<int> parent(count, -1);
    for (size_t p = 0; p < count; ++p) {
        for (const int child : model.nodes[p].children) {
            if (child < 0 || static_cast<size_t>(child) >= count)
                return "node " + std::to_string(p) + " has child " + std::to_string(child) + ", which does not exist";
            if (parent[static_cast<size_t>(child)] != -1)
                return "node " + std::to_string(child) + " has two parents";
            parent[static_cast<size_t>(child)] = static_cast<int>(p);
        }
    }
    out = identity();
    size_t steps = 0;
    for (int n = node; n != -1; n = parent[static_cast<size_t>(n)]) {
        if (++steps > count)
            return "the nodes above node " + std::to_string(node) + " form a loop";
        out = multiply(localMatrix(model.nodes[static_cast<size_t>(n)]), out);
    }
    return {};
}

double determinant3(const Mat4& m)
{
    auto a = [&](int r, int c) { return m[c * 4 + r]; };
    return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
        a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

NormalTransform normalTransform(const Mat4& m)
{
    // The inverse transpose is the cofactor matrix over the determinant; the
    // scale does not matter for a direction, only its sign.
    auto a = [&](int r, int c) { return m[c * 4 + r]; };
    NormalTransform t {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            t.cofactor[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    t.sign = determinant3(m) < 0 ? -1.0 : 1.0;
    return t;
}

}  // namespace keyframes::gltf

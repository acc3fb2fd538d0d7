#include <keyset/smooth_normals.h>

#include <keyset/vec3.h>

namespace keyframes {

std::vector<std::array<float, 3>> smoothNormals(
    const std::vector<std::array<float, 3>>& positions, const std::vector<std::array<uint32_t, 3>>& triangles)
{
    std::vector<Vec3> sums(positions.size());
    auto point = [&](uint32_t i) { return Vec3 {positions[i][0], positions[i][1], positions[i][2]}; };
    for (const auto& t : triangles) {
        if (t[0] >= positions.size() || t[1] >= positions.size() || t[2] >= positions.size())
            continue;
        const Vec3 a = point(t[0]);
        // The cross product's length is twice the area: larger faces weigh more.
        const Vec3 faceNormal = cross(point(t[1]) - a, point(t[2]) - a);
        for (uint32_t corner : t)
            sums[corner] = sums[corner] + faceNormal;
    }
    std::vector<std::array<float, 3>> normals;
    normals.reserve(sums.size());
    for (const Vec3& sum : sums) {
        const double len = length(sum);
        if (len > 0)
            normals.push_back(
                {static_cast<float>(sum.x / len), static_cast<float>(sum.y / len), static_cast<float>(sum.z / len)});
        else
            normals.push_back({0.0f, 0.0f, 1.0f});
    }
    return normals;
}

}  // namespace keyframes

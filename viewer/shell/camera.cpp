#include "shell/camera.h"

#include "platform/d3dmath.h"

#include <cmath>

namespace shell {

platform::Matrix4 ProjectionMatrix()
{
    platform::Matrix4 projection;
    platform::MatrixPerspectiveFovLH(projection, kFieldOfViewY, kAspectRatio, kNearPlane, kFarPlane);
    return projection;
}

float NextAngle(float angle)
{
    float sum = static_cast<float>(static_cast<double>(angle) + 0.1);
    if (sum > 360.0f)
        sum = static_cast<float>(static_cast<double>(sum) - 360.0);
    return sum;
}

platform::Vector3 OrbitEye(float angle)
{
    constexpr float kRadiansPerDegree = 0.017453292f;
    // The angle in radians is a 32-bit float; sine, cosine and the sums are in double.
    const double a = static_cast<float>(static_cast<double>(angle) * kRadiansPerDegree);
    return platform::Vector3 {static_cast<float>(75.0 * std::sin(a)), static_cast<float>(75.0 * std::cos(a)),
        static_cast<float>(10.0 * std::cos(a) + 50.0)};
}

platform::Matrix4 ModelWorldMatrix()
{
    constexpr float kHalfTurnDegrees = 180.0f;
    platform::Matrix4 world;
    platform::Matrix4 temporary;
    platform::MatrixIdentity(world);
    platform::MatrixIdentity(temporary);
    const auto halfTurn = static_cast<float>(static_cast<double>(kPi) / 180.0 * kHalfTurnDegrees);
    platform::MatrixRotationZ(temporary, halfTurn);
    platform::MatrixMultiply(world, world, temporary);
    platform::MatrixIdentity(temporary);
    platform::MatrixScaling(temporary, 0.3f, 0.3f, 0.3f);
    platform::MatrixMultiply(world, world, temporary);
    return world;
}

}  // namespace shell

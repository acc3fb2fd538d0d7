// The viewer's camera, written out for the tests: the world transform (half a
// turn about z, then a scale of 0.3), the orbiting left-handed look-at view
// and the perspective of a pi/4 vertical field of view, aspect 1, depth 0..1
// from 0.1 to 500. Float inputs as the viewer computes them, double maths.
#pragma once

#include <array>
#include <cmath>

namespace keyframes::testing {

struct Projected {
    double x;      // -1 (left) .. 1 (right) of the screen
    double y;      // -1 (bottom) .. 1 (top)
    double depth;  // 0 at the near plane, 1 at the far plane
};

struct ViewerCamera {
    std::array<double, 3> eye;
    std::array<double, 3> xAxis, yAxis, zAxis;

    // Orbit angle in degrees, as the renderer keeps it.
    explicit ViewerCamera(float angleDegrees)
    {
        const double a = static_cast<float>(static_cast<double>(angleDegrees) * 0.017453292f);
        eye = {static_cast<float>(75.0 * std::sin(a)), static_cast<float>(75.0 * std::cos(a)),
               static_cast<float>(10.0 * std::cos(a) + 50.0)};
        zAxis = normalized({-eye[0], -eye[1], -eye[2]});
        xAxis = normalized(cross({0, 0, 1}, zAxis));
        yAxis = cross(zAxis, xAxis);
    }

    // A point in model coordinates.
    Projected project(const std::array<float, 3>& model) const
    {
        // Half a turn about z maps (x, y) to (-x, -y); then the scale.
        const std::array<double, 3> world{-0.3 * model[0], -0.3 * model[1], 0.3 * model[2]};
        const std::array<double, 3> d{world[0] - eye[0], world[1] - eye[1], world[2] - eye[2]};
        const double vx = dot(xAxis, d);
        const double vy = dot(yAxis, d);
        const double vz = dot(zAxis, d);
        const double scale = 1.0 / std::tan(3.14159265358979 / 8.0);
        constexpr double zn = 0.1;
        constexpr double zf = 500.0;
        return {vx * scale / vz, vy * scale / vz, (zf / (zf - zn)) * (1.0 - zn / vz)};
    }

    static double dot(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }
    static std::array<double, 3> cross(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }
    static std::array<double, 3> normalized(const std::array<double, 3>& a)
    {
        const double len = std::sqrt(dot(a, a));
        return {a[0] / len, a[1] / len, a[2] / len};
    }
};

} // namespace keyframes::testing

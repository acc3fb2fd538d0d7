#include "model/gull_model.h"

#include "model/det_math.h"
#include <keyset/smooth_normals.h>

#include <algorithm>

namespace keyframes {
namespace {

constexpr double kDegree = kPi / 180.0;
// The sizes below are drawn for a body 58 long; this scales the whole bird to
// fill about half of the viewer's screen.
constexpr double kModelScale = 1.2;

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// sqrt(1 - s^power) for s in [0, 1]: a profile that stays full for most of
// its length and closes round at s = 1.
double roundedEnd(double s, int power)
{
    double p = 1.0;
    for (int i = 0; i < power; ++i)
        p = p * s;
    return std::sqrt(std::max(0.0, 1.0 - p));
}

// The body's pose: it rises on the down-stroke and pitches with the beat.
struct BodyFrame {
    double lift = 0;
    double pitch = 0;  // radians, positive lifts the beak

    Vec3 place(Vec3 p) const
    {
        const double c = detCos(pitch);
        const double s = detSin(pitch);
        return {p.x * c - p.z * s, p.y, p.x * s + p.z * c + lift};
    }
};

Ring placedRing(const BodyFrame& body, Ring ring)
{
    const Vec3 origin = body.place({});
    ring.center = body.place(ring.center);
    ring.axisA = body.place(ring.axisA) - origin;
    ring.axisB = body.place(ring.axisB) - origin;
    return ring;
}

struct Radii {
    double ry;
    double rz;
    double dz;
};

// An ellipsoid-like solid along +x from x0 to x1, rings spaced densest at the
// poles, with the cross-section radii of `profile(u)` for u = -1 .. 1.
template <typename Profile>
Loft bodyOfRevolution(const BodyFrame& body, double x0, double x1, Vec3 offset, int rings, Profile profile)
{
    Loft loft;
    loft.startPole = body.place(Vec3 {x0, 0, profile(-1.0).dz} + offset);
    loft.endPole = body.place(Vec3 {x1, 0, profile(1.0).dz} + offset);
    for (int i = 0; i < rings; ++i) {
        const double t = static_cast<double>(i + 1) / static_cast<double>(rings + 1);
        const double u = -detCos(kPi * t);  // -1 .. 1, denser near the ends
        const double x = x0 + (x1 - x0) * (u + 1.0) / 2.0;
        const auto [ry, rz, dz] = profile(u);
        Ring ring {Vec3 {x, 0, dz} + offset, {0, 1, 0}, {0, 0, 1}, ry, rz};
        loft.rings.push_back(placedRing(body, ring));
    }
    return loft;
}

Radii ellipsoid(double u, double ry, double rz)
{
    const double round = std::sqrt(std::max(0.0, 1.0 - u * u));
    return {ry * round, rz * round, 0.0};
}

// One wing, side +1 (towards +y) or -1. The inner wing rises and falls about
// the shoulder; the hand lags behind it and sweeps back on the up-stroke, so
// the wing bends through a curve rather than flapping as a plank.
Loft wing(const BodyFrame& body, double phase, double side)
{
    constexpr int kRings = 30;
    constexpr double kSpan = 66.0;
    constexpr int kStepsPerRing = 8;
    const Vec3 shoulder {6.0, side * 7.5, 4.0};

    const double shoulderAngle = (10.0 + 40.0 * detCos(phase)) * kDegree;
    // The hand flicks at the turns of the beat: twice per cycle.
    const double wristAngle = (-14.0 + 20.0 * detCos(phase - 0.9) + 10.0 * detCos(2.0 * phase - 1.2)) * kDegree;
    const double fold = 0.18 * (1.0 - detSin(phase)) / 2.0;

    auto dihedral = [&](double s) { return shoulderAngle + wristAngle * smoothstep(0.35, 0.65, s); };
    auto direction = [&](double s) {
        const double sweep = 0.05 + (0.5 + fold) * smoothstep(0.4, 1.0, s);
        const double a = dihedral(s);
        return Vec3 {-sweep, side * detCos(a), detSin(a)} * kSpan;
    };

    auto stationOf = [](int i) { return 0.02 + 0.98 * static_cast<double>(i) / kRings; };

    Loft loft;
    loft.startPole = body.place(shoulder - Vec3 {0, side * 3.0, 0});
    // The spine is the integral of its direction, summed by the midpoint rule
    // in fixed steps so that every pose takes the same arithmetic.
    Vec3 spine = shoulder;
    double s = 0.0;
    for (int i = 0; i <= kRings; ++i) {
        const double target = i < kRings ? stationOf(i) : 1.0;
        const double step = (target - s) / kStepsPerRing;
        for (int k = 0; k < kStepsPerRing; ++k) {
            spine = spine + direction(s + (k + 0.5) * step) * step;
        }
        s = target;
        if (i == kRings)
            break;
        const double a = dihedral(s);
        const double chord = 12.0 * (1.0 - 0.45 * s) * roundedEnd(s, 3);
        const double thickness = (0.4 + 2.0 * (1.0 - s)) * roundedEnd(s, 3);
        // cross(axisA, axisB) runs along the spine, outwards from the body.
        Ring ring {spine, {-side, 0, 0}, {0, -side * detSin(a), detCos(a)}, chord, thickness};
        loft.rings.push_back(placedRing(body, ring));
    }
    loft.endPole = body.place(spine);
    return loft;
}

Loft tail(const BodyFrame& body, double phase)
{
    constexpr int kRings = 10;
    const Vec3 root {-20.0, 0.0, 1.5};
    constexpr double kLength = 24.0;
    const double tilt = (4.0 + 5.0 * detSin(phase - 0.8)) * kDegree;  // tail end up
    const double c = detCos(tilt);
    const double sn = detSin(tilt);
    auto along = [&](double d) { return root + Vec3 {-d * c, 0, d * sn}; };

    Loft loft;
    loft.startPole = body.place(root);
    for (int i = 0; i < kRings; ++i) {
        const double s = static_cast<double>(i + 1) / (kRings + 1);
        const double width = (3.5 + 8.5 * s) * roundedEnd(s, 6);
        const double depth = 1.8 * (1.0 - 0.5 * s) * roundedEnd(s, 6);
        // axisA = -y, axisB = the tail's up: their cross product points back along the tail.
        Ring ring {along(kLength * s), {0, -1, 0}, {sn, 0, c}, width, depth};
        loft.rings.push_back(placedRing(body, ring));
    }
    loft.endPole = body.place(along(kLength));
    return loft;
}

// A material choice for a loft that is all one material.
std::function<uint32_t(int)> all(uint32_t material)
{
    return [material](int) { return material; };
}

}  // namespace

MeshBuild buildGullGeometry(double phase)
{
    const BodyFrame body {3.5 * detSin(phase), 3.0 * detCos(phase) * kDegree};
    MeshBuild mesh;

    // Body: an egg, fuller at the breast.
    appendLoft(mesh,
        bodyOfRevolution(body, -30.0, 28.0, {}, 24,
            [](double u) {
                Radii r = ellipsoid(u, 12.0 * (1.0 + 0.15 * u), 11.0 * (1.0 + 0.15 * u));
                r.dz = -1.0 * u;
                return r;
            }),
        18, all(kPlumage));
    // Head, beak and eyes.
    appendLoft(mesh, bodyOfRevolution(body, 19.0, 38.0, {0, 0, 6}, 12, [](double u) { return ellipsoid(u, 9.5, 9.0); }),
        16, all(kPlumage));
    appendLoft(mesh,
        bodyOfRevolution(body, 33.5, 49.0, {0, 0, 4.5}, 6,
            [](double u) {
                const double s = (u + 1.0) / 2.0;
                return Radii {2.8 * (1.0 - 0.85 * s), 2.4 * (1.0 - 0.8 * s), -2.0 * s};
            }),
        10, all(kBeak));
    for (double side : {1.0, -1.0})
        appendLoft(mesh,
            bodyOfRevolution(body, 33.2, 36.8, {0, side * 5.6, 9}, 6, [](double u) { return ellipsoid(u, 1.8, 1.8); }),
            8, all(kEye));
    appendLoft(mesh, tail(body, phase), 14, all(kPlumage));
    // Wings: grey, with dark tips from 80 % of the span.
    for (double side : {1.0, -1.0})
        appendLoft(mesh, wing(body, phase, side), 12, [](int band) { return band >= 24 ? kWingtip : kWing; });
    for (Vec3& p : mesh.positions)
        p = p * kModelScale;
    return mesh;
}

xfile::SourceMesh buildGullPose(int pose)
{
    const MeshBuild build = buildGullGeometry(2.0 * kPi * static_cast<double>(pose) / kPoseCount);
    xfile::SourceMesh mesh;
    mesh.positions.reserve(build.positions.size());
    for (const Vec3& p : build.positions)
        mesh.positions.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    mesh.triangles = build.triangles;
    mesh.triangleMaterials = build.triangleMaterials;
    mesh.normals = smoothNormals(mesh.positions, mesh.triangles);
    for (auto& n : mesh.normals)
        n = {n[0] * kNormalLength, n[1] * kNormalLength, n[2] * kNormalLength};
    mesh.materials = gullMaterials();
    return mesh;
}

std::vector<xfile::Material> gullMaterials()
{
    auto material = [](float r, float g, float b, float power, float specular, const char* texture) {
        xfile::Material m;
        m.diffuse = {r, g, b, 1.0f};
        m.power = power;
        m.specular = {specular, specular, specular};
        m.textureFilename = texture;
        return m;
    };
    std::vector<xfile::Material> materials(kGullMaterialCount);
    materials[kPlumage] = material(0.96f, 0.96f, 0.94f, 8.0f, 0.1f, kTextureFileName);
    materials[kWing] = material(0.62f, 0.67f, 0.74f, 8.0f, 0.1f, "");
    materials[kWingtip] = material(0.12f, 0.12f, 0.14f, 8.0f, 0.1f, "");
    materials[kBeak] = material(0.98f, 0.76f, 0.18f, 16.0f, 0.3f, "");
    materials[kEye] = material(0.04f, 0.04f, 0.05f, 32.0f, 0.6f, "");
    return materials;
}

}  // namespace keyframes

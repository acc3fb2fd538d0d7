// Closed lofted surfaces: a pole, a run of elliptical rings, a pole. Every
// part of the model is one loft, so each part is a closed, smooth surface whose
// vertex count and order depend only on its ring and segment counts.
#pragma once

#include <keyset/vec3.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace keyframes {

// Ring point k of n: center + axisA * radiusA * cos(2 pi k / n) + axisB * radiusB * sin(2 pi k / n).
// The surface faces outwards when cross(axisA, axisB) points from the start pole towards the end pole.
struct Ring {
    Vec3 center;
    Vec3 axisA;
    Vec3 axisB;
    double radiusA = 0;
    double radiusB = 0;
};

struct Loft {
    Vec3 startPole;
    std::vector<Ring> rings;
    Vec3 endPole;
};

// Positions and triangles of the whole model in double precision, before they
// become a mesh file.
struct MeshBuild {
    std::vector<Vec3> positions;
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<uint32_t> triangleMaterials;
};

// Appends the loft with `segments` points per ring. Triangles between ring i
// and ring i + 1 get materialOfBand(i); the start pole's fan is band -1, the
// end pole's fan band rings.size() - 1.
void appendLoft(MeshBuild& mesh, const Loft& loft, int segments, const std::function<uint32_t(int)>& materialOfBand);

// Ring point k of `segments`.
Vec3 ringPoint(const Ring& ring, int k, int segments);

}  // namespace keyframes

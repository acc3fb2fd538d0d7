// The key-frame model: a gull in flight, beating its wings once per cycle.
// Every pose has the same vertices in the same order and the same triangles;
// only the positions and normals move.
#pragma once

#include "model/loft.h"
#include <keyset/files.h>
#include <keyset/normal_length.h>
#include <xfile/xfile.h>

#include <string>
#include <vector>

namespace keyframes {

// One pose per file of the viewer's set.
inline constexpr int kPoseCount = keyset::kFileCount;
inline constexpr const char* kTextureFileName = "Vostrane_plumage.bmp";

// The viewer's scale and the normals' length that it lights (keyset/normal_length.h).
inline constexpr float kViewerScale = keyset::kViewerScale;
inline constexpr float kNormalLength = keyset::kNormalLength;

// Material indices of the model, in the mesh file's order.
enum GullMaterial : uint32_t {
    kPlumage = 0,  // body, head and tail; the one that names the texture
    kWing = 1,
    kWingtip = 2,
    kBeak = 3,
    kEye = 4,
    kGullMaterialCount = 5,
};

// The model at a phase of the wing beat (radians; the motion repeats every 2 pi),
// in model units with z up and the beak towards +x.
MeshBuild buildGullGeometry(double phase);

// Pose `pose` of kPoseCount evenly spaced over one wing beat, as a mesh to write:
// float positions, smooth normals kNormalLength long, the gull's materials.
xfile::SourceMesh buildGullPose(int pose);

std::vector<xfile::Material> gullMaterials();

}  // namespace keyframes

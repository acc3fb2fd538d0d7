// Import of glTF files made here with tinygltf's writer: what it refuses and
// how, merged primitives, and faces that stay in front whatever the node's
// transform.
#include "gltf_modes/gltf_commands.h"
#include "model/gull_model.h"
#include "temp_folder.h"
#include "test_models.h"
#include <gltf/gltf_import.h>
#include <gltf/keyframe_times.h>
#include <keyset/files.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace keyframes::gltf {
namespace {

using keyframes::testing::TempFolder;
using testing::tetrahedron;
using testing::writeGlb;

using Vec = std::array<float, 3>;

Vec minus(const Vec& a, const Vec& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b)
{
    return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
}

std::vector<std::filesystem::path> folderContents(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct Refusal {
    const char* name;
    std::function<void(tinygltf::Model&, ImportOptions&)> change;
    const char* says;
};

tinygltf::Primitive secondPrimitive(tinygltf::Model& model)
{
    tinygltf::Primitive primitive = model.meshes[0].primitives[0];
    primitive.indices = testing::addIndices(model, {0, 1, 2});
    return primitive;
}

TEST(GltfImport, RefusesWhatCannotBecomeKeyFramesNamingTheFileAndWritingNothing)
{
    const Refusal refusals[] = {
        {"no morph targets",
            [](auto& m, auto&) {
                m.meshes[0].primitives[0].targets.clear();
                m.animations.clear();
            },
            "no mesh has morph targets"},
        {"the chosen mesh has no morph targets",
            [](auto& m, auto& o) {
                m.meshes.push_back(m.meshes[0]);
                m.meshes[1].primitives[0].targets.clear();
                o.mesh = 1;
            },
            "mesh 1 (\"tetra\") has no morph targets"},
        {"a skin on the node",
            [](auto& m, auto&) {
                m.skins.emplace_back();
                m.skins[0].joints = {0};
                m.nodes[0].skin = 0;
            },
            "is skinned (node 0 uses skin 0)"},
        {"joint attributes", [](auto& m, auto&) { m.meshes[0].primitives[0].attributes["JOINTS_0"] = 0; },
            "is skinned (primitive 0 has JOINTS_0)"},
        {"a primitive of lines",
            [](auto& m, auto&) {
                auto lines = secondPrimitive(m);
                lines.mode = TINYGLTF_MODE_LINE;
                m.meshes[0].primitives.push_back(lines);
            },
            "primitive 1: draws lines: only triangles can be merged"},
        {"primitives with different target counts",
            [](auto& m, auto&) {
                auto other = secondPrimitive(m);
                other.targets.push_back(other.targets[0]);
                m.meshes[0].primitives.push_back(other);
            },
            "has 2 morph targets but primitive 0 has 1: the primitives cannot be merged"},
        {"no animation", [](auto& m, auto&) { m.animations.clear(); },
            "no animation plays the morph weights of mesh 0 (\"tetra\")"},
        {"the chosen animation moves the node only",
            [](auto& m, auto& o) {
                m.animations.push_back(m.animations[0]);
                m.animations[1].name = "slide";
                m.animations[1].channels[0].target_path = "translation";
                o.animation = 1;
            },
            "animation 1 (\"slide\") does not play the morph weights"},
        {"a mesh that is not there", [](auto&, auto& o) { o.mesh = 3; }, "there is no mesh 3: the file has 1 mesh"},
        {"an accessor past its buffer view", [](auto& m, auto&) { m.accessors[0].count = 1000; },
            "POSITION: accessor 0 has 1000 elements, more than buffer view 0 holds"},
        {"an index past the vertices",
            [](auto& m, auto&) {
                m.meshes[0].primitives[0].indices = testing::addIndices(m, {0, 1, 9});
            },
            "index 9 is past its 4 vertices"},
        {"key times that fall",
            [](auto& m, auto&) {
                m.animations[0].samplers[0].input = testing::addFloats(m, {1, 0}, TINYGLTF_TYPE_SCALAR);
            },
            "key times do not rise"},
        {"too few weights for the keys",
            [](auto& m, auto&) {
                m.animations[0].samplers[0].output = testing::addFloats(m, {0}, TINYGLTF_TYPE_SCALAR);
            },
            "1 output values for 2 keys"},
        {"an unknown interpolation", [](auto& m, auto&) { m.animations[0].samplers[0].interpolation = "BOUNCE"; },
            "interpolation \"BOUNCE\""},
        {"a required extension", [](auto& m, auto&) { m.extensionsRequired.push_back("EXT_meshopt_compression"); },
            "needs the extension EXT_meshopt_compression"},
        {"a transform that flattens",
            [](auto& m, auto&) {
                m.nodes[0].scale = {1, 0, 1};
            },
            "the transform of node 0 flattens the mesh"},
        {"a node with two parents",
            [](auto& m, auto&) {
                m.nodes.resize(3);
                m.nodes[1].children = {0};
                m.nodes[2].children = {0};
            },
            "node 0 has two parents"},
        {"an animation with a key before 0 s",
            [](auto& m, auto&) {
                m.animations[0].samplers[0].input = testing::addFloats(m, {-1, 1}, TINYGLTF_TYPE_SCALAR);
            },
            "has a key before time 0"},
    };
    TempFolder temp("refusals");
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        tinygltf::Model model = tetrahedron();
        ImportOptions options;
        refusal.change(model, options);
        const auto file = temp.path() / "case.glb";
        writeGlb(model, file);
        // An existing folder keeps what it had; a new one is not made.
        const auto existing = temp.path() / "existing";
        std::filesystem::create_directories(existing);
        std::ofstream(existing / "keep.txt") << "kept";
        for (const auto& outdir : {existing, temp.path() / "new"}) {
            std::ostringstream out, err;
            EXPECT_EQ(importCommand(file, options, outdir, out, err), 1);
            EXPECT_NE(err.str().find(file.string() + ": "), std::string::npos) << err.str();
            EXPECT_NE(err.str().find(refusal.says), std::string::npos) << err.str();
        }
        EXPECT_EQ(folderContents(existing), std::vector<std::filesystem::path> {"keep.txt"});
        EXPECT_FALSE(std::filesystem::exists(temp.path() / "new"));
    }
}

TEST(GltfImport, RefusesFilesThatAreNotGltfNamingThem)
{
    TempFolder temp("not-gltf");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text.gltf", "this is not JSON"},
        {"cut.glb", std::string("glTF\x02\0\0\0\xff\0\0\0", 12)},
        {"empty.gltf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(temp.path() / c.name, std::ios::binary) << c.bytes;
        ImportedSet set;
        const std::string problem = importGltf(temp.path() / c.name, {}, set);
        EXPECT_EQ(problem.rfind((temp.path() / c.name).string() + ": ", 0), 0u) << problem;
        EXPECT_TRUE(set.poses.empty());
    }
    ImportedSet set;
    EXPECT_NE(importGltf(temp.path() / "missing.glb", {}, set).find("cannot open: No such file or directory"),
        std::string::npos);
}

// Each imported triangle's cross(b - a, c - a) must point away from the
// solid's inside. That is the viewer's front face (clockwise on
// screen under its default culling), which glTF's counter-clockwise front
// faces become.
void expectFrontFacesOutward(const xfile::SourceMesh& pose)
{
    Vec centre {0, 0, 0};
    for (const Vec& p : pose.positions)
        for (size_t k = 0; k < 3; ++k)
            centre[k] += p[k] / static_cast<float>(pose.positions.size());
    for (size_t t = 0; t < pose.triangles.size(); ++t) {
        const auto& [a, b, c] = pose.triangles[t];
        const Vec face =
            cross(minus(pose.positions[b], pose.positions[a]), minus(pose.positions[c], pose.positions[a]));
        EXPECT_GT(dot(face, minus(pose.positions[a], centre)), 0) << "triangle " << t << " faces inward";
    }
    // The normals point outward too: the sign of n . (p - centre) survives
    // any transform whose inverse transpose turns the normals.
    for (size_t v = 0; v < pose.positions.size(); ++v)
        EXPECT_GT(dot(pose.normals[v], minus(pose.positions[v], centre)), 0) << "the normal of vertex " << v;
}

TEST(GltfImport, FrontFacesStayInFrontUnderAnyNodeTransform)
{
    const struct {
        const char* name;
        std::function<void(tinygltf::Node&)> transform;
    } cases[] = {
        {"no transform", [](auto&) {}},
        {"turned and moved",
            [](auto& n) {
                n.rotation = {0.2, -0.4, 0.3, std::sqrt(1 - 0.04 - 0.16 - 0.09)};
                n.translation = {4, -2, 7};
            }},
        {"mirrored",
            [](auto& n) {
                n.scale = {-1, 1, 1};
            }},
        {"squashed and mirrored by a matrix",
            [](auto& n) {
                n.matrix = {3, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, -2, 0, 1, 2, 3, 1};
            }},
    };
    TempFolder temp("winding");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tinygltf::Model model = tetrahedron();
        c.transform(model.nodes[0]);
        writeGlb(model, temp.path() / "t.glb");
        ImportedSet set;
        ASSERT_EQ(importGltf(temp.path() / "t.glb", {}, set), "");
        ASSERT_EQ(set.poses.size(), static_cast<size_t>(keyset::kFileCount));
        expectFrontFacesOutward(set.poses.front());
        expectFrontFacesOutward(set.poses.back());
    }
}

TEST(GltfImport, MergesPrimitivesKeepingTheirVertexOrder)
{
    TempFolder temp("merge");
    tinygltf::Model model = tetrahedron();
    model.materials.resize(2);
    model.materials[0].pbrMetallicRoughness.baseColorFactor = {1, 0, 0, 1};
    model.materials[1].pbrMetallicRoughness.baseColorFactor = {0, 0, 1, 0.5};
    auto& primitives = model.meshes[0].primitives;
    // Two faces of the same vertices with another material, and the same
    // tetrahedron again on vertices of its own, moved up by 5.
    tinygltf::Primitive shared = primitives[0];
    shared.indices = testing::addIndices(model, {0, 2, 1, 0, 1, 3});
    shared.material = 1;
    primitives[0].indices = testing::addIndices(model, {0, 3, 2, 1, 2, 3});
    primitives[0].material = 0;
    tinygltf::Primitive own = primitives[0];
    std::vector<float> moved;
    for (const auto& p : testing::kTetrahedronCorners)
        moved.insert(moved.end(), {p[0], p[1] + 5, p[2]});
    own.attributes["POSITION"] = testing::addFloats(model, moved, TINYGLTF_TYPE_VEC3);
    own.indices = testing::addIndices(model, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
    own.material = -1;
    primitives.push_back(shared);
    primitives.push_back(own);
    writeGlb(model, temp.path() / "m.glb");

    ImportedSet set;
    ASSERT_EQ(importGltf(temp.path() / "m.glb", {}, set), "");
    const xfile::SourceMesh& pose = set.poses.front();
    ASSERT_EQ(pose.positions.size(), 8u);
    ASSERT_EQ(pose.triangles.size(), 8u);
    // Vertices 4..7 are vertices 0..3 moved by 5 along glTF's y, the viewer's z.
    const double scale = (pose.positions[4][2] - pose.positions[0][2]) / 5.0;
    ASSERT_GT(scale, 0);
    for (size_t v = 0; v < 4; ++v) {
        const Vec step = minus(pose.positions[v + 4], pose.positions[v]);
        EXPECT_NEAR(step[0], 0, 1e-4);
        EXPECT_NEAR(step[1], 0, 1e-4);
        EXPECT_NEAR(step[2], 5 * scale, 1e-4);
    }
    // Triangles in primitive order, each with its index order reversed;
    // the materials in order of first use, the default last.
    const std::vector<std::array<uint32_t, 3>> triangles {
        {0, 2, 3}, {1, 3, 2}, {0, 1, 2}, {0, 3, 1}, {4, 5, 6}, {4, 7, 5}, {4, 6, 7}, {5, 7, 6}};
    EXPECT_EQ(pose.triangles, triangles);
    EXPECT_EQ(pose.triangleMaterials, (std::vector<uint32_t> {0, 0, 1, 1, 2, 2, 2, 2}));
    ASSERT_EQ(pose.materials.size(), 3u);
    EXPECT_EQ(pose.materials[0].diffuse, (std::array<float, 4> {1, 0, 0, 1}));
    EXPECT_EQ(pose.materials[1].diffuse, (std::array<float, 4> {0, 0, 1, 0.5f}));
    EXPECT_EQ(pose.materials[2].diffuse, (std::array<float, 4> {1, 1, 1, 1}));
}

TEST(GltfImport, StripsAndFansGiveTheFacesOfTheirTriangleList)
{
    // The quad (0,0,0) (1,0,0) (0,1,0) (1,1,0) facing +z in glTF, and a
    // target that lifts it.
    const struct {
        const char* name;
        int mode;
        std::vector<uint16_t> indices;
    } cases[] = {
        {"list", TINYGLTF_MODE_TRIANGLES, {0, 1, 2, 2, 1, 3}},
        {"strip", TINYGLTF_MODE_TRIANGLE_STRIP, {0, 1, 2, 3}},
        {"fan", TINYGLTF_MODE_TRIANGLE_FAN, {0, 1, 3, 2}},
    };
    TempFolder temp("modes");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tinygltf::Model model = tetrahedron();
        auto& primitive = model.meshes[0].primitives[0];
        primitive.attributes.erase("NORMAL");
        primitive.attributes["POSITION"] =
            testing::addFloats(model, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, TINYGLTF_TYPE_VEC3);
        primitive.targets[0]["POSITION"] = testing::addFloats(model, std::vector<float>(12, 1), TINYGLTF_TYPE_VEC3);
        primitive.indices = testing::addIndices(model, c.indices);
        primitive.mode = c.mode;
        writeGlb(model, temp.path() / "q.glb");
        ImportedSet set;
        ASSERT_EQ(importGltf(temp.path() / "q.glb", {}, set), "");
        const xfile::SourceMesh& pose = set.poses.front();
        ASSERT_EQ(pose.triangles.size(), 2u);
        // glTF's +z is the viewer's +x: each face seen from there, with the
        // smooth normals made for vertices that came without.
        for (const auto& [a, b, t] : pose.triangles) {
            const Vec face =
                cross(minus(pose.positions[b], pose.positions[a]), minus(pose.positions[t], pose.positions[a]));
            EXPECT_GT(face[0], 0);
            EXPECT_NEAR(std::abs(face[1]) + std::abs(face[2]), 0, 1e-3);
        }
        for (const Vec& n : pose.normals)
            EXPECT_NEAR(n[0], kNormalLength, 1e-7);
    }
}

}  // namespace
}  // namespace keyframes::gltf

// The cube that make_cube.mjs writes with glTF-Transform, imported by
// keyframe-gen for each of its animations: the key frames hold the values
// worked out here from the cube's design, and keyframe-check passes them.
// The build gives GLTF_CUBE (the .gltf), GLTF_IMPORTS (a folder for the
// sets) and KEYFRAME_BIN (where keyframe-gen and keyframe-check are).
#include "model/gull_model.h"
#include <gltf/image_files.h>
#include <gltf/reference_size.h>
#include <xfile/xfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace keyframes::gltf {
namespace {

using Vec = std::array<double, 3>;

// The viewer's key-frame times as shares of its 5000 ms cycle.
const int kViewerMs[13] = {0, 385, 769, 1154, 1538, 1923, 2308, 2692, 3077, 3462, 3846, 4231, 4615};

struct CubeVertex {
    Vec position, normal, lift, push, tilt;
};

// The design of make_cube.mjs.
std::vector<CubeVertex> cubeVertices()
{
    std::vector<CubeVertex> vertices;
    for (int axis = 0; axis < 3; ++axis)
        for (const int sign : {1, -1})
            for (const auto& [a, b] : {std::pair {-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                CubeVertex v {};
                v.position[axis] = sign;
                v.normal[axis] = sign;
                v.position[(axis + 1) % 3] = a;
                v.position[(axis + 2) % 3] = b;
                v.lift = {0, v.position[1] == 1 ? 1.0 : 0.0, 0};
                v.push = {v.position[0] == 1 ? 0.5 : 0.0, 0, 0};
                v.tilt = {0, axis == 0 && sign == 1 ? 1.0 : 0.0, 0};
                vertices.push_back(v);
            }
    return vertices;
}

// Node "Cube" turns a quarter about +Y and doubles, under "Stand" at x = 10;
// then glTF's (X, Y, Z) is the viewer's (Z, -X, Y).
Vec placed(const Vec& p)
{
    return {-2 * p[0], -(10 + 2 * p[2]), 2 * p[1]};
}
Vec turned(const Vec& n)
{
    return {-n[0], -n[2], n[1]};
}

struct Animation {
    const char* name;
    int index;
    double duration;
    std::function<std::array<double, 2>(double)> weights;
};

const Animation kAnimations[] = {
    {"step", 0, 2,
        [](double t) {
            return t < 1 ? std::array {0.0, 0.0} : std::array {1.0, 0.5};
        }},
    {"linear", 1, 3,
        [](double t) {
            return t <= 1 ? std::array {t, 0.0} : std::array {1 - (t - 1) / 2, (t - 1) / 2};
        }},
    {"cubic", 2, 2,
        [](double t) {
            return std::array {t * t / 4, t <= 1 ? 1 - t : (t - 1) * (t - 1)};
        }},
};

std::vector<std::byte> readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(bytes.size());
    std::transform(bytes.begin(), bytes.end(), out.begin(), [](char c) { return static_cast<std::byte>(c); });
    return out;
}

int run(const std::string& command)
{
    return WEXITSTATUS(std::system(command.c_str()));
}

void PrintTo(const Animation& animation, std::ostream* out)
{
    *out << animation.name;
}

class CubeImport : public ::testing::TestWithParam<Animation> { };

TEST_P(CubeImport, KeyFramesHoldTheWorkedOutPosesAndPassKeyframeCheck)
{
    const std::filesystem::path cube = GLTF_CUBE;
    const std::filesystem::path bin = KEYFRAME_BIN;
    if (!std::filesystem::exists(cube))
        GTEST_SKIP() << "no test cube from glTF-Transform (gltf.cube.make was skipped: no node packages)";
    const Animation& animation = GetParam();
    const auto set = std::filesystem::path(GLTF_IMPORTS) / animation.name;
    std::filesystem::remove_all(set);
    std::filesystem::create_directories(set.parent_path());
    const auto log = set.string() + ".log";
    ASSERT_EQ(run("'" + (bin / "keyframe-gen").string() + "' --from-gltf '" + cube.string() + "' --animation " +
                  std::to_string(animation.index) + " '" + set.string() + "' >'" + log + "' 2>&1"),
        0)
        << "keyframe-gen failed; see " << log;
    EXPECT_EQ(run("'" + (bin / "keyframe-check").string() + "' '" + set.string() + "' >>'" + log + "' 2>&1"), 0)
        << "keyframe-check refused the set; see " << log;

    // The poses worked out from the design, before the common scale and centre.
    const auto design = cubeVertices();
    std::vector<std::vector<Vec>> positions, normals;
    Vec low {1e300, 1e300, 1e300}, high {-1e300, -1e300, -1e300};
    for (const int ms : kViewerMs) {
        const auto w = animation.weights(ms / 5000.0 * animation.duration);
        std::vector<Vec> pose, turnedNormals;
        for (const CubeVertex& v : design) {
            Vec p {}, n {};
            for (size_t k = 0; k < 3; ++k) {
                p[k] = v.position[k] + w[0] * v.lift[k] + w[1] * v.push[k];
                n[k] = v.normal[k] + w[1] * v.tilt[k];
            }
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            pose.push_back(placed(p));
            turnedNormals.push_back(turned({n[0] / length, n[1] / length, n[2] / length}));
            for (size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], pose.back()[k]);
                high[k] = std::max(high[k], pose.back()[k]);
            }
        }
        positions.push_back(pose);
        normals.push_back(turnedNormals);
    }
    const ReferenceBox& gull = gullReferenceBox();
    // As large as fits the gull's box, centred on it.
    double scale = 1e300;
    for (size_t k = 0; k < 3; ++k)
        scale = std::min(scale, gull.extent[k] / (high[k] - low[k]));

    for (size_t f = 0; f < 13; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "Vostrane_lores_%02zu.x", f);
        SCOPED_TRACE(name);
        const xfile::ReadResult read = xfile::readFile(set / name);
        ASSERT_TRUE(read.ok()) << read.error;
        const xfile::Mesh& mesh = read.mesh;
        ASSERT_EQ(mesh.layout.components, xfile::kPosition | xfile::kNormal);
        ASSERT_EQ(mesh.vertexCount, design.size());
        for (size_t v = 0; v < design.size(); ++v) {
            float stored[6];
            std::memcpy(stored, mesh.vertices.data() + v * 24, 24);
            for (size_t k = 0; k < 3; ++k) {
                const double expected = (positions[f][v][k] - (low[k] + high[k]) / 2) * scale + gull.centre[k];
                EXPECT_NEAR(stored[k], expected, 1e-5 * gull.extent[1]) << "vertex " << v << " axis " << k;
                // Unit normals made as long as our gull's, which the viewer lights as they are.
                EXPECT_NEAR(stored[3 + k], normals[f][v][k] * kNormalLength, 1e-7)
                    << "normal of vertex " << v << " axis " << k;
            }
        }
        // Each face's triangles 0 2 1, 0 3 2 (counter-clockwise from outside
        // in glTF) come with their index order reversed.
        std::vector<uint32_t> indices;
        for (uint32_t face = 0; face < 6; ++face) {
            const uint32_t b = face * 4;
            const bool positive = face % 2 == 0;
            const std::vector<uint32_t> own = positive ? std::vector<uint32_t> {b, b + 2, b + 1, b, b + 3, b + 2}
                                                       : std::vector<uint32_t> {b, b + 1, b + 2, b, b + 2, b + 3};
            indices.insert(indices.end(), own.begin(), own.end());
        }
        EXPECT_EQ(mesh.indices, indices);
    }

    const xfile::ReadResult first = xfile::readFile(set / "Vostrane_lores_00.x");
    ASSERT_EQ(first.mesh.materials.size(), 1u);
    const xfile::Material& material = first.mesh.materials[0];
    const double linear[3] = {0.2, 0.4, 0.6};
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(material.diffuse[k], 1.055 * std::pow(linear[k], 1 / 2.4) - 0.055, 1e-6);
    EXPECT_EQ(material.diffuse[3], 1.0f);
    Image texture;
    ASSERT_EQ(decodeImage(readAll(set / material.textureFilename), texture), "") << material.textureFilename;
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(
        texture.pixels, (std::vector<uint8_t> {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(
    Samplers, CubeImport, ::testing::ValuesIn(kAnimations), [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace keyframes::gltf

// The writer: what it writes reads back bit for bit in both encodings; what it
// cannot write it refuses.
#include "own_temp_path.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <random>

namespace xfile {
// Names the encoding in test listings instead of dumping its bytes.
void PrintTo(Format format, std::ostream* out)
{
    *out << (format == Format::Text ? "Text" : "Binary");
}
}  // namespace xfile

namespace xfile::test {
namespace {

// A mesh with awkward floats: tiny, huge, negative zero, values that need all
// nine significant digits, and triangles whose materials are not grouped.
SourceMesh awkwardMesh()
{
    SourceMesh m;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-1000, 1000);
    for (int i = 0; i < 200; ++i) {
        m.positions.push_back({any(random), any(random) * 1e-20f, any(random) * 1e20f});
        const float x = any(random), y = any(random), z = any(random);
        const float l = std::sqrt(x * x + y * y + z * z);
        m.normals.push_back({x / l, y / l, z / l});
    }
    m.positions[0] = {-0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
    m.positions[1] = {0.1f, 1.0f / 3.0f, 16777217.0f};
    for (uint32_t t = 0; t + 2 < 199; ++t) {  // vertex 199 is in no triangle
        m.triangles.push_back({t, t + 1, t + 2});
        m.triangleMaterials.push_back(t % 3 == 1 ? 1 : 0);
    }
    Material plain;
    plain.diffuse = {0.1f, 0.2f, 0.3f, 1};
    plain.power = 12.5f;
    plain.specular = {0.4f, 0.5f, 0.6f};
    plain.emissive = {0.7f, 0.8f, 0.9f};
    Material textured = plain;
    textured.textureFilename = "maps\\feather \\\\ 01.png";
    m.materials = {textured, plain};
    return m;
}

class RoundTrip : public testing::TestWithParam<Format> { };

TEST_P(RoundTrip, ReadsBackTheSameMeshBitForBit)
{
    const SourceMesh source = awkwardMesh();
    const std::vector<std::byte> file = writeMemory(source, GetParam());
    ASSERT_FALSE(file.empty());
    const ReadResult r = readMemory(file, "written.x");
    ASSERT_TRUE(r.ok()) << r.error;
    const Mesh& m = r.mesh;
    ASSERT_EQ(m.vertexCount, source.positions.size());  // no vertex duplicated
    EXPECT_EQ(m.layout.stride(), 24u);
    for (uint32_t v = 0; v < m.vertexCount; ++v) {
        ASSERT_EQ(std::memcmp(position(m, v).data(), source.positions[v].data(), 12), 0) << "vertex " << v;
        ASSERT_EQ(std::memcmp(normal(m, v).data(), source.normals[v].data(), 12), 0) << "normal " << v;
    }
    ASSERT_EQ(m.materials.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Material& a = source.materials[i];
        const Material& b = m.materials[i];
        EXPECT_EQ(a.diffuse, b.diffuse);
        EXPECT_EQ(a.power, b.power);
        EXPECT_EQ(a.specular, b.specular);
        EXPECT_EQ(a.emissive, b.emissive);
        EXPECT_EQ(a.textureFilename, b.textureFilename);
    }
    // Subset i holds the triangles of material i, in their written order.
    std::vector<uint32_t> expected;
    for (uint32_t material : {0u, 1u}) {
        for (size_t t = 0; t < source.triangles.size(); ++t) {
            if (source.triangleMaterials[t] != material)
                continue;
            expected.insert(expected.end(), source.triangles[t].begin(), source.triangles[t].end());
        }
    }
    EXPECT_EQ(m.indices, expected);
    EXPECT_EQ(m.subsets.at(1).firstTriangle, m.subsets.at(0).triangleCount);
}

TEST_P(RoundTrip, TextureCoordinatesAndAMeshWithoutMaterialsOrNormals)
{
    SourceMesh source;
    source.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    source.texCoords = {{0, 0}, {1, 0.25f}, {0.125f, 1}};
    source.triangles = {{0, 1, 2}};
    const ReadResult r = readMemory(writeMemory(source, GetParam()), "written.x");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.mesh.layout.components, kPosition | kTexCoord);
    EXPECT_TRUE(r.mesh.materials.empty());
    std::array<float, 2> uv;
    std::memcpy(uv.data(), r.mesh.vertices.data() + r.mesh.layout.stride() + r.mesh.layout.texCoordOffset(), 8);
    EXPECT_EQ(uv, (std::array<float, 2> {1, 0.25f}));
}

TEST_P(RoundTrip, WriteFileCreatesAFileThatReadFileLoads)
{
    const auto path = ownTempPath(GetParam() == Format::Text ? "xfile_writer_text.x" : "xfile_writer_binary.x");
    ASSERT_EQ(writeFile(path, awkwardMesh(), GetParam()), "");
    const ReadResult r = readFile(path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.mesh.vertexCount, 200u);
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, testing::Values(Format::Text, Format::Binary),
    [](const auto& info) { return testing::PrintToString(info.param); });

TEST(Writer, TextFormatIsPlainDirectXText)
{
    SourceMesh source;
    source.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    source.triangles = {{0, 1, 2}};
    const std::vector<std::byte> file = writeMemory(source, Format::Text);
    const std::string text(reinterpret_cast<const char*>(file.data()), file.size());
    EXPECT_EQ(text.rfind("xof 0303txt 0032\n", 0), 0u);
    EXPECT_NE(text.find("Mesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,2;;\n}"), std::string::npos) << text;
}

TEST(Writer, RefusesMeshesItCannotWriteFaithfully)
{
    struct Case {
        const char* label;
        void (*spoil)(SourceMesh&);
        const char* expected;
    };
    const Case cases[] = {
        {"normal count", [](SourceMesh& m) { m.normals.pop_back(); }, "normal count differs"},
        {"texcoord count",
            [](SourceMesh& m) {
                m.texCoords = {{0, 0}};
            },
            "texture coordinate count differs"},
        {"index", [](SourceMesh& m) { m.triangles[3][1] = 200; }, "triangle 3 names vertex 200 of 200"},
        {"nan", [](SourceMesh& m) { m.positions[5][2] = std::nanf(""); }, "vertex 5 is not finite"},
        {"inf normal", [](SourceMesh& m) { m.normals[2][0] = INFINITY; }, "normal 2 is not finite"},
        {"material index", [](SourceMesh& m) { m.triangleMaterials[4] = 2; }, "triangle 4 names material 2"},
        {"material count", [](SourceMesh& m) { m.triangleMaterials.pop_back(); }, "one material index per triangle"},
        {"quote", [](SourceMesh& m) { m.materials[0].textureFilename = "a\"b"; }, "material 0 has a texture name"},
    };
    for (const Case& c : cases) {
        SourceMesh mesh = awkwardMesh();
        c.spoil(mesh);
        EXPECT_NE(validate(mesh).find(c.expected), std::string::npos) << c.label << ": " << validate(mesh);
        EXPECT_TRUE(writeMemory(mesh, Format::Binary).empty()) << c.label;
        const std::string error = writeFile("/nonexistent-dir/m.x", mesh, Format::Text);
        EXPECT_EQ(error.rfind("/nonexistent-dir/m.x: ", 0), 0u) << error;
    }
    EXPECT_EQ(
        writeFile("/nonexistent-dir/m.x", awkwardMesh(), Format::Text), "/nonexistent-dir/m.x: cannot create the file");
}

// Another pose of the same shape: every position and normal moved, the rest as it was.
SourceMesh movedPose(SourceMesh pose)
{
    for (auto& p : pose.positions)
        p = {p[1] + 0.5f, -p[2], p[0] * 3.0f};
    for (auto& n : pose.normals)
        n = {n[2], n[0], -n[1]};
    return pose;
}

// The shapes whose shared text differs in form: faces and normals, texture coordinates, materials
// with and without texture names, no triangles at all.
std::vector<std::pair<const char*, SourceMesh>> shapes()
{
    std::vector<std::pair<const char*, SourceMesh>> all;
    all.emplace_back("normals and materials", awkwardMesh());
    SourceMesh plain = awkwardMesh();
    plain.normals.clear();
    plain.materials.clear();
    plain.triangleMaterials.clear();
    all.emplace_back("neither normals nor materials", plain);
    SourceMesh textured = awkwardMesh();
    for (size_t i = 0; i < textured.positions.size(); ++i)
        textured.texCoords.push_back({static_cast<float>(i) / 7, 1.0f / static_cast<float>(i + 3)});
    all.emplace_back("texture coordinates", textured);
    SourceMesh noFaces = awkwardMesh();
    noFaces.triangles.clear();
    noFaces.triangleMaterials.clear();
    all.emplace_back("no triangles", noFaces);
    return all;
}

TEST(TextMeshTail, EveryPoseIsWrittenInTheBytesOfTheWholeWriter)
{
    for (const auto& [what, shape] : shapes()) {
        SCOPED_TRACE(what);
        const TextMeshTail tail(shape);
        ASSERT_EQ(tail.problem(), "");
        for (const SourceMesh& pose : {shape, movedPose(shape), movedPose(movedPose(shape))}) {
            EXPECT_EQ(validate(pose, tail), "");
            const std::vector<std::byte> whole = writeMemory(pose, Format::Text);
            ASSERT_FALSE(whole.empty());
            EXPECT_EQ(writeMemory(pose, tail), whole);
        }
    }
}

TEST(TextMeshTail, RefusesAPoseOfAnotherShapeOrNotFinite)
{
    const SourceMesh shape = awkwardMesh();
    const TextMeshTail tail(shape);
    struct Case {
        const char* what;
        void (*change)(SourceMesh&);
        const char* says;
    };
    const Case cases[] = {
        {"a vertex more",
            [](SourceMesh& m) {
                m.positions.push_back({0, 0, 0});
            },
            "vertex count 201 differs from the shape's 200"},
        {"no normals", [](SourceMesh& m) { m.normals.clear(); }, "normal count differs from vertex count"},
        {"a triangle less",
            [](SourceMesh& m) {
                m.triangles.pop_back();
                m.triangleMaterials.pop_back();
            },
            "triangles, texture coordinates or materials differ in number from the shape's"},
        {"texture coordinates",
            [](SourceMesh& m) {
                m.texCoords.assign(m.positions.size(), {0, 0});
            },
            "triangles, texture coordinates or materials differ in number from the shape's"},
        {"a material less", [](SourceMesh& m) { m.materials.pop_back(); },
            "triangles, texture coordinates or materials differ in number from the shape's"},
        {"an infinite position", [](SourceMesh& m) { m.positions[17][1] = std::numeric_limits<float>::infinity(); },
            "vertex 17 is not finite"},
        {"a normal that is not a number", [](SourceMesh& m) { m.normals[5][0] = std::nanf(""); },
            "normal 5 is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceMesh pose = shape;
        c.change(pose);
        EXPECT_EQ(validate(pose, tail), c.says);
        EXPECT_TRUE(writeMemory(pose, tail).empty());
    }
    SourceMesh unnormalled = shape;
    unnormalled.normals.clear();
    EXPECT_EQ(validate(shape, TextMeshTail(unnormalled)), "normals given where the shape has none");

    // A shape that cannot be written makes a tail that writes nothing, and says why.
    SourceMesh broken = shape;
    broken.triangles[3][1] = 200;
    const TextMeshTail refused(broken);
    EXPECT_EQ(refused.problem(), "triangle 3 names vertex 200 of 200");
    EXPECT_EQ(validate(shape, refused), refused.problem());
    EXPECT_TRUE(writeMemory(shape, refused).empty());
}

}  // namespace
}  // namespace xfile::test

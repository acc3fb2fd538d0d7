// The reader on small inline files: syntax, objects, vertex order and duplication,
// frames, layout, subsets, several meshes.
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>

namespace xfile::test {
namespace {

using Vec3 = std::array<float, 3>;

// A unit quad in the z = 0 plane, with a name, a GUID, comments and both separators.
constexpr const char* kQuad = R"(
template Vector { <3d82ab5e-62da-11cf-ab39-0020af71e433> FLOAT x; FLOAT y; FLOAT z; }
// comment
# another comment
Mesh quad {
  <12345678-0000-0000-0000-000000000000>
  4;
  0.0; 0.0; 0.0;,
  1.0; 0.0; 0.0;,
  1.0; 1.0; 0.0;,
  0.0; 1.0; 0.0;;
  1;
  4; 0, 1, 2, 3;;
}
)";

TEST(Reader, QuadIsAFanOfTwoTrianglesWithPositionsInFileOrder)
{
    const ReadResult r = readText(kQuad);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.mesh.layout.components, kPosition);
    EXPECT_EQ(r.mesh.layout.stride(), 12u);
    ASSERT_EQ(r.mesh.vertexCount, 4u);
    EXPECT_EQ(position(r.mesh, 2), (Vec3 {1, 1, 0}));
    EXPECT_EQ(r.mesh.indices, (std::vector<uint32_t> {0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(r.mesh.subsets.size(), 1u);
    EXPECT_EQ(r.mesh.subsets[0].firstTriangle, 0u);
    EXPECT_EQ(r.mesh.subsets[0].triangleCount, 2u);
    EXPECT_TRUE(r.mesh.materials.empty());
}

// Two triangles sharing vertices 0 and 2, with normals given per face corner.
std::string twoTriangles(const char* faceNormals)
{
    return std::string(R"(
Mesh {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals {
    3; 0;0;1;, 0;1;0;, 1;0;0;;
    2; )") +
        faceNormals + R"(;
  }
})";
}

TEST(Reader, NormalsPerVertexNeedNoDuplicates)
{
    const ReadResult r = readText(twoTriangles("3;0,0,0;, 3;0,0,0;"));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.mesh.layout.stride(), 24u);
    ASSERT_EQ(r.mesh.vertexCount, 4u);
    for (uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(normal(r.mesh, v), (Vec3 {0, 0, 1}));
    EXPECT_EQ(r.mesh.indices, (std::vector<uint32_t> {0, 1, 2, 0, 2, 3}));
}

TEST(Reader, CornerWithAnotherNormalGetsOneDuplicateAfterTheFileVertices)
{
    // Second face: vertex 0 with normal 1, vertex 2 with normal 2, vertex 3 with normal 1.
    const ReadResult r = readText(twoTriangles("3;0,0,0;, 3;1,2,1;"));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.mesh.vertexCount, 6u);  // 4 of the file, then copies of 0 and 2
    EXPECT_EQ(r.mesh.indices, (std::vector<uint32_t> {0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(position(r.mesh, 4), position(r.mesh, 0));
    EXPECT_EQ(position(r.mesh, 5), position(r.mesh, 2));
    EXPECT_EQ(normal(r.mesh, 0), (Vec3 {0, 0, 1}));
    EXPECT_EQ(normal(r.mesh, 4), (Vec3 {0, 1, 0}));
    EXPECT_EQ(normal(r.mesh, 5), (Vec3 {1, 0, 0}));
    EXPECT_EQ(normal(r.mesh, 3), (Vec3 {0, 1, 0}));  // first use of vertex 3: no copy
}

// A list of more normals than corners and vertices, of which the faces use a
// few (one of them twice, under two indices): the mesh is the one that the
// used normals alone make.
TEST(Reader, NormalsThatNoCornerUsesLeaveTheMeshAsTheUsedOnesMakeIt)
{
    const ReadResult expected = readText(twoTriangles("3;0,0,0;, 3;1,2,1;"));
    std::string normals;
    for (int i = 0; i < 20; ++i) {
        normals += i == 5 || i == 19 ? "0;0;1;" : i == 11 ? "0;1;0;" : i == 17 ? "1;0;0;" : "7;7;7;";
        normals += i < 19 ? "," : ";";
    }
    const ReadResult r = readText(R"(
Mesh {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 20; )" +
        normals + R"( 2; 3;5,5,19;, 3;11,17,11;; }
})");
    ASSERT_TRUE(expected.ok()) << expected.error;
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.mesh.vertexCount, expected.mesh.vertexCount);
    EXPECT_EQ(r.mesh.vertices, expected.mesh.vertices);
    EXPECT_EQ(r.mesh.indices, expected.mesh.indices);
}

TEST(Reader, SameNormalValueUnderAnotherIndexIsNoDuplicate)
{
    const ReadResult r = readText(R"(
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3;0,1,2;, 3;2,1,0;;
  MeshNormals { 2; 0;0;1;, 0;0;1;; 2; 3;0,0,0;, 3;1,1,1;; } })");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.mesh.vertexCount, 3u);
}

constexpr const char* kMaterials = R"(
Material Red { 1;0;0;1;; 10; 0.5;0.5;0.5;; 0;0;0;; TextureFilename { "red.png"; } }
Mesh {
  3; 0;0;0;, 1;0;0;, 0;1;0;;
  3; 3;0,1,2;, 3;0,2,1;, 3;1,2,0;;
  MeshMaterialList {
    2; 3; 1, 0, 1;;
    { Red }
    Material { 0;0;1;0.5;; 2; 0;0;0;; 0.25;0.25;0.25;; TextureFileName { "blue.dds"; } }
  }
}
)";

TEST(Reader, MaterialsInListOrderWithSubsetsGroupingFacesStably)
{
    const ReadResult r = readText(kMaterials);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.mesh.materials.size(), 2u);
    const Material& red = r.mesh.materials[0];
    EXPECT_EQ(red.diffuse, (std::array<float, 4> {1, 0, 0, 1}));
    EXPECT_EQ(red.power, 10.0f);
    EXPECT_EQ(red.specular, (std::array<float, 3> {0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(red.textureFilename, "red.png");
    EXPECT_EQ(r.mesh.materials[1].textureFilename, "blue.dds");
    EXPECT_EQ(r.mesh.materials[1].emissive, (std::array<float, 3> {0.25f, 0.25f, 0.25f}));
    ASSERT_EQ(r.mesh.subsets.size(), 2u);
    EXPECT_EQ(r.mesh.subsets[0].firstTriangle, 0u);
    EXPECT_EQ(r.mesh.subsets[0].triangleCount, 1u);
    EXPECT_EQ(r.mesh.subsets[1].firstTriangle, 1u);
    EXPECT_EQ(r.mesh.subsets[1].triangleCount, 2u);
    // Subset 0: face 1; subset 1: faces 0 and 2 in file order.
    EXPECT_EQ(r.mesh.indices, (std::vector<uint32_t> {0, 2, 1, 0, 1, 2, 1, 2, 0}));
}

// The index buffer of one mesh: each face's fan, grouped by subset in file
// order, whether or not the faces are all triangles already in subset order.
TEST(Reader, IndicesAreEachFacesFanGroupedBySubset)
{
    struct Case {
        const char* name;
        const char* faces;      // of the mesh's four vertices
        const char* materials;  // the face material indices of two materials, or none
        std::vector<uint32_t> indices;
    };
    const Case cases[] = {
        {"triangles", "2; 3;0,1,2;, 3;2,1,3;;", "", {0, 1, 2, 2, 1, 3}},
        {"a quad and a face of two corners", "2; 4;0,1,2,3;, 2;3,0;;", "", {0, 1, 2, 0, 2, 3}},
        {"a pentagon and a face of one corner", "2; 5;0,1,2,3,1;, 1;3;;", "", {0, 1, 2, 0, 2, 3, 0, 3, 1}},
        {"triangles in subset order", "3; 3;0,1,2;, 3;2,1,3;, 3;3,2,0;;", "3; 0, 0, 1;", {0, 1, 2, 2, 1, 3, 3, 2, 0}},
        {"triangles out of subset order", "3; 3;0,1,2;, 3;2,1,3;, 3;3,2,0;;", "3; 1, 0, 1;",
            {2, 1, 3, 0, 1, 2, 3, 2, 0}},
        // Fewer indices than faces: the last covers the rest.
        {"the last of two materials for three faces", "3; 3;0,1,2;, 3;2,1,3;, 3;3,2,0;;", "2; 1, 0;",
            {2, 1, 3, 3, 2, 0, 0, 1, 2}},
        {"the one material for three faces", "3; 3;0,1,2;, 3;2,1,3;, 3;3,2,0;;", "1; 1;", {0, 1, 2, 2, 1, 3, 3, 2, 0}},
    };
    for (const Case& c : cases) {
        std::string body = std::string("Mesh { 4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;; ") + c.faces;
        if (*c.materials) {
            body += std::string(" MeshMaterialList { 2; ") + c.materials +
                "; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; } }";
        }
        body += " }";
        const ReadResult r = readText(body);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
        EXPECT_EQ(r.mesh.indices, c.indices) << c.name;
    }
}

TEST(Reader, SingleMaterialIndexCoversAllFaces)
{
    const ReadResult r = readText(R"(
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,1;;
  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } })");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.mesh.subsets.size(), 1u);
    EXPECT_EQ(r.mesh.subsets[0].triangleCount, 2u);
    EXPECT_TRUE(r.mesh.materials[0].textureFilename.empty());
}

TEST(Reader, ColoursAndTextureCoordinatesWidenTheLayout)
{
    const ReadResult r = readText(R"(
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
  MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }
  MeshTextureCoords { 3; 0;0;, 1;0;, 0.5;1;; }
  MeshVertexColors { 2; 0; 1;0;0;1;;, 2; 0;0.5;1;0;;; } })");
    ASSERT_TRUE(r.ok()) << r.error;
    const VertexLayout& layout = r.mesh.layout;
    EXPECT_EQ(layout.components, kPosition | kNormal | kColor | kTexCoord);
    EXPECT_EQ(layout.stride(), 36u);
    EXPECT_EQ(layout.colorOffset(), 24u);
    EXPECT_EQ(layout.texCoordOffset(), 28u);
    auto color = [&](uint32_t v) {
        std::array<uint8_t, 4> c;
        std::memcpy(c.data(), r.mesh.vertices.data() + v * layout.stride() + layout.colorOffset(), 4);
        return c;
    };
    EXPECT_EQ(color(0), (std::array<uint8_t, 4> {0, 0, 255, 255}));      // B, G, R, A of red
    EXPECT_EQ(color(1), (std::array<uint8_t, 4> {255, 255, 255, 255}));  // not in the list: white
    EXPECT_EQ(color(2), (std::array<uint8_t, 4> {255, 128, 0, 0}));
    std::array<float, 2> uv;
    std::memcpy(uv.data(), r.mesh.vertices.data() + 2 * layout.stride() + layout.texCoordOffset(), 8);
    EXPECT_EQ(uv, (std::array<float, 2> {0.5f, 1}));
}

TEST(Reader, FramesPlaceMeshesByTheirCombinedTransform)
{
    // Outer frame: scale x by 2; inner frame: translate by (1, 2, 3). p' = p * inner * outer.
    const ReadResult r = readText(R"(
Frame outer {
  FrameTransformMatrix { 2,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Frame inner {
    FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,2,3,1;; }
    Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
      MeshNormals { 1; 0.6;0.8;0;; 1; 3;0,0,0;; } }
  }
})");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(position(r.mesh, 0), (Vec3 {2, 2, 3}));
    EXPECT_EQ(position(r.mesh, 1), (Vec3 {4, 2, 3}));
    // Normal by the inverse transpose: (0.6 / 2, 0.8, 0), renormalised.
    const Vec3 n = normal(r.mesh, 0);
    const double length = std::hypot(0.3, 0.8);
    EXPECT_NEAR(n[0], 0.3 / length, 1e-6);
    EXPECT_NEAR(n[1], 0.8 / length, 1e-6);
    EXPECT_EQ(n[2], 0.0f);
}

// Placements in frames that share outer frames, and in the outer frame after
// its inner ones: each takes its own chain of frames, whatever came before.
TEST(Reader, SiblingFramesEachTakeTheirOwnChainOfTransforms)
{
    const ReadResult r = readText(R"(
Mesh p { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
Frame a {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
  Frame b { FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; } { p } }
  Frame c { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; } { p } }
  { p }
}
Frame d {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,5,1;; }
  Frame e { { p } }
})");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.mesh.vertexCount, 12u);
    const Vec3 expected[][2] = {
        {{10, 0, 0}, {12, 0, 0}},  // b in a
        {{10, 1, 0}, {11, 1, 0}},  // c in a
        {{10, 0, 0}, {11, 0, 0}},  // a
        {{0, 0, 5}, {1, 0, 5}},    // e in d
    };
    for (uint32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(position(r.mesh, 3 * p), expected[p][0]) << "placement " << p;
        EXPECT_EQ(position(r.mesh, 3 * p + 1), expected[p][1]) << "placement " << p;
    }
}

TEST(Reader, IdentityFramesKeepPositionsAndNormalsBitForBit)
{
    const ReadResult r = readText(R"(
Frame { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Mesh { 3; 0.1;0.2;0.3;, 1e-30;7;0;, 0;1;0;; 1; 3;0,1,2;;
    MeshNormals { 1; 0.1;0.2;0.3;; 1; 3;0,0,0;; } } })");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(position(r.mesh, 0), (Vec3 {0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(position(r.mesh, 1), (Vec3 {1e-30f, 7, 0}));
    EXPECT_EQ(normal(r.mesh, 0), (Vec3 {0.1f, 0.2f, 0.3f}));  // not renormalised
}

TEST(Reader, SeveralMeshesMergeVerticesFirstThenDuplicatesAndMaterials)
{
    const ReadResult r = readText(R"(
Mesh a { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,1;;
  MeshNormals { 2; 0;0;1;, 0;0;-1;; 2; 3;0,0,0;, 3;1,1,1;; }
  MeshMaterialList { 1; 1; 0;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }
Mesh b { 3; 5;0;0;, 6;0;0;, 5;1;0;; 1; 3;2,1,0;;
  MeshNormals { 1; 1;0;0;; 1; 3;0,0,0;; }
  MeshMaterialList { 1; 1; 0;; Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } } }
)");
    ASSERT_TRUE(r.ok()) << r.error;
    // 3 + 3 file vertices, then the three copies of mesh a's second face.
    ASSERT_EQ(r.mesh.vertexCount, 9u);
    EXPECT_EQ(position(r.mesh, 3), (Vec3 {5, 0, 0}));
    EXPECT_EQ(r.mesh.indices, (std::vector<uint32_t> {0, 1, 2, 6, 7, 8, 5, 4, 3}));
    ASSERT_EQ(r.mesh.materials.size(), 2u);
    EXPECT_EQ(r.mesh.materials[1].diffuse[1], 1.0f);
    ASSERT_EQ(r.mesh.subsets.size(), 2u);
    EXPECT_EQ(r.mesh.subsets[1].firstTriangle, 2u);
    EXPECT_EQ(r.mesh.subsets[1].triangleCount, 1u);
}

TEST(Reader, UnknownAndSkinningObjectsAreSkippedNestedOnesIncluded)
{
    const ReadResult r = readText(R"(
AnimTicksPerSecond { 24; }
Frame root {
  Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
    XSkinMeshHeader { 1; 1; 1; }
    SkinWeights { "bone"; 1; 99999; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }
    Unknown { Deeper { { root } 1; "s"; } } }
}
AnimationSet { Animation { { root } AnimationKey { 0; 1; 0; 4; 1,0,0,0;;; } } })");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.mesh.vertexCount, 3u);
}

// A number too close to zero for a float rounds to zero, keeping its sign, as any rounding does.
TEST(Reader, NumbersBelowTheFloatRangeRoundToZero)
{
    const ReadResult r = readText("Mesh { 3; 1e-999;-1e-46;+2.5e-3;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }");
    ASSERT_TRUE(r.ok()) << r.error;
    const Vec3 p = position(r.mesh, 0);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_FALSE(std::signbit(p[0]));
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_TRUE(std::signbit(p[1]));
    EXPECT_EQ(p[2], 2.5e-3f);
}

// Every shape a decimal number may take, next to separators, braces, comments and the end of a line.
TEST(Reader, DecimalNumbersOfEveryShapeReadAsWritten)
{
    const ReadResult r = readText("Mesh { 3; 1.;.5;+5;,-0;1.e5;1E+05;, 007,-2.5e-1 //c\n,.0e0;; 1;\n 3;0,1,+2;;}");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(position(r.mesh, 0), (Vec3 {1.0f, 0.5f, 5.0f}));
    const Vec3 second = position(r.mesh, 1);
    EXPECT_EQ(second, (Vec3 {0.0f, 1e5f, 1e5f}));
    EXPECT_TRUE(std::signbit(second[0]));
    EXPECT_EQ(position(r.mesh, 2), (Vec3 {7.0f, -0.25f, 0.0f}));
    EXPECT_EQ(r.mesh.indices, (std::vector<uint32_t> {0, 1, 2}));
}

// Words that plain double arithmetic reads exactly and words it leaves to
// std::from_chars (many digits, large powers of ten, a double halfway between
// two floats, as 8.000000476837159 and ...157 round to, integers above 32
// bits) give the float that std::from_chars gives, bit for bit.
TEST(Reader, EveryNumberWordGivesTheNearestFloat)
{
    const char* const kWords[] = {"16777217", "16777219", "4294967295", "4294967296", "+33554435", "0.1", "-0.3",
        "12345678901234567890123", "0.000000000000000000000000001", "1e22", "1e23", "9007199254740993", "1.00000006",
        "8.000000476837159", "8.000000476837157", "3.4028235e38", "1.17549435e-38", "0000000000000000000000000000001",
        "-0.0000000000000000000001e22"};
    for (const char* word : kWords) {
        const std::string number = word;
        const ReadResult r = readText("Mesh { 3; " + number + ";0;" + number + ";, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }");
        ASSERT_TRUE(r.ok()) << word << ": " << r.error;
        const std::string body = number.front() == '+' ? number.substr(1) : number;
        float expected = 0;
        ASSERT_EQ(std::from_chars(body.data(), body.data() + body.size(), expected).ec, std::errc()) << word;
        const Vec3 p = position(r.mesh, 0);
        EXPECT_EQ(std::bit_cast<uint32_t>(p[0]), std::bit_cast<uint32_t>(expected)) << word;
        EXPECT_EQ(std::bit_cast<uint32_t>(p[2]), std::bit_cast<uint32_t>(expected)) << word;
    }
}

// Digits are read 8 at a time where 8 bytes lie before the end of the file,
// one at a time after that: words with their digits across and on either side
// of groups of 8, followed by one more value or by the end within 8 bytes
// (spaces after the last brace move it), read as std::from_chars reads them.
TEST(Reader, NumberWordsAcrossGroupsOfEightDigitsReadToTheNearestFloat)
{
    const char* const kWords[] = {"1234567", "12345678", "123456789", "-87654321", "1234567.8", "12345678.9",
        "0.12345678", "0.123456789", "-1234567812345678", "12345678123456789", "0.00000000123456789",
        "99999999.99999999", "9999999999999999999", "00000000.00000001", "12345678e3", "1.2345678e-5", "7.e7", "3",
        "-.5"};
    for (const char* word : kWords) {
        const std::string number = word;
        const std::string body = number.front() == '+' ? number.substr(1) : number;
        float expected = 0;
        ASSERT_EQ(std::from_chars(body.data(), body.data() + body.size(), expected).ec, std::errc()) << word;
        for (size_t padding = 0; padding <= 9; ++padding) {
            // The word ends the file's last vertex, 8 bytes before its last brace.
            const ReadResult r =
                readText("Mesh { 1; " + number + ";" + number + ";" + number + ";; 0;; }" + std::string(padding, ' '));
            ASSERT_TRUE(r.ok()) << word << ": " << r.error;
            const Vec3 p = position(r.mesh, 0);
            for (const float f : p)
                EXPECT_EQ(std::bit_cast<uint32_t>(f), std::bit_cast<uint32_t>(expected)) << word << " " << padding;
        }
    }
}

// Face indices, read the same way, near the end of the file and away from it:
// the value each gives (named by the error when it is out of range), or the
// error of a word that is not a 32-bit integer.
TEST(Reader, IndexWordsAcrossGroupsOfEightDigitsReadAsWritten)
{
    struct Case {
        const char* word;
        const char* error;  // empty: the face reads as 0,1,2
    };
    const Case kCases[] = {
        {"2", ""},
        {"+2", ""},
        {"00000002", ""},
        {"000000002", ""},
        {"0000000000000000000000002", ""},
        {"12345678", "Mesh: index 12345678 out of range (3)"},
        {"123456789", "Mesh: index 123456789 out of range (3)"},
        {"87654321", "Mesh: index 87654321 out of range (3)"},
        {"4294967295", "Mesh: index 4294967295 out of range (3)"},
        {"+0004294967295", "Mesh: index 4294967295 out of range (3)"},
        {"4294967296", "Mesh: index is not a non-negative integer (4294967296)"},
        {"18446744073709551618", "Mesh: index is not a non-negative integer (18446744073709551618)"},
        {"2.5", "Mesh: index is not a non-negative integer (2.5)"},
        {"123456789.0", "Mesh: index is not a non-negative integer (123456789.0)"},
    };
    for (const Case& c : kCases) {
        const std::string word = c.word;
        for (const bool last : {true, false}) {
            for (size_t padding = 0; padding <= 9; ++padding) {
                const std::string face = last ? "3;0,1," + word : "3;" + word + ",0,1";
                const ReadResult r =
                    readText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; " + face + ";;}" + std::string(padding, ' '));
                const std::string where = word + (last ? " last, " : " first, ") + std::to_string(padding);
                if (*c.error == 0) {
                    ASSERT_TRUE(r.ok()) << where << ": " << r.error;
                    EXPECT_EQ(
                        r.mesh.indices, (last ? std::vector<uint32_t> {0, 1, 2} : std::vector<uint32_t> {2, 0, 1}))
                        << where;
                } else {
                    EXPECT_EQ(r.error, std::string("snippet.x: line 2: ") + c.error) << where;
                }
            }
        }
    }
}

// Numbers out of range in objects the reader does not use are no fault of the mesh.
TEST(Reader, ObjectsNotReadMayHoldAnyDecimalNumber)
{
    const ReadResult r = readText("AnimationKey { 0; 1; 5; 3; 1e300, -1e999, 1e-999;;; }\nMesh { " +
        std::string("3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"));
    EXPECT_TRUE(r.ok()) << r.error;
}

TEST(Reader, StringEscapesAndTextureNameKeptAsWritten)
{
    const ReadResult r = readText(R"(
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "C:\\maps\\a \"b\".tga"; } } } })");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.mesh.materials[0].textureFilename, "C:\\maps\\a \"b\".tga");
}

TEST(Reader, BinaryTokensWithDoublesAndCompressedCopiesReadTheSame)
{
    TokenWriter f("xof 0303bin 0064");
    f.open("Mesh").integers({3}).doubles({0.1, 0, 0, 1, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2});
    f.open("MeshMaterialList").integers({1, 1, 0});
    f.open("Material").doubles({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
    f.open("TextureFilename").string("t.png").close();
    f.close().close().close();
    for (const auto& bytes : {f.bytes(), compress(f.bytes()), compress(f.bytes(), 7)}) {
        const ReadResult r = readMemory(bytes, "binary.x");
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(position(r.mesh, 0), (Vec3 {0.1f, 0, 0}));
        EXPECT_EQ(r.mesh.indices, (std::vector<uint32_t> {0, 1, 2}));
        EXPECT_EQ(r.mesh.materials.at(0).textureFilename, "t.png");
    }
}

TEST(Reader, CompressedTextWithManyBlocksReadsLikeThePlainText)
{
    const std::vector<std::byte> plain = bytesOf(std::string("xof 0303txt 0032") + kMaterials);
    const ReadResult expected = readMemory(plain, "plain.x");
    ASSERT_TRUE(expected.ok()) << expected.error;
    const ReadResult r = readMemory(compress(plain, 50), "zipped.x");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.mesh.vertices, expected.mesh.vertices);
    EXPECT_EQ(r.mesh.indices, expected.mesh.indices);
}

}  // namespace
}  // namespace xfile::test

namespace xfile::test {
namespace {

TEST(Reader, FrameReferencePlacesATopLevelMeshOnlyThere)
{
    const ReadResult r = readText(R"(
Mesh tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
Frame { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,5,1;; } { tri } })");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.mesh.vertexCount, 3u);
    EXPECT_EQ(position(r.mesh, 1), (std::array<float, 3> {1, 0, 5}));
}

}  // namespace
}  // namespace xfile::test

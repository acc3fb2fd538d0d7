// Malformed and hostile input: every one an error that names the file, the
// place and the fault, never a crash or an allocation by an unchecked count.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace xfile::test {
namespace {

struct TextCase {
    const char* label;
    const char* body;  // after the header line, so line 2 is the body's first line
    const char* expected;
};

const TextCase kTextCases[] = {
    {"no mesh", "\nFrame { }\n", "snippet.x: line 4: no Mesh object"},
    {"vertex count beyond data", "Mesh {\n 4000000000;\n 0;0;0;;\n}\n", "line 3: Mesh declares 4000000000 vertices"},
    {"face count beyond data", "Mesh { 1; 0;0;0;;\n 99; 3;0,0,0;; }", "line 3: Mesh declares 99 faces"},
    {"corner count beyond data", "Mesh { 1; 0;0;0;; 1;\n 70000; 0; }", "line 3: Mesh declares 70000 face corners"},
    {"vertex index out of range", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 1; 3;0,1,3;; }",
        "line 3: Mesh: index 3 out of range (3)"},
    {"normal index out of range",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshNormals { 1; 0;0;1;;\n 1; 3;0,0,1;; } }",
        "line 4: MeshNormals: index 1 out of range (1)"},
    {"normal faces differ",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshNormals { 1; 0;0;1;;\n 1; 4;0,0,0,0;; } }",
        "line 4: MeshNormals faces do not match"},
    {"material index out of range",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshMaterialList { 1; 1;\n 1;; Material { 1;1;1;1;; 0; "
        "0;0;0;; 0;0;0;; } } }",
        "line 4: MeshMaterialList: material index 1 out of range (1)"},
    {"materials missing", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshMaterialList { 2;\n 1; 1;; } }",
        "line 4: MeshMaterialList declares 2 materials, holds 0"},
    {"unknown reference",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshMaterialList { 1; 1; 0;;\n { Nowhere } } }",
        "line 4: reference to unknown object \"Nowhere\""},
    {"colour vertex out of range", "Mesh { 1; 0;0;0;; 0;;\n MeshVertexColors { 1;\n 5; 1;1;1;1;;; } }",
        "line 4: MeshVertexColors: vertex 5 out of range (1)"},
    {"texcoords short", "Mesh { 2; 0;0;0;, 1;1;1;; 0;;\n MeshTextureCoords { 1; 0;0;; } }",
        "line 3: MeshTextureCoords holds 1 coordinates for 2 vertices"},
    {"negative count", "Mesh {\n -1; }", "line 3: Mesh: vertices is not a non-negative integer"},
    {"fractional count", "Mesh {\n 1.5; }", "line 3: Mesh: vertices is not a non-negative integer"},
    {"string as number", "Mesh { 1;\n \"x\"; 0; 0;; 0;; }", "line 3: Mesh: vertex is not a number"},
    {"short matrix", "Frame {\n FrameTransformMatrix { 1,0,0; }\n Mesh { 0;; 0;; } }",
        "line 3: FrameTransformMatrix ends before its matrix element"},
    {"unclosed object", "Mesh { 0;; 0;;\n", "line 3: Mesh object is not closed"},
    {"unterminated string", "Mesh { 0;; 0;;\n \"abc\n }", "line 3: unterminated string"},
    {"malformed GUID", "Mesh {\n <zz> 0;; 0;; }", "line 3: malformed GUID"},
    {"missing brace", "Mesh a b { }", "line 2: expected '{' after Mesh"},
    {"stray close brace", "}\n", "line 2: expected a data object or a template"},
    {"brace in template", "template T {\n { } }", "line 3: unexpected '{' in template"},
    // Numbers: the reader says what is wrong with them, and takes no value that is not finite.
    {"number too large for a float", "Mesh { 3;\n 1e39;0;0;, 1;0;0;, 0;1;0;; 0;; }",
        "line 3: Mesh: vertex 1e39 is too large for a 32-bit float"},
    {"number too large for a double", "Mesh { 3;\n 0;0;0;, -1e999;0;0;, 0;1;0;; 0;; }",
        "line 3: Mesh: vertex -1e999 is too large for a 32-bit float"},
    {"nan", "Mesh { 3; 0;0;0;,\n nan;0;0;, 0;1;0;; 0;; }", "line 3: Mesh: nan is not a finite number"},
    {"negative nan", "Mesh { 3;\n -nan;0;0;, 1;0;0;, 0;1;0;; 0;; }", "line 3: Mesh: -nan is not a finite number"},
    {"infinity", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshNormals { 1; 0;0;-Infinity;; 1; 3;0,0,0;; } }",
        "line 3: MeshNormals: -Infinity is not a finite number"},
    {"hexadecimal", "Mesh {\n 0x10; }", "line 3: Mesh: 0x10 is not a decimal number"},
    {"exponent without digits", "Mesh { 1;\n 1e;0;0;; 0;; }", "line 3: Mesh: 1e is not a decimal number"},
    // Words that are no number after numbers of the same run, and where the file ends inside one.
    {"two points", "Mesh { 1; 0;\n 1..2;0;; 0;; }", "line 3: Mesh: 1..2 is not a decimal number"},
    {"a sign alone", "Mesh { 1; 0, 0,\n -; 0;; }", "line 3: Mesh: - is not a decimal number"},
    {"a point alone", "Mesh { 1; 0;0;\n .,0;; }", "line 3: Mesh: . is not a decimal number"},
    {"a sign after digits", "Mesh { 2; 0;0;0;,\n 5+;0;0;; 0;; }", "line 3: Mesh: 5+ is not a decimal number"},
    {"an exponent without a mantissa", "Mesh { 1; 0;0;\n .e5;; 0;; }", "line 3: Mesh: .e5 is not a decimal number"},
    {"an exponent sign without digits", "Mesh { 1; 0;0;\n 1e+}", "line 3: Mesh: 1e+ is not a decimal number"},
    {"a letter after digits", "Mesh { 1; 0;0;\n 1x;; 0;; }", "line 3: Mesh: 1x is not a decimal number"},
    {"a comment sign inside a number", "Mesh { 1; 0;0;\n 1#;; 0;; }", "line 3: Mesh: \"1#\" is not a decimal number"},
    {"the file ends inside a number", "Mesh { 1; 0;0;\n 2e", "line 3: Mesh: 2e is not a decimal number"},
    {"count above 32 bits", "Mesh {\n 4294967296; }",
        "line 3: Mesh: vertices is not a non-negative integer (4294967296)"},
    // The places of values that comments, lines and other objects stand between.
    {"index after comments", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0, // c\n 1, # d\n 3;; }",
        "line 4: Mesh: index 3 out of range (3)"},
    {"index after an object the reader skips",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;;\n Unknown { 1; }\n 1;\n 3;0,1,\n 5;; }",
        "line 6: Mesh: index 5 out of range (3)"},
    {"fraction as an index", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,\n 1.0,2;; }",
        "line 3: Mesh: index is not a non-negative integer (1.0)"},
    {"normal faces differ, counted lines below the normals",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshNormals { 1; 0;0;1;;\n // faces\n 1;\n 4;0,0,0,0;; } }",
        "line 5: MeshNormals faces do not match"},
    {"texture coordinates short after a comment",
        "Mesh { 2; 0;0;0;, 1;1;1;; 0;;\n MeshTextureCoords { # n\n 1; 0;0;; } }",
        "line 4: MeshTextureCoords holds 1 coordinates for 2 vertices"},
    {"matrix that takes a vertex out of range",
        "Frame { FrameTransformMatrix { 1e30,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
        "Frame { FrameTransformMatrix { 1e30,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
        " Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } } }",
        "line 4: Mesh: vertex 1 placed by its frames is outside the range of a 32-bit float"},
    {"material list reference without a name",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshMaterialList { 1; 1; 0;;\n { "
        "<12345678-0000-0000-0000-000000000000> } } }",
        "line 4: MeshMaterialList: a reference without a name"},
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.label;
}

class TextErrors : public testing::TestWithParam<TextCase> { };

TEST_P(TextErrors, AreRefusedWithFileLineAndFault)
{
    const ReadResult r = readText(GetParam().body);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find(GetParam().expected), std::string::npos) << r.error;
    EXPECT_EQ(r.error.rfind("snippet.x: ", 0), 0u) << r.error;
}

INSTANTIATE_TEST_SUITE_P(Snippets, TextErrors, testing::ValuesIn(kTextCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

struct HeaderCase {
    const char* data;
    const char* expected;
};

TEST(HeaderErrors, ShortOrUnknownHeadersAreRefused)
{
    const HeaderCase cases[] = {
        {"", "x.x: byte 0: empty file"},
        {"xof 0303txt", "byte 0: file too short"},
        {"xyz 0303txt 0032", "byte 0: not a .x file"},
        {"xof 0201txt 0032", "byte 4: unsupported version \"0201\""},
        {"xof 0303abc 0032", "byte 8: unknown format \"abc \""},
        {"xof 0303txt 0016", "byte 12: unknown float size \"0016\""},
    };
    for (const HeaderCase& c : cases) {
        const ReadResult r = readMemory(bytesOf(c.data), "x.x");
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.data << " -> " << r.error;
    }
}

TEST(DepthLimit, DeeplyNestedObjectsAreRefusedNotRecursedInto)
{
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += "Frame {\n";
    const ReadResult r = readText(body);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.find("line 130: objects nested more than 128 deep"), std::string::npos) << r.error;
}

std::vector<std::byte> triangleBinary()
{
    TokenWriter f;
    f.open("Mesh").integers({3}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2}).close();
    return f.bytes();
}

TEST(BinaryErrors, ListsNamesAndTokensPastTheEndAreRefusedAtTheirOffset)
{
    struct Case {
        std::vector<std::byte> data;
        const char* expected;
    };
    std::vector<Case> cases;
    {
        TokenWriter f;  // a float list that claims a billion floats
        f.open("Mesh").integers({3}).word(7).dword(1000000000).dword(0);
        cases.push_back({f.bytes(), "b.x: byte 38: list of 1000000000 items passes the end"});
    }
    {
        TokenWriter f;
        f.word(1).dword(0xFFFFFFF0u);
        cases.push_back({f.bytes(), "b.x: byte 22: name passes the end"});
    }
    {
        TokenWriter f;
        f.open("Mesh").word(99);
        cases.push_back({f.bytes(), "b.x: byte 28: unknown token code 99"});
    }
    {
        TokenWriter f;
        f.open("Mesh").word(3).word(0);
        cases.push_back({f.bytes(), "byte 30: token record passes the end"});
    }
    {
        std::vector<std::byte> cut = triangleBinary();
        cut.resize(cut.size() - 3);
        cases.push_back({cut, "b.x: byte"});
    }
    {
        TokenWriter f;  // 4 billion vertices declared by a one-item list
        f.open("Mesh").integers({4000000000u}).floats({0, 0, 0}).close();
        cases.push_back({f.bytes(), "b.x: byte 34: Mesh declares 4000000000 vertices"});
    }
    for (const Case& c : cases) {
        const ReadResult r = readMemory(c.data, "b.x");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    }
}

TEST(CompressedErrors, SizesBlocksAndSignaturesAreChecked)
{
    const std::vector<std::byte> good = compress(triangleBinary());
    ASSERT_TRUE(readMemory(good, "z.x").ok());
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::vector<std::byte> copy = good;
        for (uint8_t b : bytes)
            copy.at(at++) = std::byte {b};
        return copy;
    };
    struct Case {
        std::vector<std::byte> data;
        const char* expected;
    };
    const Case cases[] = {
        {patched(16, {0xFF, 0xFF, 0xFF, 0x7F}), "z.x: byte 16: declared uncompressed size 2147483647 is out of bounds"},
        {patched(16, {0x01, 0, 0, 0x40}), "z.x: byte 16: declared uncompressed size 1073741825 is out of bounds"},
        // 1 GiB is allowed; the blocks hold far less, and only what they hold is allocated.
        {patched(16, {0, 0, 0, 0x40}), "the header declares 1073741808"},
        {patched(16, {0x40, 0, 0, 0}), "byte 20: compressed data inflates beyond the declared size"},
        {patched(16, {0xF0, 0x00, 0x01, 0}), "compressed data inflates to"},
        {patched(20, {0xFF, 0xFF}), "byte 20: compressed block larger than 32 KiB"},
        {patched(22, {0xFF, 0x7F}), "byte 20: compressed block passes the end of the file"},
        {patched(24, {'C', 'X'}), "byte 24: compressed block does not start with \"CK\""},
        {patched(26, {0xFF, 0xFF, 0xFF}), "byte 20: corrupt compressed block"},
        {std::vector<std::byte>(good.begin(), good.begin() + 18), "byte 16: compressed file has no size field"},
    };
    for (const Case& c : cases) {
        const ReadResult r = readMemory(c.data, "z.x");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    }
}

TEST(CompressedErrors, BadTokenInsideCompressedDataNamesTheUncompressedOffset)
{
    TokenWriter f;
    f.open("Mesh").word(99);
    const ReadResult r = readMemory(compress(f.bytes()), "z.x");
    EXPECT_NE(r.error.find("z.x: byte 28 of the uncompressed data: unknown token code 99"), std::string::npos)
        << r.error;
}

// Text of the file in a message is cut to a short prefix and cannot reach the terminal.
TEST(MessageText, OffendingTextIsShortAndEscaped)
{
    const struct {
        std::string body;
        const char* expected;
    } cases[] = {
        {"Mesh { 3;\n " + std::string(100000, '1') + ";0;0;, 1;0;0;, 0;1;0;; 0;; }",
            "line 3: Mesh: vertex \"1111111111111111111111111111111111111111\"... (100000 bytes) is too large"},
        {"Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshMaterialList { 1; 1; 0;; { \x1b[2J\x1b[31mred } } }",
            "line 3: reference to unknown object \"\\x1b[2J\\x1b[31mred\""},
        {"\x1b]0;title\x07 { }", "line 2: expected '{' after \"\\x1b]0\""},
        {"Frame {\n " + std::string(100000, 'F') + " 1; }",
            "line 3: expected '{' after \"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\"... (100000 bytes)"},
    };
    for (const auto& c : cases) {
        const ReadResult r = readText(c.body);
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
        EXPECT_LT(r.error.size(), 200u);
        for (const char byte : r.error)
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "byte " << int(byte) << " in " << r.error;
    }
}

TEST(BinaryErrors, FloatsThatAreNotFiniteAreRefusedAtTheirOffset)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<std::byte> data;
        const char* expected;
    };
    std::vector<Case> cases;
    {
        TokenWriter f;
        f.open("Mesh").integers({3}).floats({0, 0, 0, nan, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2}).close();
        cases.push_back({f.bytes(), "b.x: byte 56: Mesh: vertex is not a finite number (nan)"});
    }
    {
        TokenWriter f;
        f.open("Mesh").integers({3}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2});
        f.open("MeshTextureCoords").integers({3}).floats({0, 0, -inf, 0, 0, 0}).close().close();
        cases.push_back({f.bytes(), "MeshTextureCoords: u is not a finite number (-inf)"});
    }
    {
        TokenWriter f;
        f.open("Mesh").integers({3}).floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2});
        f.open("MeshTextureCoords").integers({3}).floats({0, 0, 0, nan, 0, 0}).close().close();
        cases.push_back({f.bytes(), "MeshTextureCoords: v is not a finite number (nan)"});
    }
    {
        // Positions in two lists and a lone integer; the refused one in the second list.
        TokenWriter f;
        f.open("Mesh").integers({3}).floats({0, 0}).integer(0).floats({1, 0, 0, 0, inf, 0}).integers({1, 3, 0, 1, 2});
        f.close();
        cases.push_back({f.bytes(), "b.x: byte 80: Mesh: vertex is not a finite number (inf)"});
    }
    {
        TokenWriter f("xof 0303bin 0064");
        f.open("Mesh").integers({3}).doubles({0, 0, 0, 1, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2});
        f.open("MeshNormals").integers({3}).doubles({0, 0, 1, 0, 0, 1, 0, -1e39, 1}).integers({1, 3, 0, 1, 2});
        f.close().close();
        cases.push_back({f.bytes(), "MeshNormals: normal -1e+39 is too large for a 32-bit float"});
    }
    {
        TokenWriter f("xof 0303bin 0064");
        f.open("Mesh").integers({3}).doubles({0, 0, 0, 1e300, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2}).close();
        cases.push_back({f.bytes(), "b.x: byte 68: Mesh: vertex 1e+300 is too large for a 32-bit float"});
    }
    for (const Case& c : cases) {
        const ReadResult r = readMemory(c.data, "b.x");
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    }
}

TEST(MessageText, QuotedTextIsCutAndCannotReachTheTerminal)
{
    EXPECT_EQ(quoted("plumage.bmp"), "\"plumage.bmp\"");
    EXPECT_EQ(quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(quoted("\x1b[2J\x1b[31mred\n\xc3\xa9"), "\"\\x1b[2J\\x1b[31mred\\x0a\\xc3\\xa9\"");
    EXPECT_EQ(quoted(std::string(5000, '7'), 8), "\"77777777\"... (5000 bytes)");
}

TEST(FileErrors, MissingFileNamesThePath)
{
    const ReadResult r = readFile("/nonexistent/dir/mesh.x");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.rfind("/nonexistent/dir/mesh.x: cannot open", 0), 0u) << r.error;
}

}  // namespace
}  // namespace xfile::test

namespace xfile::test {
namespace {

// The line of "snippet.x: line N: objects used by reference too many times", or 0.
int refusedAtLine(const std::string& error)
{
    int line = 0;
    char rest[64] = {};
    if (std::sscanf(error.c_str(), "snippet.x: line %d: %63[^\n]", &line, rest) != 2)
        return 0;
    return std::string(rest) == "objects used by reference too many times" ? line : 0;
}

// Refused at one of the references, once they have made several times the file's size.
TEST(Amplification, AMeshPlacedByReferenceAgainAndAgainIsRefused)
{
    std::string body = "Mesh big { 300;";
    for (int i = 0; i < 300; ++i)
        body += " 0;0;0;,";
    body += "; 0;; }\nFrame {\n";
    for (int i = 0; i < 10000; ++i)
        body += "{ big }\n";
    body += "}\n";
    const ReadResult r = readText(body);
    const int line = refusedAtLine(r.error);
    EXPECT_GT(line, 4) << r.error;  // references are on lines 4 to 10003
    EXPECT_LT(line, 10003) << r.error;
}

TEST(Amplification, AMaterialWithALongTextureNameUsedAgainAndAgainIsRefused)
{
    std::string body = "Material m { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" + std::string(5000, 'x') +
        "\"; } }\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n";
    for (int i = 0; i < 10000; ++i)
        body += "MeshMaterialList { 1; 1; 0;; { m } }\n";
    body += "}\n";
    // Only the first material list counts; the rest are skipped whole.
    ASSERT_TRUE(readText(body).ok());
    std::string many = "Material m { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" + std::string(5000, 'x') +
        "\"; } }\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\nMeshMaterialList { 10000; 1; 0;;\n";
    for (int i = 0; i < 10000; ++i)
        many += "{ m }\n";
    many += "} }\n";
    const ReadResult r = readText(many);
    const int line = refusedAtLine(r.error);
    EXPECT_GT(line, 5) << r.error;  // references are on lines 5 to 10004
    EXPECT_LT(line, 10004) << r.error;
}

}  // namespace
}  // namespace xfile::test

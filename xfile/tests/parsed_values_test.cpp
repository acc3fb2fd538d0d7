// Every value the reader parses stays what it was: each corpus file's mesh
// hashes to what the reader gave when these hashes were recorded (before its
// number parsing was made faster; a changed hash means some float or index no
// longer reads back bit for bit as it did), and each of a mesh's decimal words
// of every shape a number can take reads as std::from_chars reads it.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace xfile::test {
namespace {

// FNV-1a over each value's little-endian bytes, so that a mesh hashes alike on
// every host: on a little-endian one these are the bytes in memory, as when the
// hashes were recorded; on a big-endian one each number's bytes are reversed.
class Fnv1a {
public:
    void bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash_ = (hash_ ^ p[i]) * 0x100000001b3u;
    }
    template <typename T>
    requires std::is_arithmetic_v<T>
    void value(T v)
    {
        unsigned char b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(b, b + sizeof v);
        bytes(b, sizeof v);
    }
    template <typename T, size_t N>
    void values(const std::array<T, N>& a)
    {
        for (const T& v : a)
            value(v);
    }
    uint64_t get() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325u;
};

// A vertex's floats as numbers; its colour as the four bytes B, G, R, A it is.
void hashVertices(Fnv1a& h, const Mesh& mesh)
{
    const uint32_t stride = mesh.layout.stride();
    const bool hasColor = (mesh.layout.components & kColor) != 0;
    const uint32_t colorAt = hasColor ? mesh.layout.colorOffset() : stride;
    size_t at = 0;
    for (; at + stride <= mesh.vertices.size(); at += stride) {
        for (uint32_t offset = 0; offset < stride; offset += 4) {
            const std::byte* p = mesh.vertices.data() + at + offset;
            if (offset == colorAt) {
                h.bytes(p, 4);
            } else {
                float f;
                std::memcpy(&f, p, sizeof f);
                h.value(f);
            }
        }
    }
    h.bytes(mesh.vertices.data() + at, mesh.vertices.size() - at);  // a part vertex, if any
}

uint64_t hashOf(const Mesh& mesh)
{
    Fnv1a h;
    h.value(mesh.layout.components);
    h.value(mesh.vertexCount);
    hashVertices(h, mesh);
    for (uint32_t index : mesh.indices)
        h.value(index);
    for (const Subset& s : mesh.subsets) {
        h.value(s.firstTriangle);
        h.value(s.triangleCount);
    }
    for (const Material& m : mesh.materials) {
        h.values(m.diffuse);
        h.value(m.power);
        h.values(m.specular);
        h.values(m.emissive);
        h.bytes(m.textureFilename.data(), m.textureFilename.size());
        h.value(static_cast<uint64_t>(m.textureFilename.size()));
    }
    return h.get();
}

struct HashedFile {
    const char* path;  // under the corpus folder
    uint64_t hash;
};

const HashedFile kCorpus[] = {
    {"valid/test_cube_text.x", 0x9a14f9836ebd6b01},
    {"valid/test_cube_binary.x", 0xf2a43d4249645bd3},
    {"valid/test_cube_compressed.x", 0xf2a43d4249645bd3},
    {"valid/test.x", 0x1e3fdcacc7380d1f},
    {"valid/kwxport_test_cubewithvcolors.x", 0x845d6683d1df5f24},
    {"valid/fromtruespace_bin32.x", 0xf4d6f285198e1e5c},
    {"valid/anim_test.x", 0xadbc87ebb5b3e9ff},
    {"valid/BCN_Epileptic.X", 0x3714d9f64c0b5e40},
    {"valid/Testwuson.X", 0x3a1c1f1b398227a7},
    {"valid/dwarf.x", 0x1883a54f44c19e92},
    {"invalid/fvfdata_texcoords_short.x", 0x2d6f17adfd094621},
    {"invalid/skinweights_index_out_of_range.x", 0x9a14f9836ebd6b01},
};

void PrintTo(const HashedFile& f, std::ostream* out)
{
    *out << f.path;
}

class CorpusValues : public testing::TestWithParam<HashedFile> { };

TEST_P(CorpusValues, HashAsRecorded)
{
    const ReadResult r = readFile(corpus() / GetParam().path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(hashOf(r.mesh), GetParam().hash) << std::hex << "0x" << hashOf(r.mesh);
}

INSTANTIATE_TEST_SUITE_P(Recorded, CorpusValues, testing::ValuesIn(kCorpus), [](const auto& info) {
    std::string name = info.param.path;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Decimal words of every shape: signs, 1 to 20 significant digits, leading and
// trailing zeros, a point anywhere or none, exponents from far below the
// smallest float to near the largest, halfway cases between floats. The words
// come from mt19937's own output, which the standard fixes on every platform.
std::string decimalWord(std::mt19937& random)
{
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    std::string word;
    switch (pick(3)) {
    case 0:
        word += '-';
        break;
    case 1:
        word += '+';
        break;
    default:
        break;
    }
    std::string digits(pick(4), '0');  // leading zeros
    const uint32_t significant = 1 + pick(20);
    for (uint32_t i = 0; i < significant; ++i)
        digits += static_cast<char>('0' + pick(10));
    digits += std::string(pick(3), '0');  // trailing zeros
    const uint32_t point = pick(static_cast<uint32_t>(digits.size()) + 2);
    if (point <= digits.size())
        digits.insert(point, ".");
    word += digits;
    if (pick(2) == 0) {
        const int largest = 38 - static_cast<int>(digits.size());  // stays below FLT_MAX
        const int exponent = -60 + static_cast<int>(pick(static_cast<uint32_t>(largest + 61)));
        word += (pick(2) == 0 ? "e" : "E") + std::to_string(exponent);
    }
    return word;
}

// Floats written with the digits of the point halfway between two neighbouring
// floats, where a parser that rounds twice (to double, then to float) goes wrong:
// exactly (the tie, which goes to the even float) or to 17 digits (just off it).
std::string halfwayWord(std::mt19937& random, bool exact)
{
    float f;
    const uint32_t bits = 0x00800000u + random() % 0x7e000000u;  // normal and finite
    std::memcpy(&f, &bits, 4);
    const float next = std::nextafter(f, std::numeric_limits<float>::infinity());
    // Both floats and their midpoint are doubles.
    const double halfway = (static_cast<double>(f) + static_cast<double>(next)) / 2;
    char text[160];
    std::snprintf(text, sizeof text, exact ? "%.130g" : "%.17g", halfway);  // 130: more than any midpoint has
    return text;
}

// The float that a word stands for, correctly rounded (std::from_chars, which
// takes no '+' and leaves the value alone where it rounds to zero).
float exactValue(const std::string& word)
{
    const char* first = word.data() + (word[0] == '+');
    const char* last = word.data() + word.size();
    float value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (end != last || (error != std::errc() && error != std::errc::result_out_of_range))
        throw std::runtime_error("std::from_chars does not take " + word);
    if (error == std::errc::result_out_of_range) {
        double wide = 0;
        std::from_chars(first, last, wide);
        if (std::fabs(wide) >= 1)
            throw std::runtime_error(word + " is beyond float");
        value = word[0] == '-' ? -0.0f : 0.0f;
    }
    return value;
}

// Each of 60,000 words of a mesh's positions reads as std::from_chars reads it,
// bit for bit (the sign of zero too), and the rest of the mesh is as written.
TEST(DecimalWords, EachReadsAsStdFromChars)
{
    // The reader's fast path rounds as the FPU does: to nearest only in the default mode.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST) << "the words are read in another rounding mode than the default";
    std::mt19937 random(20261222);
    constexpr size_t kWords = 60000;  // a multiple of 3: whole positions
    std::vector<std::string> words;
    words.reserve(kWords);
    std::string file = "xof 0303txt 0032\nMesh {\n" + std::to_string(kWords / 3) + ";\n";
    for (size_t i = 0; i < kWords; ++i) {
        words.push_back(i % 5 == 4 ? halfwayWord(random, i % 10 == 9) : decimalWord(random));
        file += words.back();
        file += i + 1 < kWords ? (i % 3 == 2 ? ";,\n" : ";") : ";;\n";
    }
    file += "1; 3; 0, 1, 2;;\n}\n";
    const ReadResult r = readMemory(bytesOf(file), "words.x");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.mesh.layout.components, uint32_t {kPosition});
    ASSERT_EQ(r.mesh.vertexCount, kWords / 3);
    ASSERT_EQ(r.mesh.vertices.size(), kWords * sizeof(float));
    EXPECT_EQ(r.mesh.indices, (std::vector<uint32_t> {0, 1, 2}));
    ASSERT_EQ(r.mesh.subsets.size(), 1u);
    EXPECT_EQ(r.mesh.subsets[0].firstTriangle, 0u);
    EXPECT_EQ(r.mesh.subsets[0].triangleCount, 1u);
    EXPECT_TRUE(r.mesh.materials.empty());

    int mismatches = 0;
    for (size_t i = 0; i < kWords; ++i) {
        uint32_t read = 0;
        std::memcpy(&read, r.mesh.vertices.data() + i * sizeof(float), sizeof read);
        const auto expected = std::bit_cast<uint32_t>(exactValue(words[i]));
        if (read != expected && ++mismatches <= 10)
            ADD_FAILURE() << "word " << i << ", \"" << words[i] << "\": read as 0x" << std::hex << read
                          << ", std::from_chars gives 0x" << expected;
    }
    EXPECT_EQ(mismatches, 0) << "words that read otherwise than std::from_chars reads them";
}

}  // namespace
}  // namespace xfile::test

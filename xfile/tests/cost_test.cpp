// What reading costs on hostile files: the memory held at once stays within 16
// times the (uncompressed) file, its own bytes included, and a few MiB; every
// value is decoded at most about once. At their worst, with the file's own
// bytes counted, they take no more than twice the uncompressed file and 64 MiB.
// Memory is counted by the test program's operator new, values by the reader;
// nothing here depends on the clock.
#include "counting_allocator.h"
#include "hostile_files.h"
#include "read_stats.h"

#include "budget.h"

#include <gtest/gtest.h>

#include <functional>

namespace xfile::test {
namespace {

constexpr size_t kMiB = size_t {1} << 20;

struct CostCase {
    const char* label;
    std::function<std::vector<std::byte>()> make;
    const char* error;  // what the reader says of the file; nullptr: it loads
};

std::vector<std::byte> text(const std::string& file)
{
    return bytesOf(file);
}

std::vector<std::byte> zipped(const std::string& file)
{
    return compress(bytesOf(file));
}

using namespace hostile;

constexpr const char* kTooManyObjects = "the file's objects would take more memory than the reader allows";

const CostCase kCases[] = {
    {"colours placed again and again", [] { return text(colours(40000, 20000)); }, nullptr},
    {"material indices placed again and again", [] { return text(materialIndices(400000, 60000)); },
        "objects used by reference too many times"},
    {"the same compressed", [] { return zipped(materialIndices(400000, 60000)); },
        "objects used by reference too many times"},
    {"normals placed again and again", [] { return text(normals(200000, 2000)); }, nullptr},
    {"binary normals placed again and again", [] { return binaryNormals(200000, 2000); }, nullptr},
    {"empty references in a frame", [] { return text(filler("{}", 8 * kMiB, true)); }, nullptr},
    // More references than the file's size pays for, whatever they name.
    {"references to nothing in a frame", [] { return text(filler("{a}", 8 * kMiB, true)); },
        "objects used by reference too many times"},
    {"empty objects", [] { return text(filler("a{}", 8 * kMiB, false)); }, nullptr},
    {"named empty objects", [] { return text(filler("a b{}", 8 * kMiB, false)); }, nullptr},
    {"empty frames", [] { return text(filler("Frame{}", 8 * kMiB, false)); }, nullptr},
    // Trees of several times the file: refused while they are parsed, before they are built whole.
    {"empty frames, 24 MiB of them", [] { return text(filler("Frame{}", 24 * kMiB, false)); }, kTooManyObjects},
    {"named empty objects, 64 MiB of them", [] { return text(filler("a b{}", 64 * kMiB, false)); }, kTooManyObjects},
    {"many empty meshes, 24 MiB of them", [] { return text(filler("Mesh{0;0;}", 24 * kMiB, false)); },
        "the meshes would take more memory than the reader allows"},
    // Meshes large enough that their nodes are no more than the file, their parts' records are.
    {"many padded empty meshes", [] { return text(filler("Mesh{0;0;}" + std::string(50, ' '), 24 * kMiB, false)); },
        "the meshes would take more memory than the reader allows"},
    {"compressed empty frames, 24 MiB of them", [] { return zipped(filler("Frame{}", 24 * kMiB, false)); },
        kTooManyObjects},
    {"compressed empty objects, 32 MiB of them", [] { return zipped(filler("a{}", 32 * kMiB - 100, false)); }, nullptr},
    {"many empty meshes", [] { return text(filler("Mesh{0;0;}", 8 * kMiB, false)); },
        "the meshes would take more memory than the reader allows"},
    {"a vertex for almost every corner", [] { return text(duplicates(1000)); },
        "the meshes would take more memory than the reader allows"},
    {"a fan of four million triangles", [] { return text(fan(4000000)); },
        "the meshes would take more memory than the reader allows"},
    {"frames that move a mesh placed by reference", [] { return text(movedReferences(100000)); }, nullptr},
    {"a plain mesh", [] { return text(plainMesh(1000000)); }, nullptr},
};

void PrintTo(const CostCase& c, std::ostream* out)
{
    *out << c.label;
}

// The size of the file as the reader reads it: compressed files count uncompressed.
size_t uncompressedSize(const std::vector<std::byte>& data)
{
    if (std::memcmp(data.data() + 8, "tzip", 4) != 0 && std::memcmp(data.data() + 8, "bzip", 4) != 0)
        return data.size();
    uint32_t size = 0;
    std::memcpy(&size, data.data() + 16, 4);
    return size;
}

class HostileFiles : public testing::TestWithParam<CostCase> { };

TEST_P(HostileFiles, CostMemoryAndWorkInProportionToTheirSize)
{
    const std::vector<std::byte> data = GetParam().make();
    const size_t size = uncompressedSize(data);
    const uint64_t valuesBefore = detail::valuesDecoded;
    const size_t before = startPeak();

    ReadResult result = readMemory(data, "hostile.x");

    const size_t held = peakBytes() - before;
    const uint64_t values = detail::valuesDecoded - valuesBefore;
    if (GetParam().error) {
        EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
    } else {
        EXPECT_TRUE(result.ok()) << result.error;
    }
    // The file's own bytes are the 16th share.
    EXPECT_LE(held, 15 * size + 4 * kMiB) << held / kMiB << " MiB held for " << size / kMiB << " MiB";
    EXPECT_LE(data.size() + held, 2 * size + 64 * kMiB)
        << (data.size() + held) / kMiB << " MiB at the peak for " << size / kMiB << " MiB";
    EXPECT_LE(values, size + kMiB) << values << " values decoded from " << size << " bytes";
    std::cout << "[ cost     ] " << size << " bytes: " << held << " bytes held (" << held / size << "x), " << values
              << " values\n";
}

INSTANTIATE_TEST_SUITE_P(Reading, HostileFiles, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// One triangle placed by reference far more often than the file's size allows,
// in either encoding, plain or compressed: refused while the references are
// read, before the tree of them all is built. `make(bytes)` gives a file of
// about that many bytes, uncompressed.
struct ReferenceCase {
    const char* label;
    std::function<std::vector<std::byte>(size_t)> make;
};

const ReferenceCase kReferenceCases[] = {
    {"text", [](size_t bytes) { return text(placedTriangle(bytes)); }},
    {"binary", [](size_t bytes) { return binaryPlacedTriangle(bytes); }},
    {"compressed text", [](size_t bytes) { return zipped(placedTriangle(bytes)); }},
    {"compressed binary", [](size_t bytes) { return compress(binaryPlacedTriangle(bytes)); }},
};

void PrintTo(const ReferenceCase& c, std::ostream* out)
{
    *out << c.label;
}

class PlacedByReference : public testing::TestWithParam<ReferenceCase> { };

// Measured at two sizes, so that the growth from one to the other shows the
// cost per byte of the file apart from what is the same at any size.
TEST_P(PlacedByReference, RefusedBeforeTheyCostMoreThanTwiceTheirSize)
{
    struct Measure {
        size_t size;  // uncompressed
        size_t peak;  // the file's own bytes and what reading it held at most
    };
    std::vector<Measure> measures;
    for (const size_t bytes : {8 * kMiB, 24 * kMiB}) {
        const std::vector<std::byte> data = GetParam().make(bytes);
        const size_t size = uncompressedSize(data);
        const size_t before = startPeak();
        const ReadResult result = readMemory(data, "placed.x");
        const size_t peak = data.size() + peakBytes() - before;
        EXPECT_NE(result.error.find(detail::kTooManyReferences), std::string::npos) << result.error;
        EXPECT_LE(peak, 2 * size + 64 * kMiB) << peak / kMiB << " MiB at the peak for " << size / kMiB << " MiB";
        std::cout << "[ cost     ] " << size << " bytes: " << peak << " bytes at the peak\n";
        measures.push_back({size, peak});
    }
    const size_t grown = measures[1].size - measures[0].size;
    EXPECT_LE(measures[1].peak - measures[0].peak, 2 * grown)
        << (measures[1].peak - measures[0].peak) / kMiB << " MiB more for " << grown / kMiB << " MiB more";
}

INSTANTIATE_TEST_SUITE_P(Reading, PlacedByReference, testing::ValuesIn(kReferenceCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Files whose meshes claim more than their size allows, or hold what the mesh
// does not use, measured at two sizes as above: refused or read at no more than
// twice the size and 64 MiB, growing no faster than twice the size.
struct SizedCase {
    const char* label;
    std::function<std::vector<std::byte>(size_t)> make;  // a file of about that many bytes
    const char* error;                                   // nullptr: it loads
};

const SizedCase kSizedCases[] = {
    // One face of two bytes a corner: 6 bytes of triangles for each of the file's.
    {"a fan of one face", [](size_t bytes) { return text(fan(bytes / 2)); }, detail::kTooMuchMesh},
    // 7 bytes of text for each 12-byte normal, of which the face uses one.
    {"normals that nothing uses", [](size_t bytes) { return text(normals(bytes / 7, 1000)); }, nullptr},
};

void PrintTo(const SizedCase& c, std::ostream* out)
{
    *out << c.label;
}

class SizedFiles : public testing::TestWithParam<SizedCase> { };

TEST_P(SizedFiles, CostNoMoreThanTwiceTheirSizeAtAnySize)
{
    size_t sizes[2] = {};
    size_t peaks[2] = {};
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::byte> data = GetParam().make(i == 0 ? 8 * kMiB : 24 * kMiB);
        sizes[i] = uncompressedSize(data);
        const size_t before = startPeak();
        const ReadResult result = readMemory(data, "sized.x");
        peaks[i] = data.size() + peakBytes() - before;
        if (GetParam().error)
            EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
        else
            EXPECT_TRUE(result.ok()) << result.error;
        EXPECT_LE(peaks[i], 2 * sizes[i] + 64 * kMiB)
            << peaks[i] / kMiB << " MiB at the peak for " << sizes[i] / kMiB << " MiB";
        std::cout << "[ cost     ] " << sizes[i] << " bytes: " << peaks[i] << " bytes at the peak\n";
    }
    EXPECT_LE(peaks[1] - peaks[0], 2 * (sizes[1] - sizes[0]))
        << (peaks[1] - peaks[0]) / kMiB << " MiB more for " << (sizes[1] - sizes[0]) / kMiB << " MiB more";
}

INSTANTIATE_TEST_SUITE_P(Reading, SizedFiles, testing::ValuesIn(kSizedCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// One-digit coordinates make a vertex buffer of twice the file: the buffer
// cannot be smaller, but nothing more than the file and the buffer is held.
TEST(TightMesh, HoldsNoMoreThanItsFileAndItsVertexBuffer)
{
    const std::vector<std::byte> data = text(plainMesh(4 * kMiB));
    const size_t before = startPeak();
    const ReadResult result = readMemory(data, "tight.x");
    const size_t peak = data.size() + peakBytes() - before;
    ASSERT_TRUE(result.ok()) << result.error;
    const size_t mesh = result.mesh.vertices.size() + result.mesh.indices.size() * sizeof(uint32_t);
    EXPECT_EQ(result.mesh.vertices.size(), 12 * 4 * kMiB);
    EXPECT_LE(peak, data.size() + mesh + kMiB) << peak / kMiB << " MiB at the peak for a file of " << data.size() / kMiB
                                               << " MiB and a mesh of " << mesh / kMiB;
}

// Block headers that claim the whole 1 GiB the size field may declare, with
// one byte of deflate data each: no such block can be true.
std::vector<std::byte> blocksClaimingAGibibyte()
{
    std::vector<std::byte> data = bytesOf("xof 0303tzip0032");
    constexpr uint32_t kBlocks = 32767;
    constexpr uint32_t kBlockBytes = 32768;
    auto le = [&data](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            data.push_back(static_cast<std::byte>(v >> (8 * i)));
    };
    le(16 + kBlocks * kBlockBytes, 4);
    for (uint32_t b = 0; b < kBlocks; ++b) {
        le(kBlockBytes, 2);
        le(3, 2);
        for (const char c : {'C', 'K', '\x03'})  // an empty fixed-code block, final
            data.push_back(static_cast<std::byte>(c));
    }
    return data;
}

// 8 MiB of true blocks under a size field that declares one byte more.
std::vector<std::byte> blocksShortOfTheDeclaredSize()
{
    std::vector<std::byte> data = zipped(placedTriangle(8 * kMiB));
    uint32_t declared = 0;
    std::memcpy(&declared, data.data() + 16, 4);
    ++declared;
    std::memcpy(data.data() + 16, &declared, 4);
    return data;
}

// What the block headers tell is checked before anything is inflated: a file
// they show to be false is refused before room for its output is taken.
TEST(CompressedBlocks, FalseSizesAreRefusedBeforeAnythingIsInflated)
{
    const struct {
        const char* label;
        std::vector<std::byte> data;
        const char* error;
    } cases[] = {
        {"blocks that claim more than their bytes can hold", blocksClaimingAGibibyte(),
            "z.x: byte 20: compressed block of 1 bytes cannot inflate to 32768"},
        {"blocks short of the declared size", blocksShortOfTheDeclaredSize(), "the header declares"},
    };
    for (const auto& c : cases) {
        const size_t before = startPeak();
        const ReadResult result = readMemory(c.data, "z.x");
        const size_t held = peakBytes() - before;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.label << ": " << result.error;
        EXPECT_LE(held, kMiB) << c.label << ": " << held / kMiB << " MiB held for a file of " << c.data.size() / 1024
                              << " KiB";
    }
}

}  // namespace
}  // namespace xfile::test

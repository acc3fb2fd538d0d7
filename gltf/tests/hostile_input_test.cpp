// The glTF import on files from strangers: URIs that lead out of the glTF
// file's folder, files that are not regular files, tiny files that crashed
// the reader, small files that asked for large work, and the messages that
// name what came from the file. Each case once went wrong (gltf/fuzz/
// make_hostile.py writes them for measuring keyframe-gen itself).
#include "check/keyframe_check.h"
#include "generator/keyframe_set.h"
#include "json_scan.h"
#include "temp_folder.h"
#include "test_models.h"
#include <gltf/gltf_export.h>
#include <gltf/gltf_import.h>
#include <gltf/image_files.h>
#include <gltf/message_text.h>
#include <keyset/files.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLTF_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GLTF_TEST_ASAN 1
#endif
#ifdef GLTF_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace keyframes::gltf {
namespace {

using keyframes::testing::TempFolder;
using testing::datalessMillion;
using testing::dataUri;
using testing::gltfText;
using testing::replaced;
using testing::tetrahedron;
using testing::writeText;

const std::string kSecret = "SECRET-PASSWORD-1234567890!";

std::vector<unsigned char> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The tetrahedron whose morph target is read as normalised bytes from buffer
// 1, whose URI is `uri` and whose byteLength is `length`: the bytes of
// whatever file the URI names come back out in the key frames.
std::string byteTargetGltf(const std::string& uri, size_t length)
{
    tinygltf::Model model = tetrahedron();
    tinygltf::Buffer buffer;
    buffer.data.assign(length, 'Q');  // a stand-in, replaced by the URI below
    model.buffers.push_back(buffer);
    tinygltf::BufferView view;
    view.buffer = 1;
    view.byteLength = 12;
    model.bufferViews.push_back(view);
    tinygltf::Accessor accessor;
    accessor.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    accessor.normalized = true;
    accessor.type = TINYGLTF_TYPE_VEC3;
    accessor.count = 4;
    model.accessors.push_back(accessor);
    model.meshes[0].primitives[0].targets[0]["POSITION"] = static_cast<int>(model.accessors.size()) - 1;
    return replaced(gltfText(model), dataUri(buffer.data), uri);
}

// The tetrahedron with a material whose base colour texture is image 0 at `uri`.
tinygltf::Model texturedTetrahedron(const std::string& uri)
{
    tinygltf::Model model = tetrahedron();
    tinygltf::Image image;
    image.uri = uri;
    model.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = 0;
    model.textures.push_back(texture);
    tinygltf::Material material;
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    model.materials.push_back(material);
    model.meshes[0].primitives[0].material = 0;
    return model;
}

// A grey PNG, its pixels deflated by zlib: a large image in a few KB. With
// `extra`, that many more zero bytes follow the pixels in the deflated data.
std::string pngOf(int width, int height, size_t extra = 0)
{
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(width + 1) * height + extra);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), static_cast<size_t>(width), 128);
    }
    raw.insert(raw.end(), extra, 0);
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> idat(packed);
    if (compress2(idat.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw std::runtime_error("zlib failed");
    idat.resize(packed);
    auto chunk = [](std::string& out, const char* type, const std::vector<unsigned char>& data) {
        auto be = [&](uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out += static_cast<char>((v >> shift) & 0xFF);
        };
        be(static_cast<uint32_t>(data.size()));
        std::string body(type, 4);
        body.append(reinterpret_cast<const char*>(data.data()), data.size());
        out += body;
        be(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::vector<unsigned char> header(13, 0);
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    header[8] = 8;  // 8 bits, grey, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", {});
    return png;
}

std::string pngUri(const std::string& png)
{
    return replaced(dataUri(bytesOf(png)), "application/octet-stream", "image/png");
}

struct Outcome {
    std::string problem;
    ImportedSet set;
    bool returned = true;  // false: still blocked after the wait
};

// The import of `file`, given `seconds` to return: a FIFO that blocks it is
// then opened for writing and closed, which lets it go on, and the outcome
// says it blocked.
Outcome importWithin(const std::filesystem::path& file, double seconds, const std::filesystem::path& fifo = {})
{
    auto result = std::make_shared<Outcome>();
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([file, result, promise = std::move(done)]() mutable {
        result->problem = importGltf(file, {}, result->set);
        promise.set_value();
    });
    Outcome outcome;
    if (finished.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
        outcome.returned = false;
        for (int i = 0; i < 100 && finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready; ++i) {
            const int fd = ::open((fifo.empty() ? file : fifo).c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    worker.join();
    outcome.problem = result->problem;
    outcome.set = std::move(result->set);
    return outcome;
}

void expectRefused(
    const std::string& problem, const std::filesystem::path& file, const std::string& says, const ImportedSet& set)
{
    EXPECT_EQ(problem.rfind(escapedText(file.string()) + ": ", 0), 0u) << problem;
    EXPECT_NE(problem.find(says), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    EXPECT_TRUE(set.poses.empty());
    EXPECT_TRUE(set.textures.empty());
}

// ---- confinement

TEST(GltfHostile, UrisThatLeadOutOfTheFolderAreRefusedNamingThem)
{
    TempFolder temp("uris-out");
    const auto model = temp.path() / "model";
    std::filesystem::create_directories(model / "sub");
    writeText(temp.path() / "secret.txt", kSecret);
    std::filesystem::create_symlink("../secret.txt", model / "link.bin");
    std::filesystem::create_symlink("..", model / "up");
    const size_t passwd = std::filesystem::file_size("/etc/passwd");
    const struct {
        const char* uri;
        size_t length;
        const char* says;
    } cases[] = {
        {"../secret.txt", kSecret.size(), "buffer 1: its URI \"../secret.txt\" leads out of the glTF file's folder"},
        {"..%2Fsecret.txt", kSecret.size(), "its URI \"../secret.txt\" leads out"},
        {"sub/../../secret.txt", kSecret.size(), "its URI \"sub/../../secret.txt\" leads out"},
        {"link.bin", kSecret.size(),
            "its URI \"link.bin\" is a symbolic link, which is not followed (only regular files inside the glTF "
            "file's folder are read)"},
        {"up/secret.txt", kSecret.size(),
            "its URI \"up/secret.txt\" is a path through the symbolic link \"up\", which is not followed"},
        {"../../../../etc/passwd", passwd, "its URI \"../../../../etc/passwd\" leads out"},
        {"/etc/passwd", passwd, "its URI \"/etc/passwd\" is an absolute path"},
        {"%2Fetc%2Fpasswd", passwd, "its URI \"/etc/passwd\" is an absolute path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        const auto file = model / "m.gltf";
        writeText(file, byteTargetGltf(c.uri, c.length));
        ImportedSet set;
        expectRefused(importGltf(file, {}, set), file, c.says, set);
    }
}

TEST(GltfHostile, ABareNameIsNotLookedForInTheWorkingFolder)
{
    TempFolder temp("uris-cwd");
    std::filesystem::create_directories(temp.path() / "model");
    writeText(temp.path() / "cwd.bin", kSecret);
    const auto file = temp.path() / "model" / "m.gltf";
    writeText(file, byteTargetGltf("cwd.bin", kSecret.size()));
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    ImportedSet set;
    const std::string problem = importGltf(file, {}, set);
    std::filesystem::current_path(before);
    expectRefused(problem, file, "buffer 1: its URI \"cwd.bin\" names no file in the glTF file's folder", set);
}

TEST(GltfHostile, AnImageFromOutsideTheFolderIsNotWrittenOut)
{
    TempFolder temp("image-out");
    std::filesystem::create_directories(temp.path() / "model");
    writeText(temp.path() / "outside.png", pngOf(2, 2));
    const auto file = temp.path() / "model" / "m.gltf";
    writeText(file, gltfText(texturedTetrahedron("../outside.png")));
    ImportedSet set;
    expectRefused(importGltf(file, {}, set), file, "image 0: its URI \"../outside.png\" leads out", set);
}

TEST(GltfHostile, UrisInsideTheFolderAreRead)
{
    TempFolder temp("uris-in");
    const auto model = temp.path() / "model";
    std::filesystem::create_directories(model / "sub dir" / "deeper");
    const std::string bytes(12, '\x80');
    writeText(model / "sub dir" / "t.bin", bytes);
    writeText(model / "sub dir" / "image.png", pngOf(2, 2));
    for (const char* uri : {"sub%20dir/t.bin", "sub dir/deeper/../t.bin", "./sub dir/./t.bin"}) {
        SCOPED_TRACE(uri);
        tinygltf::Model gltf = texturedTetrahedron("sub%20dir/image.png");
        writeText(model / "m.gltf", gltfText(gltf));
        ImportedSet textured;
        ASSERT_EQ(importGltf(model / "m.gltf", {}, textured), "");
        EXPECT_EQ(textured.textures.size(), 1u);
        writeText(model / "m.gltf", byteTargetGltf(uri, bytes.size()));
        ImportedSet set;
        ASSERT_EQ(importGltf(model / "m.gltf", {}, set), "");
        EXPECT_EQ(set.poses.size(), static_cast<size_t>(keyset::kFileCount));
    }
}

// No symbolic link is followed, not even one that stays inside the folder:
// one that stays inside now may lead out by the time it is read.
TEST(GltfHostile, ASymbolicLinkInsideTheFolderIsRefusedToo)
{
    TempFolder temp("uris-in-link");
    const auto model = temp.path() / "model";
    std::filesystem::create_directories(model / "sub");
    writeText(model / "sub" / "t.bin", std::string(12, '\x80'));
    std::filesystem::create_symlink("sub/t.bin", model / "inside-link.bin");
    std::filesystem::create_symlink("sub", model / "linked-sub");
    const struct {
        const char* uri;
        const char* says;
    } cases[] = {
        {"./inside-link.bin", "buffer 1: its URI \"./inside-link.bin\" is a symbolic link, which is not followed"},
        {"linked-sub/t.bin",
            "buffer 1: its URI \"linked-sub/t.bin\" is a path through the symbolic link \"linked-sub\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        writeText(model / "m.gltf", byteTargetGltf(c.uri, 12));
        ImportedSet set;
        expectRefused(importGltf(model / "m.gltf", {}, set), model / "m.gltf", c.says, set);
    }
}

TEST(GltfHostile, UrisThatNameNoRegularFileAreRefusedWithoutBlocking)
{
    TempFolder temp("uris-special");
    std::filesystem::create_directories(temp.path() / "sub");
    ASSERT_EQ(::mkfifo((temp.path() / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("fifo", temp.path() / "fifo-link");
    const struct {
        const char* uri;
        const char* says;
    } cases[] = {
        {".", "its URI \".\" names a folder"},
        {"sub", "its URI \"sub\" names a folder"},
        {"fifo", "its URI \"fifo\" names something that is not a regular file"},
        {"fifo-link", "its URI \"fifo-link\" is a symbolic link, which is not followed"},
        {"", "its URI \"\" is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        const auto file = temp.path() / "m.gltf";
        writeText(file, byteTargetGltf(c.uri, 12));
        const Outcome outcome = importWithin(file, 10, temp.path() / "fifo");
        EXPECT_TRUE(outcome.returned) << "the import blocked";
        expectRefused(outcome.problem, file, c.says, outcome.set);
    }
}

// A URI's file swapped for a symbolic link leading out, again and again, while
// the import runs: each import is refused or reads the file inside, never a
// byte of the one outside (the check once looked at the name, then the read
// opened it again and followed the link that had taken its place).
TEST(GltfHostile, ALinkSwappedInDuringTheImportIsNeverFollowed)
{
    TempFolder temp("uri-race");
    const auto model = temp.path() / "model";
    std::filesystem::create_directories(model);
    // Bytes that the fit cannot centre away: each vertex of the target moves its own way.
    const std::string inside = "inside:12345", outside = "OUTSIDE!9876";
    writeText(temp.path() / "outside.bin", outside);
    const auto file = model / "m.gltf";
    writeText(file, byteTargetGltf("data.bin", inside.size()));

    // What the import makes of each file's bytes, read as a plain file.
    auto posesOf = [&](const std::string& bytes) {
        writeText(model / "data.bin", bytes);
        ImportedSet set;
        EXPECT_EQ(importGltf(file, {}, set), "");
        return set.poses;
    };
    const std::vector<xfile::SourceMesh> outsidePoses = posesOf(outside);
    const std::vector<xfile::SourceMesh> insidePoses = posesOf(inside);
    auto samePositions = [](const std::vector<xfile::SourceMesh>& a, const std::vector<xfile::SourceMesh>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].positions != b[i].positions)
                return false;
        return true;
    };
    ASSERT_FALSE(samePositions(insidePoses, outsidePoses)) << "the poses would not show which file was read";

    // data.bin (the regular file) and spare.bin (the link) trade places until the imports end.
    std::filesystem::create_symlink("../outside.bin", model / "spare.bin");
    std::atomic<bool> importing {true};
    std::atomic<long> swaps {0};
    std::thread swapper([&] {
        const std::string a = (model / "data.bin").string(), b = (model / "spare.bin").string();
        while (importing.load()) {
            if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0)
                break;
            swaps.fetch_add(1);
        }
    });
    constexpr int kImports = 2000;
    int leaked = 0, refused = 0, read = 0, other = 0;
    std::string firstOther;
    for (int i = 0; i < kImports; ++i) {
        ImportedSet set;
        const std::string problem = importGltf(file, {}, set);
        if (problem.empty() && samePositions(set.poses, outsidePoses))
            ++leaked;
        else if (problem.empty() && samePositions(set.poses, insidePoses))
            ++read;
        else if (!problem.empty() && problem.find("its URI \"data.bin\"") != std::string::npos)
            ++refused;
        else if (++other == 1)
            firstOther = problem;
    }
    importing.store(false);
    swapper.join();
    std::printf("%d of %d imports read the file outside, %d the file inside, %d refused; %ld swaps\n", leaked, kImports,
        read, refused, swaps.load());
    ASSERT_GT(swaps.load(), 0) << "the files never traded places";
    EXPECT_EQ(leaked, 0) << leaked << " of " << kImports << " imports read the file outside (" << read
                         << " read the file inside, " << refused << " were refused)";
    EXPECT_EQ(other, 0) << firstOther;
    EXPECT_GT(read + refused, 0);
}

// ---- the file itself

TEST(GltfHostile, OnlyARegularFileBelowTheCapIsRead)
{
    TempFolder temp("file-special");
    ASSERT_EQ(::mkfifo((temp.path() / "fifo.gltf").c_str(), 0600), 0);
    const struct {
        std::filesystem::path file;
        const char* says;
    } cases[] = {
        {temp.path(), "not a regular file (a folder)"},
        {"/dev/zero", "not a regular file"},
        {"/proc/self/mem", "cannot read"},
        {temp.path() / "fifo.gltf", "not a regular file"},
        {temp.path() / "missing.glb", "cannot open: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const Outcome outcome = importWithin(c.file, 10);
        EXPECT_TRUE(outcome.returned) << "the import blocked";
        expectRefused(outcome.problem, c.file, c.says, outcome.set);
    }
    // A file past 256 MiB is refused before it is read (sparse: it takes no space).
    const auto big = temp.path() / "big.glb";
    {
        std::ofstream(big, std::ios::binary) << "glTF";
    }
    std::filesystem::resize_file(big, (std::uintmax_t {256} << 20) + 1);
    ImportedSet set;
    expectRefused(importGltf(big, {}, set), big, "larger than 256 MiB", set);
}

// ---- tiny files that crashed

TEST(GltfHostile, DeepNestingIsRefusedBeforeTheJsonParserSeesIt)
{
    TempFolder temp("deep");
    const auto file = temp.path() / "deep.gltf";
    writeText(
        file, "{\"asset\":{\"version\":\"2.0\",\"extras\":" + std::string(20000, '[') + std::string(20000, ']') + "}}");
    ImportedSet set;
    expectRefused(importGltf(file, {}, set), file, "its JSON nests deeper than 256 levels of [ and {", set);
    // 256 levels are read.
    writeText(file,
        replaced(gltfText(tetrahedron()), "\"asset\":{",
            "\"asset\":{\"extras\":" + std::string(254, '[') + std::string(254, ']') + ","));
    ASSERT_EQ(importGltf(file, {}, set), "");
}

TEST(GltfHostile, ABufferOfNoBytesIsRefusedNotThrown)
{
    TempFolder temp("empty-buffer");
    auto [json, bin] = testing::glbParts(tetrahedron());
    const auto file = temp.path() / "empty.glb";
    writeText(file,
        testing::glbBytes(replaced(json, "\"byteLength\":" + std::to_string(bin.size()), "\"byteLength\":0"), bin));
    ImportedSet set;
    expectRefused(importGltf(file, {}, set), file, "buffers[0].byteLength is 0", set);
}

TEST(GltfHostile, AGlbChunkPastTheEndIsRefused)
{
    TempFolder temp("glb-chunks");
    auto [json, bin] = testing::glbParts(tetrahedron());
    std::string glb = testing::glbBytes(json, bin);
    // The BIN chunk's length counted as if its 8-byte header were not there.
    const uint32_t jsonLength = static_cast<uint32_t>(glb.size() - 28 - bin.size());
    uint32_t binLength = static_cast<uint32_t>(bin.size() + 8);
    std::memcpy(glb.data() + 20 + jsonLength, &binLength, 4);
    const auto file = temp.path() / "past.glb";
    writeText(file, glb);
    ImportedSet set;
    expectRefused(importGltf(file, {}, set), file, "BIN chunk", set);
}

TEST(GltfHostile, OnlyOneGlbBufferMayStandForTheBinChunk)
{
    TempFolder temp("glb-buffers");
    auto [json, bin] = testing::glbParts(tetrahedron());
    const std::string length = "{\"byteLength\":" + std::to_string(bin.size()) + "}";
    const auto file = temp.path() / "two.glb";
    writeText(file, testing::glbBytes(replaced(json, length, length + "," + length), bin));
    ImportedSet set;
    expectRefused(importGltf(file, {}, set), file, "2 buffers have no URI", set);
}

TEST(GltfHostile, IntegersBeyondTheirRangeAreRefusedNotCut)
{
    TempFolder temp("integers");
    tinygltf::Model model = tetrahedron();
    model.animations[0].channels[0].sampler = 7777001;
    model.accessors[3].count = 7777002;
    model.accessors[0].byteOffset = 7777003;
    const std::string text = gltfText(model);
    auto with = [&](const char* sampler, const char* count, const char* offset) {
        return replaced(replaced(replaced(text, "7777001", sampler), "7777002", count), "7777003", offset);
    };
    const std::string sparse = "\"sparse\":{\"count\":4294967297,\"indices\":{\"bufferView\":0,"
                               "\"componentType\":5125},\"values\":{\"bufferView\":0}},";
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"a sampler index of 2^32 (read as 0)", with("4294967296", "4", "0"),
            "animations[0].channels[0].sampler is 4294967296, beyond"},
        {"an accessor count of 2^40", with("0", "1099511627776", "0"), "accessors[3].count is 1099511627776"},
        {"a byte offset of 2^40", with("0", "4", "1099511627776"), "accessors[0].byteOffset is 1099511627776"},
        {"a sparse count of 2^32 + 1 (read as 1)",
            replaced(with("0", "4", "0"), "\"count\":4,", "\"count\":4," + sparse),
            "accessors[0].sparse.count is 4294967297"},
        {"an index below the range", with("-2147483649", "4", "0"), "is -2147483649"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = temp.path() / "m.gltf";
        writeText(file, c.text);
        ImportedSet set;
        expectRefused(importGltf(file, {}, set), file, c.says, set);
    }
    // In range, the same file imports.
    writeText(temp.path() / "m.gltf", with("0", "4", "0"));
    ImportedSet set;
    EXPECT_EQ(importGltf(temp.path() / "m.gltf", {}, set), "");
}

// ---- small files that asked for large work

TEST(GltfHostile, ManyTargetsOnOneAccessorWithoutDataAreOverBudget)
{
    TempFolder temp("targets");
    tinygltf::Model model = tetrahedron();
    std::vector<float> grid;
    for (int i = 0; i < 999; ++i)
        grid.insert(grid.end(), {float(i % 10), float((i / 10) % 10), float(i / 100)});
    auto& primitive = model.meshes[0].primitives[0];
    primitive.attributes = {{"POSITION", testing::addFloats(model, grid, TINYGLTF_TYPE_VEC3)}};
    primitive.indices = -1;
    tinygltf::Accessor zeros;
    zeros.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    zeros.type = TINYGLTF_TYPE_VEC3;
    zeros.count = 999;
    model.accessors.push_back(zeros);
    primitive.targets.assign(20000, {{"POSITION", static_cast<int>(model.accessors.size()) - 1}});
    std::vector<float> weights(40000, 0.0f);
    std::fill(weights.begin() + 20000, weights.end(), 1.0f);
    model.animations[0].samplers[0].output = testing::addFloats(model, weights, TINYGLTF_TYPE_SCALAR);
    const auto file = temp.path() / "targets.gltf";
    writeText(file, gltfText(model));
    const auto start = std::chrono::steady_clock::now();
    ImportedSet set;
    expectRefused(importGltf(file, {}, set), file,
        "over budget: the 13 poses of 999 vertices and 20000 morph target(s) would take more than keyframe-gen allows",
        set);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(GltfHostile, AccessorsWithoutDataAreOverBudget)
{
    TempFolder temp("dataless");
    const tinygltf::Model model = datalessMillion();
    const auto file = temp.path() / "dataless.gltf";
    writeText(file, gltfText(model));
    ImportedSet set;
    expectRefused(importGltf(file, {}, set), file, "over budget: the 13 poses of 999999 vertices", set);
}

TEST(GltfHostile, TinyRecordsThatTinygltfMakesLargeAreOverBudget)
{
    TempFolder temp("records");
    const auto file = temp.path() / "materials.gltf";
    std::string materials;
    for (int i = 0; i < 100000; ++i)
        materials += i ? ",{}" : "{}";
    writeText(file, replaced(gltfText(tetrahedron()), "\"asset\":", "\"materials\":[" + materials + "],\"asset\":"));
    ImportedSet set;
    expectRefused(importGltf(file, {}, set), file, "over budget: tinygltf's records of the file's elements", set);
}

TEST(GltfHostile, ImagesThatNoMaterialUsesAreNotDecoded)
{
    TempFolder temp("unused-images");
    tinygltf::Model model = tetrahedron();
    // Bytes that no image decoder reads: the import would fail on them if it decoded them.
    tinygltf::Image garbage;
    garbage.uri = "data:image/png;base64,AAAAAAAAAAAAAAAA";
    model.images.push_back(garbage);
    const auto file = temp.path() / "unused.gltf";
    writeText(file, gltfText(model));
    ImportedSet set;
    ASSERT_EQ(importGltf(file, {}, set), "");
    EXPECT_TRUE(set.textures.empty());
}

TEST(GltfHostile, AnImageIsChargedByItsPixelsBeforeItIsDecoded)
{
    TempFolder temp("big-image");
    // 5000 x 5000 pixels of one grey: a few KB that decode to 25 MB, 100 MB as the budget counts.
    const auto file = temp.path() / "big.gltf";
    writeText(file, gltfText(texturedTetrahedron(pngUri(pngOf(5000, 5000)))));
    ImportedSet set;
    expectRefused(importGltf(file, {}, set), file, "over budget: image 0 (5000 x 5000 pixels)", set);
    // A small image of the same kind is decoded and written.
    writeText(file, gltfText(texturedTetrahedron(pngUri(pngOf(64, 64)))));
    ASSERT_EQ(importGltf(file, {}, set), "");
    ASSERT_EQ(set.textures.size(), 1u);
}

TEST(GltfHostile, APngWhosePixelDataInflatesPastItsSizeIsRefused)
{
    TempFolder temp("png-bomb");
    // 1 x 1 pixel, and 64 MB of deflated zeros after it: about 64 KB.
    const auto file = temp.path() / "bomb.gltf";
    writeText(file, gltfText(texturedTetrahedron(pngUri(pngOf(1, 1, size_t {64} << 20)))));
    ImportedSet set;
    expectRefused(
        importGltf(file, {}, set), file, "image 0: the image's pixel data inflates to more than its 1 x 1", set);
}

size_t heapInUse()
{
#ifdef GLTF_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

TEST(GltfHostile, ThePosesAreBuiltOneAtATime)
{
    TempFolder temp("one-at-a-time");
    // 100,002 vertices in a triangle list, each moved by the one target.
    tinygltf::Model model = tetrahedron();
    std::vector<float> positions, moves;
    for (int i = 0; i < 100002; ++i) {
        positions.insert(positions.end(), {float(i % 300), float(i / 300), float(i % 3)});
        moves.insert(moves.end(), {0, 0, 1});
    }
    auto& primitive = model.meshes[0].primitives[0];
    primitive.attributes = {{"POSITION", testing::addFloats(model, positions, TINYGLTF_TYPE_VEC3)}};
    primitive.indices = -1;
    primitive.targets = {{{"POSITION", testing::addFloats(model, moves, TINYGLTF_TYPE_VEC3)}}};
    const auto file = temp.path() / "many.glb";
    testing::writeGlb(model, file);

    const size_t before = heapInUse();
    size_t most = 0, poses = 0;
    ImportSink sink;
    sink.pose = [&](int keyFrame, const xfile::SourceMesh& pose) -> std::string {
        EXPECT_EQ(keyFrame, static_cast<int>(poses++));
        EXPECT_EQ(pose.positions.size(), 100002u);
        most = std::max(most, heapInUse() - std::min(before, heapInUse()));
        return {};
    };
    sink.texture = [](OutputFile) -> std::string { return {}; };
    std::vector<std::string> notes;
    ASSERT_EQ(importGltf(file, {}, sink, notes), "");
    EXPECT_EQ(poses, static_cast<size_t>(keyset::kFileCount));
    // One pose is 100,002 x 24 bytes (2.4 MB) and its normals and triangles;
    // the input and what is read of it about as much again. Thirteen poses
    // are more than 30 MB.
    EXPECT_LT(most, size_t {20} << 20) << "heap in use while the sink has a pose";
}

// ---- messages

TEST(GltfHostile, AFileThatIsNotGltfSaysSo)
{
    TempFolder temp("not-gltf");
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"text.gltf", "this is not JSON",
            "not a glTF 2.0 file: neither a GLB file nor JSON whose top level is an object"},
        {"array.gltf", "[1, 2, 3]", "not a glTF 2.0 file: neither a GLB file nor JSON"},
        {"broken.gltf", "{\"asset\": {\"version\": \"2.0\"",
            "not a glTF 2.0 file: its JSON is broken at byte 27: the text ends inside an object"},
        {"bad-utf8.gltf", "{\"asset\":{\"version\":\"2.0\",\"name\":\"\xff\"}}",
            "not a glTF 2.0 file: its JSON is broken"},
        {"object.gltf", "{}", "not a glTF 2.0 file: it has no \"asset\" object"},
        {"old.gltf", "{\"asset\":{\"version\":\"1.0\"}}", "a glTF file of version \"1.0\""},
        {"glb-of-text.glb", testing::glbBytes("this is not JSON", {}),
            "not a glTF 2.0 file: its JSON chunk is not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = temp.path() / c.name;
        writeText(file, c.text);
        ImportedSet set;
        expectRefused(importGltf(file, {}, set), file, c.says, set);
        EXPECT_EQ(importGltf(file, {}, set).find("json.exception"), std::string::npos);
    }
}

TEST(GltfHostile, NamesFromTheFileAreEscapedAndTheReadersNotesAreOneLine)
{
    TempFolder temp("escaped");
    // A file name with a newline and an escape sequence.
    const auto odd = temp.path() / "odd\nname\x1b[31m.gltf";
    writeText(odd, "this is not JSON");
    ImportedSet set;
    const std::string problem = importGltf(odd, {}, set);
    EXPECT_EQ(problem.rfind((temp.path() / "odd\\nname\\x1b[31m.gltf").string() + ": not a glTF 2.0 file", 0), 0u)
        << problem;
    // A URI with the same.
    const auto file = temp.path() / "m.gltf";
    writeText(file, byteTargetGltf("..%0A%1B%5B31m", 12));
    expectRefused(importGltf(file, {}, set), file, "its URI \"..\\n\\x1b[31m\"", set);
    // An image whose file is not there: one note of one line, and the import goes on.
    tinygltf::Model model = tetrahedron();
    tinygltf::Image image;
    image.uri = "missing\n.png";
    model.images.push_back(image);
    writeText(file, gltfText(model));
    ASSERT_EQ(importGltf(file, {}, set), "");
    bool told = false;
    for (const std::string& note : set.notes) {
        EXPECT_EQ(note.find('\n'), std::string::npos) << note;
        told = told || note.find("image 0: its URI \"missing\\n.png\" names no file") != std::string::npos;
    }
    EXPECT_TRUE(told);
    // A mesh name with a newline.
    model = tetrahedron();
    model.meshes[0].name = "two\nlines";
    model.meshes[0].primitives[0].targets.clear();
    writeText(file, gltfText(model));
    expectRefused(importGltf(file, {}, set), file, "no mesh has morph targets", set);
    ImportOptions options;
    options.mesh = 0;
    expectRefused(importGltf(file, options, set), file, "mesh 0 (\"two\\nlines\") has no morph targets", set);
}

TEST(GltfHostile, UnusedExtrasAndExtensionsChangeNothing)
{
    TempFolder temp("extras");
    tinygltf::Model model = tetrahedron();
    const std::string plain = gltfText(model);
    const std::string extras =
        replaced(replaced(plain, "\"asset\":{", "\"asset\":{\"extras\":{\"a\":[1,2,{\"b\":\"c\"}]},"), "\"mode\":4",
            "\"mode\":4,\"extensions\":{\"KHR_x\":{\"n\":[9999999999999]}},\"extras\":\"text\"");
    writeText(temp.path() / "plain.gltf", plain);
    writeText(temp.path() / "extras.gltf", extras);
    ImportedSet a, b;
    ASSERT_EQ(importGltf(temp.path() / "plain.gltf", {}, a), "");
    ASSERT_EQ(importGltf(temp.path() / "extras.gltf", {}, b), "");
    ASSERT_EQ(a.poses.size(), b.poses.size());
    for (size_t f = 0; f < a.poses.size(); ++f) {
        EXPECT_EQ(a.poses[f].positions, b.poses[f].positions);
        EXPECT_EQ(a.poses[f].normals, b.poses[f].normals);
    }
}

TEST(GltfJsonScan, BlanksExtrasAndExtensionsKeepingTheLength)
{
    std::string text =
        "{\"asset\":{\"version\":\"2.0\",\"extras\":[1,2,3]},\"extensions\":{\"K\":{}},\"e\":{\"extras\":1}}";
    JsonScan scan;
    ASSERT_EQ(scanJson(text, scan), "");
    const size_t size = text.size();
    blankUnused(text, scan);
    EXPECT_EQ(text.size(), size);
    EXPECT_EQ(
        text, "{\"asset\":{\"version\":\"2.0\",\"extras\":{}     },\"extensions\":{}      ,\"e\":{\"extras\":1}}");
    ASSERT_EQ(scanJson(text, scan), "");
    // Member names are compared decoded.
    text = "{\"asset\":{\"version\":\"2.0\"},\"extr\\u0061s\":[1]}";
    ASSERT_EQ(scanJson(text, scan), "");
    EXPECT_EQ(scan.unused.size(), 1u);
}

// ---- the export's texture

TEST(GltfHostile, TheExportReadsNoTextureThroughALinkOutOfTheSet)
{
    TempFolder temp("export-link");
    const auto set = temp.path() / "set";
    ASSERT_EQ(writeKeyFrameSet(set.string()), "");
    const std::string texture = "Vostrane_plumage.bmp";
    std::filesystem::create_directories(temp.path() / "elsewhere");
    std::filesystem::rename(set / texture, temp.path() / "elsewhere" / texture);
    std::filesystem::create_symlink("../elsewhere/" + texture, set / texture);
    // Refused by the check of the set, as the viewer would refuse it, or by
    // the export's own read (which a link swapped in after the check meets).
    const auto expectRefusedLink = [&] {
        std::vector<std::byte> glb;
        const std::string problem = exportGltf(set, fitToPlay, glb);
        EXPECT_NE(problem.find("texture \"Vostrane_plumage.bmp\""), std::string::npos) << problem;
        EXPECT_NE(problem.find("is a symbolic link, which is not followed"), std::string::npos) << problem;
        EXPECT_TRUE(glb.empty());
    };
    expectRefusedLink();
    // Nor a link inside the set.
    std::filesystem::remove(set / texture);
    std::filesystem::create_directories(set / "textures");
    std::filesystem::rename(temp.path() / "elsewhere" / texture, set / "textures" / texture);
    std::filesystem::create_symlink("textures/" + texture, set / texture);
    expectRefusedLink();
    std::vector<std::byte> glb;
    // The file itself is read.
    std::filesystem::remove(set / texture);
    std::filesystem::rename(set / "textures" / texture, set / texture);
    EXPECT_EQ(exportGltf(set, fitToPlay, glb), "");
}

}  // namespace
}  // namespace keyframes::gltf

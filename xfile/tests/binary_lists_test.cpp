// Binary files as the reader takes their lists: faces straight from integer
// lists, floats a list at a time, and the lists of objects read once given back
// to the system as they are read where the bytes are the reader's own (a file
// it read, a file it inflated). However a file splits its lists, and whoever
// owns its bytes, it reads as the same file of lone integer tokens does.
#include "own_temp_path.h"
#include "test_support.h"

#include "document.h"
#include "value_cursor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace xfile::test {
namespace {

using Faces = std::vector<std::vector<uint32_t>>;

// How a file writes its integers: in one list, as lone TOKEN_INTEGERs (which
// no list path reads), or in lists of `split` items.
struct Form {
    bool lone = false;
    size_t split = 0;  // 0: one list
};

class Integers {
public:
    Integers(TokenWriter& out, Form form) : out_(out), form_(form) { }
    ~Integers() { flush(); }
    Integers(const Integers&) = delete;
    Integers& operator=(const Integers&) = delete;
    void add(uint32_t v)
    {
        if (form_.lone) {
            out_.integer(v);
            return;
        }
        items_.push_back(v);
        if (form_.split && items_.size() == form_.split)
            flush();
    }
    void addAll(const std::vector<uint32_t>& values)
    {
        for (uint32_t v : values)
            add(v);
    }
    void flush()
    {
        if (items_.empty())
            return;
        out_.word(6).dword(static_cast<uint32_t>(items_.size()));
        for (uint32_t v : items_)
            out_.dword(v);
        items_.clear();
    }

private:
    TokenWriter& out_;
    Form form_;
    std::vector<uint32_t> items_;
};

void floatList(TokenWriter& out, const std::vector<float>& values, size_t split = 0)
{
    for (size_t at = 0; at < values.size();) {
        const size_t n = split ? std::min(split, values.size() - at) : values.size() - at;
        out.word(7).dword(static_cast<uint32_t>(n));
        for (size_t i = at; i < at + n; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &values[i], 4);
            out.dword(bits);
        }
        at += n;
    }
}

// `after`: values of the object after its faces, in the same list.
void faceList(TokenWriter& out, const Faces& faces, Form form, const std::vector<uint32_t>& after = {})
{
    Integers list(out, form);
    list.add(static_cast<uint32_t>(faces.size()));
    for (const auto& face : faces) {
        list.add(static_cast<uint32_t>(face.size()));
        for (uint32_t v : face)
            list.add(v);
    }
    for (uint32_t v : after)
        list.add(v);
}

// A grid of `side` x `side` vertices, two triangles a cell, and now and then a
// quad, a pentagon, and faces of 0, 1 and 2 corners (which draw nothing).
struct Grid {
    uint32_t vertices;
    std::vector<float> positions, normals, texCoords;
    Faces faces;
};

Grid grid(uint32_t side)
{
    Grid g;
    g.vertices = side * side;
    for (uint32_t v = 0; v < g.vertices; ++v) {
        const float x = static_cast<float>(v % side), y = static_cast<float>(v / side);
        g.positions.insert(g.positions.end(), {x * 0.25f, y * -0.5f, x * y * 1e-3f});
        g.normals.insert(g.normals.end(), {0.0f, v % 7 == 0 ? -1.0f : 1.0f, 0.0f});
        g.texCoords.insert(g.texCoords.end(), {x / static_cast<float>(side), y / static_cast<float>(side)});
    }
    for (uint32_t y = 0; y + 1 < side; ++y) {
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t a = y * side + x;
            if (x % 13 == 5) {
                g.faces.push_back({a, a + 1, a + side + 1, a + side});
            } else {
                g.faces.push_back({a, a + 1, a + side});
                g.faces.push_back({a + 1, a + side + 1, a + side});
            }
            if (x % 29 == 3)
                g.faces.push_back({a, a + 1, a + side + 1, a + side, a});
            if (x % 31 == 7)
                g.faces.push_back(std::vector<uint32_t>(x % 3, a));
        }
    }
    return g;
}

struct Layout {
    const char* name;
    Form integers;                  // faces (the mesh's and the normals'), material indices
    size_t floatSplit;              // items a float list, 0: one list
    bool sparseNormals;             // more normals than corners and vertices, as integers, read twice
    bool valuesAfterFaces = false;  // the mesh's face list goes on with values that are no faces
};

// The grid as a binary file: the mesh, its normals (one a vertex, or a long
// list of integer normals of which the corners use a few), texture
// coordinates and a list of two materials.
std::vector<std::byte> gridFile(const Grid& g, const Layout& layout)
{
    TokenWriter f;
    f.open("Mesh");
    f.integer(g.vertices);
    floatList(f, g.positions, layout.floatSplit);
    faceList(f, g.faces, layout.integers,
        layout.valuesAfterFaces ? std::vector<uint32_t> {2, 0, 1, 3} : std::vector<uint32_t> {});
    f.open("MeshNormals");
    if (layout.sparseNormals) {
        // Integer normals (0, 1, 0) and (1, 0, 0), many more than anything uses: read the long way, twice.
        const size_t corners = [&] {
            size_t n = 0;
            for (const auto& face : g.faces)
                n += face.size();
            return n;
        }();
        const auto count = static_cast<uint32_t>(corners + g.vertices + 100);
        Integers normals(f, layout.integers);
        normals.add(count);
        for (uint32_t i = 0; i < count; ++i) {
            normals.add(i % 2);
            normals.add(1 - i % 2);
            normals.add(0);
        }
        normals.flush();
        Faces normalFaces = g.faces;
        for (size_t k = 0; k < normalFaces.size(); ++k) {
            for (uint32_t& n : normalFaces[k])
                n = static_cast<uint32_t>((k * 7919) % count);  // all over the list
        }
        faceList(f, normalFaces, layout.integers);
    } else {
        f.integer(g.vertices);
        floatList(f, g.normals, layout.floatSplit);
        faceList(f, g.faces, layout.integers);
    }
    f.close();
    f.open("MeshTextureCoords").integer(g.vertices);
    floatList(f, g.texCoords, layout.floatSplit);
    f.close();
    f.open("MeshMaterialList");
    {
        Integers list(f, layout.integers);
        list.add(2);
        list.add(static_cast<uint32_t>(g.faces.size()));
        for (size_t k = 0; k < g.faces.size(); ++k)
            list.add(k % 3 == 0 ? 1 : 0);
    }
    f.open("Material").floats({1, 0, 0, 1, 5, 0, 0, 0, 0, 0, 0}).close();
    f.open("Material").floats({0, 1, 0, 1, 5, 0, 0, 0, 0, 0, 0}).close();
    f.close().close();
    return f.bytes();
}

void expectSameMesh(const ReadResult& got, const ReadResult& expected, const std::string& what)
{
    ASSERT_TRUE(got.ok()) << what << ": " << got.error;
    ASSERT_TRUE(expected.ok()) << expected.error;
    EXPECT_EQ(got.mesh.layout.components, expected.mesh.layout.components) << what;
    EXPECT_EQ(got.mesh.vertexCount, expected.mesh.vertexCount) << what;
    EXPECT_TRUE(got.mesh.vertices == expected.mesh.vertices) << what;
    EXPECT_TRUE(got.mesh.indices == expected.mesh.indices) << what;
    ASSERT_EQ(got.mesh.subsets.size(), expected.mesh.subsets.size()) << what;
    for (size_t s = 0; s < got.mesh.subsets.size(); ++s)
        EXPECT_EQ(got.mesh.subsets[s].triangleCount, expected.mesh.subsets[s].triangleCount) << what;
    EXPECT_EQ(got.mesh.materials.size(), expected.mesh.materials.size()) << what;
}

std::filesystem::path savedFile(const std::vector<std::byte>& bytes, const std::string& name)
{
    const std::filesystem::path path = ownTempPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(BinaryLists, ReadTheSameHoweverSplitAndWhoeverOwnsTheBytes)
{
    const Layout layouts[] = {
        {"one list each", {}, 0, false},
        {"lists of 1000 items", {false, 1000}, 1000, false},
        {"lists of 7 items", {false, 7}, 5, false},  // faces and vectors across lists
        {"sparse integer normals", {}, 0, true},
        {"sparse integer normals in lists of 11", {false, 11}, 0, true},
        {"values after the faces", {}, 0, false, true},
    };
    const Grid g = grid(130);  // lists of many pages, the faces more items than are taken at once
    for (const Layout& layout : layouts) {
        Layout lone = layout;
        lone.integers = {true, 0};
        const ReadResult expected = readMemory(gridFile(g, lone), "lone.x");
        const std::vector<std::byte> file = gridFile(g, layout);
        // Bytes of the caller's, never given back; a file read and a file inflated, given back as read.
        expectSameMesh(readMemory(file, "lists.x"), expected, std::string(layout.name) + ", in memory");
        const std::filesystem::path saved = savedFile(file, "binary_lists.x");
        expectSameMesh(readFile(saved), expected, std::string(layout.name) + ", from a file");
        std::filesystem::remove(saved);
        expectSameMesh(readMemory(compress(file), "zip.x"), expected, std::string(layout.name) + ", compressed");
    }
}

// A face whose corners go on past the end of its list, into a lone integer
// token (whose bytes, read as an item, would make a corner in range).
TEST(BinaryLists, AFaceThatGoesOnPastItsListTakesTheRestFromWhatFollows)
{
    for (const bool inNormals : {false, true}) {
        TokenWriter f;
        f.open("Mesh").integer(4).floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
        const std::vector<uint32_t> faces = {2, 3, 0, 1, 2, 3, 1, 2};
        const std::vector<uint32_t> facesAndOneMore = {2, 3, 0, 1, 2, 3, 1, 2, 0};
        Integers(f, {}).addAll(inNormals ? facesAndOneMore : faces);
        if (!inNormals)
            f.integer(0);
        f.open("MeshNormals").integer(4).floats({0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0});
        Integers(f, {}).addAll(faces);
        f.integer(0);
        f.close().close();
        const ReadResult r = readMemory(f.bytes(), "b.x");
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.mesh.indices, (std::vector<uint32_t> {0, 1, 2, 1, 2, 0})) << (inNormals ? "normals" : "mesh");
    }
}

// What a face list's fault is refused as, with the offset of the value at
// fault, in the mesh's faces and in its normals' faces.
TEST(BinaryLists, FaceFaultsAreRefusedAsTheValueByValueReadRefusesThem)
{
    using Items = std::vector<uint32_t>;
    const Items quads = {2, 4, 0, 1, 2, 3, 4, 3, 2, 1, 0};
    struct Case {
        const char* name;
        Items faces;    // the mesh's face list: count, then each face's corner count and corners
        Items normals;  // MeshNormals' face list (of 4 normals), or none
        bool faultInNormals;
        size_t faultItem;  // of the list at fault
        const char* message;
    };
    const Case cases[] = {
        {"a corner of the third face", {4, 3, 0, 1, 2, 3, 2, 1, 3, 3, 0, 4, 3, 3, 1, 2, 3}, {}, false, 11,
            "Mesh: index 4 out of range (4)"},
        {"the last corner", {4, 3, 0, 1, 2, 3, 2, 1, 3, 3, 0, 2, 3, 3, 1, 2, 9}, {}, false, 16,
            "Mesh: index 9 out of range (4)"},
        {"a face with more corners than the list", {2, 3, 0, 1, 2, 4000000000u, 0}, {}, false, 5,
            "Mesh declares 4000000000 face corners, its data holds at most"},
        {"a normal of the second face", quads, {2, 4, 0, 1, 2, 3, 4, 3, 2, 4, 0}, true, 9,
            "MeshNormals: index 4 out of range (4)"},
        {"a normal face of other corners", quads, {2, 4, 0, 1, 2, 3, 3, 3, 2, 1, 0}, true, 0,
            "MeshNormals faces do not match the mesh faces in number or size"},
    };
    // And a material index out of range after some in range, in the list of a MeshMaterialList.
    {
        TokenWriter f;
        f.open("Mesh").integer(4).floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
        Integers(f, {}).addAll({4, 3, 0, 1, 2, 3, 2, 1, 3, 3, 0, 2, 3, 3, 1, 2, 3});
        f.open("MeshMaterialList");
        const size_t items = f.bytes().size() + 6;
        Integers(f, {}).addAll({2, 4, 1, 0, 2, 1});
        f.open("Material").floats({1, 0, 0, 1, 5, 0, 0, 0, 0, 0, 0}).close();
        f.open("Material").floats({0, 1, 0, 1, 5, 0, 0, 0, 0, 0, 0}).close();
        f.close().close();
        const std::string expected =
            "b.x: byte " + std::to_string(items + 4 * 4) + ": MeshMaterialList: material index 2 out of range (2)";
        const ReadResult r = readMemory(f.bytes(), "b.x");
        EXPECT_EQ(r.error.substr(0, expected.size()), expected) << r.error;
    }
    for (const Case& c : cases) {
        TokenWriter f;
        f.open("Mesh").integer(4).floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
        size_t faultList = f.bytes().size() + 6;  // the first item of the list at fault
        Integers(f, {}).addAll(c.faces);
        if (!c.normals.empty()) {
            f.open("MeshNormals").integer(4).floats({0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0});
            if (c.faultInNormals)
                faultList = f.bytes().size() + 6;
            Integers(f, {}).addAll(c.normals);
            f.close();
        }
        f.close();
        const ReadResult r = readMemory(f.bytes(), "b.x");
        const std::string expected = "b.x: byte " + std::to_string(faultList + 4 * c.faultItem) + ": " + c.message;
        EXPECT_EQ(r.error.substr(0, expected.size()), expected) << c.name << ": " << r.error;
    }
}

#if defined(__linux__)

// Pages of our own, page-aligned, so that which of them are resident can be asked.
class Pages {
public:
    explicit Pages(size_t count) : bytes_(count * pageBytes())
    {
        void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data_ = p == MAP_FAILED ? nullptr : static_cast<std::byte*>(p);
    }
    ~Pages()
    {
        if (data_)
            munmap(data_, bytes_);
    }
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;
    static size_t pageBytes() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
    std::byte* data() const { return data_; }
    bool resident(size_t page) const
    {
        unsigned char in = 0;
        return mincore(data_ + page * pageBytes(), pageBytes(), &in) == 0 && (in & 1);
    }

private:
    size_t bytes_;
    std::byte* data_;
};

TEST(BinaryLists, AReadOnceObjectsListsAreGivenBackWholePagesOnlyWhereTheBytesAreOurs)
{
    const size_t page = Pages::pageBytes();
    // A mesh of 3000 vertices whose positions and faces span several pages each, behind
    // a name that puts the positions' first item in the middle of a page.
    TokenWriter f;
    f.name("Mesh").name(std::string(page / 2, 'm')).word(10);
    f.integer(3000);
    std::vector<float> positions(9000);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = static_cast<float>(i) + 0.5f;
    const size_t positionsBegin = f.bytes().size() - 16 + 6;  // in the stream, after the header
    floatList(f, positions);
    const size_t facesBegin = f.bytes().size() - 16 + 6;
    Faces faces;
    for (uint32_t k = 0; k + 2 < 3000; ++k)
        faces.push_back({k, k + 1, k + 2});
    faceList(f, faces, {});
    const size_t facesEnd = f.bytes().size() - 16;
    f.close();
    const std::vector<std::byte> stream(f.bytes().begin() + 16, f.bytes().end());

    struct Case {
        bool ours;
        bool readOnce;
    };
    for (const Case c : {Case {true, true}, Case {true, false}, Case {false, true}}) {
        Pages pages(stream.size() / page + 1);
        ASSERT_NE(pages.data(), nullptr);
        std::memcpy(pages.data(), stream.data(), stream.size());
        detail::Document document = detail::parseDocument({pages.data(), stream.size()}, true, 4);
        document.streamReleasable = c.ours;
        {
            detail::ValueCursor in(document, document.nodes[document.roots.at(0)]);
            if (c.readOnce)
                in.releaseAsRead();
            ASSERT_EQ(in.count("vertices", 3), 3000u);
            std::vector<float> read(9000);
            constexpr const char* kNames[] = {"vertex"};
            in.numbers(reinterpret_cast<std::byte*>(read.data()), read.size(), kNames);
            EXPECT_EQ(read, positions);
            ASSERT_EQ(in.count("faces", 1), faces.size());
            const auto left = in.integerItemsLeft();
            ASSERT_EQ(left.size(), 4 * 4 * faces.size());
            in.tookIntegerItems(static_cast<uint32_t>(left.size() / 4));
        }
        // Whole pages inside the two lists, and only those, are gone; every other byte is as it was.
        const bool given = c.ours && c.readOnce;
        for (size_t p = 0; p * page < stream.size(); ++p) {
            const size_t begin = p * page, end = begin + page;
            const bool insideList = (begin >= positionsBegin && end <= positionsBegin + 4 * positions.size()) ||
                (begin >= facesBegin && end <= facesEnd);
            EXPECT_EQ(pages.resident(p), !(given && insideList)) << "page " << p;
            if (!(given && insideList)) {
                const size_t n = std::min(end, stream.size()) - begin;
                EXPECT_EQ(std::memcmp(pages.data() + begin, stream.data() + begin, n), 0) << "page " << p;
            }
        }
    }
}

#endif

}  // namespace
}  // namespace xfile::test

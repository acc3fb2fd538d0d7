#include "mesh_part.h"

#include "huge_pages.h"
#include "parse_error.h"
#include "value_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xfile::detail {
namespace {

// What the refusal of a number of the arrays read whole calls it.
constexpr const char* kVertexNames[] = {"vertex"};
constexpr const char* kNormalNames[] = {"normal"};
constexpr const char* kTexCoordNames[] = {"u", "v"};
static_assert(sizeof(std::array<float, 3>) == 12 && sizeof(std::array<float, 2>) == 8, "arrays read as floats");

std::array<float, 3> readVector(ValueCursor& in, const char* what)
{
    std::array<float, 3> v {};
    for (float& c : v)
        c = in.number(what);
    return v;
}

// The items of the binary integer list being read that a fast path uses: told
// to the cursor when it is done, also where the budget refuses a face.
class ListItems {
public:
    explicit ListItems(ValueCursor& in) : in_(in), items_(in.integerItemsLeft()) { }
    ~ListItems() { in_.tookIntegerItems(static_cast<uint32_t>(used_)); }
    ListItems(const ListItems&) = delete;
    ListItems& operator=(const ListItems&) = delete;

    // The next face, its corner count `n` and that many indices: where its
    // corners start, or null where the list does not hold it whole or one of
    // them is not below `limit`.
    const std::byte* nextFace(uint32_t limit, uint32_t& n) const
    {
        const size_t left = items_.size() / 4 - used_;
        if (left == 0)
            return nullptr;
        n = le32(items_.data() + 4 * used_);
        if (n > left - 1)
            return nullptr;
        const std::byte* const corners = items_.data() + 4 * (used_ + 1);
        uint32_t largest = 0;
        for (uint32_t c = 0; c < n; ++c)
            largest = std::max(largest, le32(corners + 4 * c));
        return n > 0 && largest >= limit ? nullptr : corners;
    }
    void took(uint32_t n) { used_ += 1 + size_t {n}; }

private:
    ValueCursor& in_;
    std::span<const std::byte> items_;
    size_t used_ = 0;
};

// Up to `most` faces, as readFaces reads them, where each lies whole in the
// binary integer list being read and every corner is below `limit`: taken from
// the list's items directly. Returns how many; the face that stops it (the
// list's end, a corner out of range) is the long way's to read or refuse.
uint32_t facesFromList(ValueCursor& in, uint32_t most, uint32_t limit, MeshPart& part, Budget& budget, uint32_t where)
{
    ListItems items(in);
    uint32_t done = 0;
    for (uint32_t n = 0; done < most; ++done) {
        const std::byte* const first = items.nextFace(limit, n);
        if (!first)
            break;
        const size_t triangleBytes = static_cast<size_t>(std::max<uint32_t>(n, 2) - 2) * kTriangleBytes;
        budget.spend(triangleBytes, where, false);
        part.prepaid += triangleBytes;
        for (uint32_t c = 0; c < n; ++c)
            part.corners.push_back(le32(first + 4 * c));
        part.faceStart.push_back(static_cast<uint32_t>(part.corners.size()));
        items.took(n);
    }
    return done;
}

// The faces of MeshNormals from face `from` on, as readNormals reads them, where
// each lies whole in the binary integer list being read, has the corners of the
// mesh's face and every normal index below `limit`: visit(corner, normal) for
// each corner. Returns how many faces; the one that stops it is the long way's.
template <typename Visit>
uint32_t normalFacesFromList(ValueCursor& in, uint32_t from, uint32_t limit, const MeshPart& part, Visit visit)
{
    ListItems items(in);
    uint32_t f = from;
    for (uint32_t n = 0; f < part.faceCount(); ++f) {
        const std::byte* const normals = items.nextFace(limit, n);
        const uint32_t corner = part.faceStart[f];
        if (!normals || n != part.faceStart[f + 1] - corner)
            break;
        for (uint32_t c = 0; c < n; ++c)
            visit(corner + c, le32(normals + 4 * c));
        items.took(n);
    }
    return f - from;
}

// Face list: count, then per face its corner count and that many indices below
// `limit`. A face's triangles are charged as its corner count is read, before
// its corners are: one face of a few bytes a corner may claim millions of
// them. The corners' room is taken at the first face, no larger than the
// triangles that the budget still pays for allow.
void readFaces(ValueCursor& in, uint32_t limit, MeshPart& part, Budget& budget)
{
    const uint32_t where = in.where();  // a face that claims too much is told by its list
    const uint32_t faces = in.count("faces", 1);
    reserveLarge(part.faceStart, static_cast<size_t>(faces) + 1);
    part.faceStart.push_back(0);
    for (uint32_t f = 0; f < faces; ++f) {
        if (f > 0) {
            f += facesFromList(in, faces - f, limit, part, budget, where);
            if (f == faces)
                break;
        }
        const uint32_t n = in.count("face corners", 1);
        const size_t triangleBytes = static_cast<size_t>(std::max<uint32_t>(n, 2) - 2) * kTriangleBytes;
        budget.spend(triangleBytes, where, false);
        part.prepaid += triangleBytes;
        if (f == 0) {
            // Every value left but the corner counts, at most; a corner beyond
            // the budget's triangles and two for each face would be refused.
            const size_t room = std::min<size_t>(
                in.remaining() + 1 - faces, (budget.left() + triangleBytes) / kTriangleBytes + 2 * size_t {faces});
            reserveLarge(part.corners, room);
        }
        for (uint32_t c = 0; c < n; ++c)
            part.corners.push_back(in.index("index", limit));
        part.faceStart.push_back(static_cast<uint32_t>(part.corners.size()));
    }
}

template <typename Visit>
void forEachChild(const Document& document, const Node& node, Visit visit)
{
    for (uint32_t child = node.firstChild; child != kNone; child = document.nodes[child].nextSibling)
        visit(document.nodes[child]);
}

// A normal's bits: normals are the same only when their bits are.
std::array<uint32_t, 3> bitsOf(const std::array<float, 3>& normal)
{
    std::array<uint32_t, 3> bits;
    std::memcpy(bits.data(), normal.data(), sizeof bits);
    return bits;
}

// A corner whose normal is not the one its vertex took first.
struct Need {
    uint32_t vertex;
    uint32_t normal;
    uint32_t corner;
};

// The normals, and for each face corner its normal: the first corner of each
// vertex gives the vertex its normal, the others that differ go into `needs`.
// A list of more normals than the mesh has corners and vertices holds normals
// that nothing uses: they are checked as they are read, the corners' indices
// kept, and only the normals these name are read again and kept (renumbered in
// their order), so that a few bytes of text a normal do not become 12 bytes.
void readNormals(const Document& document, const Node& node, MeshPart& part, std::vector<Need>& needs)
{
    ValueCursor in(document, node);
    const uint32_t count = in.count("normals", 3);
    const bool sparse = count > part.corners.size() + part.positions.size();
    if (!sparse)
        in.releaseAsRead();  // sparse normals are read twice
    if (sparse) {
        for (uint32_t i = 0; i < count; ++i)
            readVector(in, "normal");
    } else {
        reserveFilled(part.normals, count);
        part.normals.resize(count);
        in.numbers(reinterpret_cast<std::byte*>(part.normals.data()), size_t {3} * count, kNormalNames);
    }
    part.normalPerVertex = count == part.positions.size();
    // The faces again, each of the size it has in the mesh: checked as they are read.
    const uint32_t where = in.where();
    auto mismatch = [&] {
        return ParseError(where, "MeshNormals faces do not match the mesh faces in number or size");
    };
    const uint32_t faces = in.count("faces", 1);
    if (faces != part.faceCount())
        throw mismatch();
    std::vector<uint32_t> cornerNormal;  // sparse: the file's index of each corner's normal
    if (sparse)
        cornerNormal.reserve(part.corners.size());
    part.vertexNormal.assign(part.positions.size(), kNone);
    auto take = [&](uint32_t c, uint32_t normal) {
        const uint32_t v = part.corners[c];
        const uint32_t first = part.vertexNormal[v];
        if (first == kNone)
            part.vertexNormal[v] = normal;
        else if (first != normal && bitsOf(part.normals[first]) != bitsOf(part.normals[normal]))
            needs.push_back({v, normal, c});
    };
    auto visit = [&](uint32_t c, uint32_t normal) {
        if (sparse)
            cornerNormal.push_back(normal);
        else
            take(c, normal);
    };
    for (uint32_t f = 0; f < faces; ++f) {
        if (f > 0) {
            f += normalFacesFromList(in, f, count, part, visit);
            if (f == faces)
                break;
        }
        const uint32_t n = in.count("face corners", 1);
        if (n != part.faceStart[f + 1] - part.faceStart[f])
            throw mismatch();
        for (uint32_t c = part.faceStart[f]; c < part.faceStart[f + 1]; ++c) {
            visit(c, in.index("index", count));
        }
    }
    if (sparse) {
        std::vector<uint32_t> used(cornerNormal);
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        ValueCursor again(document, node);
        again.count("normals", 3);
        reserveLarge(part.normals, used.size());
        for (uint32_t i = 0, next = 0; i < count && next < used.size(); ++i) {
            const std::array<float, 3> normal = readVector(again, "normal");
            if (used[next] == i) {
                part.normals.push_back(normal);
                ++next;
            }
        }
        for (uint32_t c = 0; c < cornerNormal.size(); ++c) {
            const auto kept = std::lower_bound(used.begin(), used.end(), cornerNormal[c]) - used.begin();
            take(c, static_cast<uint32_t>(kept));
        }
    }
    part.hasNormals = true;
}

void readTexCoords(const Document& document, const Node& node, MeshPart& part)
{
    ValueCursor in(document, node);
    in.releaseAsRead();
    const uint32_t where = in.where();
    const uint32_t count = in.count("texture coordinates", 2);
    if (count < part.positions.size()) {
        throw ParseError(where,
            "MeshTextureCoords holds " + std::to_string(count) + " coordinates for " +
                std::to_string(part.positions.size()) + " vertices");
    }
    reserveFilled(part.texCoords, part.positions.size());
    part.texCoords.resize(part.positions.size());
    in.numbers(reinterpret_cast<std::byte*>(part.texCoords.data()), 2 * part.texCoords.size(), kTexCoordNames);
    part.hasTexCoords = true;
}

uint8_t colorByte(float c)
{
    if (!(c > 0))
        return 0;
    if (c >= 1)
        return 255;
    return static_cast<uint8_t>(std::lround(c * 255.0f));
}

void readColors(const Document& document, const Node& node, MeshPart& part)
{
    ValueCursor in(document, node);
    in.releaseAsRead();
    const uint32_t count = in.count("vertex colours", 5);
    part.colors.assign(part.positions.size(), {255, 255, 255, 255});
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t vertex = in.index("vertex", static_cast<uint32_t>(part.positions.size()));
        const float r = in.number("red"), g = in.number("green"), b = in.number("blue"), a = in.number("alpha");
        part.colors[vertex] = {colorByte(b), colorByte(g), colorByte(r), colorByte(a)};
    }
    part.hasColors = true;
}

Material readMaterial(const Document& document, const Node& node)
{
    ValueCursor in(document, node);
    Material m;
    for (float& c : m.diffuse)
        c = in.number("face colour");
    m.power = in.number("power");
    for (float& c : m.specular)
        c = in.number("specular colour");
    for (float& c : m.emissive)
        c = in.number("emissive colour");
    bool named = false;
    forEachChild(document, node, [&](const Node& texture) {
        if (named || texture.type() != NodeType::TextureFilename)
            return;
        ValueCursor text(document, texture);
        m.textureFilename = text.string("file name");
        named = true;
    });
    return m;
}

size_t materialBytes(const Material& material)
{
    return sizeof(Material) + material.textureFilename.size();
}

void readMaterialList(const Document& document, const Node& node, MeshPart& part, Budget& budget)
{
    ValueCursor in(document, node);
    in.releaseAsRead();
    const uint32_t materials = in.integer("material count");
    const uint32_t where = in.where();
    const uint32_t indices = in.count("face material indices", 1);
    const uint32_t faces = part.faceCount();
    for (uint32_t i = 0; i < indices; ++i) {
        if (i > 0) {
            // Straight from a binary integer list, up to an index out of range (the long way's to refuse).
            const std::span<const std::byte> items = in.integerItemsLeft();
            const auto most = static_cast<uint32_t>(std::min<size_t>(indices - i, items.size() / 4));
            uint32_t k = 0;
            for (uint32_t m; k < most && (m = le32(items.data() + 4 * k)) < materials; ++k) {
                if (i + k < faces)
                    part.faceMaterial.add(m, faces);
            }
            in.tookIntegerItems(k);
            i += k;
            if (i == indices)
                break;
        }
        const uint32_t m = in.index("material index", materials);
        if (i < faces)
            part.faceMaterial.add(m, faces);
    }
    if (part.faceMaterial.size() < faces) {
        // Exporters write a single index for "all faces"; the last index covers the rest.
        if (part.faceMaterial.empty())
            throw ParseError(where, "MeshMaterialList has no material index for " + std::to_string(faces) + " faces");
        part.faceMaterial.extendTo(faces);
    }
    forEachChild(document, node, [&](const Node& child) {
        const Node* target = &child;
        if (child.type() == NodeType::Reference) {
            const Document::Found found = document.find(document.name(child));
            if (!found.exists)
                throw ParseError(child.where, "reference to unknown object " + quoted(document.name(child)));
            target = found.node == kNone ? nullptr : &document.nodes[found.node];
        }
        if (!target || target->type() != NodeType::Material || part.materials.size() >= materials)
            return;
        part.materials.push_back(readMaterial(document, *target));
        budget.spend(materialBytes(part.materials.back()), child.where, child.type() == NodeType::Reference);
    });
    if (part.materials.size() < materials) {
        throw ParseError(where,
            "MeshMaterialList declares " + std::to_string(materials) + " materials, holds " +
                std::to_string(part.materials.size()));
    }
    part.hasMaterialList = true;
}

// Which vertex each corner draws, and the normal of each vertex. A vertex takes
// the normal of its first corner (readNormals); a corner whose normal differs
// from it (bit for bit) gets a duplicate, one for each other normal the vertex
// meets (normals of other indices with the same bits share one). A vertex that no face uses keeps the normal of its own
// index, where the file has one normal per vertex.
void placeCorners(MeshPart& part, std::vector<Need>& needs)
{
    for (uint32_t f = 0; f < part.faceCount(); ++f)
        part.triangles += std::max<uint32_t>(part.faceStart[f + 1] - part.faceStart[f], 2) - 2;
    const size_t vertices = part.positions.size();
    if (!part.hasNormals)
        return;  // no vertex has a normal: vertexNormal stays empty

    if (part.normalPerVertex) {
        for (uint32_t v = 0; v < vertices; ++v) {
            if (part.vertexNormal[v] == kNone)
                part.vertexNormal[v] = v;
        }
    }

    // One duplicate for each vertex and normal, numbered in the order of their first corners.
    auto sameVertexAndNormal = [&](const Need& a, const Need& b) {
        return a.vertex == b.vertex && bitsOf(part.normals[a.normal]) == bitsOf(part.normals[b.normal]);
    };
    std::sort(needs.begin(), needs.end(), [&](const Need& a, const Need& b) {
        if (a.vertex != b.vertex)
            return a.vertex < b.vertex;
        const auto x = bitsOf(part.normals[a.normal]), y = bitsOf(part.normals[b.normal]);
        return x != y ? x < y : a.corner < b.corner;
    });
    struct Group {
        uint32_t firstCorner;
        uint32_t begin, end;  // in needs
    };
    std::vector<Group> groups;
    size_t groupCount = 0;  // counted first: the room is taken once, at its size
    for (uint32_t k = 0; k < needs.size(); ++k)
        groupCount += k == 0 || !sameVertexAndNormal(needs[k], needs[k - 1]);
    groups.reserve(groupCount);
    for (uint32_t k = 0; k < needs.size(); ++k) {
        if (k == 0 || !sameVertexAndNormal(needs[k], needs[k - 1]))
            groups.push_back({needs[k].corner, k, k});
        groups.back().end = k + 1;
    }
    std::sort(
        groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.firstCorner < b.firstCorner; });
    part.duplicates.reserve(groups.size());
    for (const Group& group : groups) {
        const Need& first = needs[group.begin];
        const auto vertex = static_cast<uint32_t>(vertices + part.duplicates.size());
        part.duplicates.push_back({first.vertex, first.normal});
        for (uint32_t k = group.begin; k < group.end; ++k)
            part.corners[needs[k].corner] = vertex;
    }
}

}  // namespace

void Budget::spend(size_t bytes, uint32_t where, bool byReference)
{
    if (bytes > left_) {
        throw ParseError(where, byReference ? kTooManyReferences : kTooMuchMesh);
    }
    left_ -= bytes;
}

uint32_t MeshPart::stride() const
{
    VertexLayout layout;
    layout.components = kPosition;
    if (hasNormals)
        layout.components |= kNormal;
    if (hasColors)
        layout.components |= kColor;
    if (hasTexCoords)
        layout.components |= kTexCoord;
    return layout.stride();
}

size_t MeshPart::placedBytes() const
{
    static_assert(kTriangleBytes == 3 * sizeof(uint32_t));
    constexpr size_t kPlacementBytes = 32;  // the placement's own records
    size_t bytes = kPlacementBytes + vertexCount() * stride() + triangles * 3 * sizeof(uint32_t);
    for (const Material& material : materials)
        bytes += materialBytes(material);
    return bytes;
}

void MeshPart::releaseVertices()
{
    positions.release();
    std::vector<std::array<float, 3>>().swap(normals);
    std::vector<uint32_t>().swap(vertexNormal);
    std::vector<Duplicate>().swap(duplicates);
    std::vector<std::array<float, 2>>().swap(texCoords);
    std::vector<std::array<uint8_t, 4>>().swap(colors);
}

MeshPart readMeshPart(const Document& document, const Node& mesh, Budget& budget)
{
    MeshPart part;
    ValueCursor in(document, mesh);
    in.releaseAsRead();
    const uint32_t vertices = in.count("vertices", 3);
    part.positions.resize(vertices);
    in.numbers(part.positions.data(), size_t {3} * vertices, kVertexNames);
    readFaces(in, vertices, part, budget);

    // The first object of each kind counts; later ones are ignored.
    std::vector<Need> needs;
    forEachChild(document, mesh, [&](const Node& node) {
        if (node.type() == NodeType::MeshNormals && !part.hasNormals) {
            readNormals(document, node, part, needs);
        } else if (node.type() == NodeType::MeshTextureCoords && !part.hasTexCoords) {
            readTexCoords(document, node, part);
        } else if (node.type() == NodeType::MeshVertexColors && !part.hasColors) {
            readColors(document, node, part);
        } else if (node.type() == NodeType::MeshMaterialList && !part.hasMaterialList) {
            readMaterialList(document, node, part, budget);
        }
    });
    placeCorners(part, needs);
    return part;
}

}  // namespace xfile::detail

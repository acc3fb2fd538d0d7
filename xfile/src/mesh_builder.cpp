#include "mesh_builder.h"

#include "huge_pages.h"
#include "mesh_part.h"
#include "parse_error.h"
#include "transform.h"
#include "value_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace xfile::detail {
namespace {

// What a part costs however small its mesh: the record and its arrays' headers.
constexpr size_t kPartBytes = sizeof(MeshPart) + 256;
static_assert(sizeof(MeshPart) <= kPartRecordBytes, "the parser charges each mesh its part's record");

// A mesh where a frame (or the top level) places it.
struct Placement {
    uint32_t part;
    uint32_t transform;  // into MeshWalker::transforms
    uint32_t where;      // the mesh, or the reference that places it
};

// The parser's price of a reference covers its node, its placement and a
// placed triangle (3 vertices of 12 bytes, 3 indices and the placement's own
// records, see MeshPart::placedBytes).
static_assert(sizeof(Node) + sizeof(Placement) + 3 * 12 + 3 * sizeof(uint32_t) + 32 <= kReferenceBytes);

// Gathers the meshes in file order, each placed by the frames around it. A mesh
// is read once; every placement of it is charged to the budget.
class MeshWalker {
public:
    explicit MeshWalker(const Document& document)
        : doc_(document), budget_(budgetFor(document.stream.size())), placedByReference_(document.nodes.size(), false)
    {
        // The transforms and placements that the walk can make, so that their
        // room is taken once, at its size: growing it would hold it twice.
        size_t matrices = 0;
        size_t placeable = 0;
        for (const Node& node : doc_.nodes) {
            if (node.type() != NodeType::Frame)
                continue;
            bool hasMatrix = false;
            forEachChild(node, [&](uint32_t, const Node& child) {
                hasMatrix = hasMatrix || child.type() == NodeType::FrameTransformMatrix;
                placeable += child.type() == NodeType::Mesh || child.type() == NodeType::Reference;
                // A mesh that frames place by reference is drawn only where they place it.
                const uint32_t target = meshNamedBy(child);
                if (target != kNone)
                    placedByReference_[target] = true;
            });
            matrices += hasMatrix;
        }
        for (uint32_t root : doc_.roots)
            placeable += doc_.nodes[root].type() == NodeType::Mesh;
        transforms.reserve(std::min(matrices, budget_.left() / FrameTransforms::kBytes));
        placements.reserve(std::min(placeable, budget_.left() / sizeof(Placement)));
    }

    void run()
    {
        for (uint32_t root : doc_.roots) {
            const Node& node = doc_.nodes[root];
            if (node.type() == NodeType::Frame)
                walkFrame(node, 0);
            else if (node.type() == NodeType::Mesh && !placedByReference_[root])
                place(root, 0, node.where);
        }
    }

    // Every vertex takes the mesh's layout, which may be wider than its part's.
    void chargeLayout(uint32_t stride, uint32_t where)
    {
        for (const Placement& placement : placements) {
            const MeshPart& part = parts[placement.part];
            budget_.spend(part.vertexCount() * (stride - part.stride()), where, false);
        }
    }

    std::vector<MeshPart> parts;
    FrameTransforms transforms;
    std::vector<Placement> placements;

private:
    // visit(index, node) for each child in file order.
    template <typename Visit>
    void forEachChild(const Node& node, Visit visit) const
    {
        for (uint32_t child = node.firstChild; child != kNone; child = doc_.nodes[child].nextSibling)
            visit(child, doc_.nodes[child]);
    }

    // The mesh that a reference names, or kNone.
    uint32_t meshNamedBy(const Node& node) const
    {
        if (node.type() != NodeType::Reference)
            return kNone;
        const Document::Found found = doc_.find(doc_.name(node));
        return found.node != kNone && doc_.nodes[found.node].type() == NodeType::Mesh ? found.node : kNone;
    }

    // The frame's own matrix followed by its parent's; a frame without a matrix
    // of its own, or with the identity, shares its parent's.
    uint32_t placeOf(const Node& frame, uint32_t parent)
    {
        bool done = false;
        uint32_t transform = parent;
        forEachChild(frame, [&](uint32_t, const Node& node) {
            if (done || node.type() != NodeType::FrameTransformMatrix)
                return;
            done = true;
            ValueCursor in(doc_, node);
            std::array<float, 16> rows {};
            for (float& v : rows)
                v = in.number("matrix element");
            const Transform own = Transform::fromRows(rows);
            if (!own.identity) {
                budget_.spend(FrameTransforms::kBytes, node.where, false);
                transform = transforms.add(rows, parent);
            }
        });
        return transform;
    }

    void walkFrame(const Node& frame, uint32_t parent)
    {
        const uint32_t transform = placeOf(frame, parent);
        forEachChild(frame, [&](uint32_t index, const Node& node) {
            if (node.type() == NodeType::Frame) {
                walkFrame(node, transform);
            } else if (node.type() == NodeType::Mesh) {
                place(index, transform, node.where);
            } else {
                // A frame may place a mesh defined elsewhere in the file.
                const uint32_t target = meshNamedBy(node);
                if (target != kNone)
                    place(target, transform, node.where, true);
            }
        });
    }

    void place(uint32_t mesh, uint32_t transform, uint32_t where, bool byReference = false)
    {
        auto [found, added] = partOf_.try_emplace(mesh, static_cast<uint32_t>(parts.size()));
        if (added) {
            budget_.spend(kPartBytes, where, byReference);
            parts.push_back(readMeshPart(doc_, doc_.nodes[mesh], budget_));
        }
        const MeshPart& part = parts[found->second];
        budget_.spend(part.placedBytes() - (added ? part.prepaid : 0), where, byReference);
        placements.push_back({found->second, transform, where});
    }

    const Document& doc_;
    Budget budget_;
    std::vector<bool> placedByReference_;            // by node
    std::unordered_map<uint32_t, uint32_t> partOf_;  // mesh node -> part
};

uint32_t layoutOf(const std::vector<MeshPart>& parts, const std::vector<Placement>& placements)
{
    uint32_t components = kPosition;
    for (const Placement& placement : placements) {
        const MeshPart& part = parts[placement.part];
        if (part.hasNormals)
            components |= kNormal;
        if (part.hasColors)
            components |= kColor;
        if (part.hasTexCoords)
            components |= kTexCoord;
    }
    return components;
}

// Whether the index buffer is the corners of the one placement as they are:
// every face a triangle (a fan of three corners is the three), and the faces'
// subsets in file order, so that grouping them by subset moves none. With one
// placement, a corner's vertex number is the mesh's (its duplicates follow its
// own vertices).
template <typename FaceMaterial>
bool cornersAreTheIndices(
    const std::vector<MeshPart>& parts, const std::vector<Placement>& placements, const FaceMaterial& faceMaterial)
{
    if (placements.size() != 1)
        return false;
    const MeshPart& part = parts[placements[0].part];
    uint32_t subset = 0;
    for (uint32_t f = 0; f < part.faceCount(); ++f) {
        const uint32_t s = faceMaterial(0, f);
        if (part.faceStart[f + 1] - part.faceStart[f] != 3 || s < subset)
            return false;
        subset = s;
    }
    return part.corners.size() == size_t {3} * part.faceCount();
}

}  // namespace

Mesh buildMesh(Document& document, const std::function<void()>& streamRead)
{
    MeshWalker walker(document);
    walker.run();
    // The parts and their placements hold all that is left to do: the tree goes.
    const uint32_t documentEnd = document.end;
    document.releaseTree();
    std::vector<MeshPart>& parts = walker.parts;
    const std::vector<Placement>& placements = walker.placements;
    if (placements.empty())
        throw ParseError(documentEnd, "no Mesh object in the file");

    Mesh mesh;
    mesh.layout.components = layoutOf(parts, placements);
    const VertexLayout& layout = mesh.layout;
    const bool withNormals = layout.components & kNormal;
    walker.chargeLayout(layout.stride(), documentEnd);

    // The file's own vertices of every placement first, in file order, then the duplicates.
    size_t fileVertices = 0;
    size_t duplicates = 0;
    for (const Placement& placement : placements) {
        fileVertices += parts[placement.part].positions.size();
        duplicates += parts[placement.part].duplicates.size();
    }
    if (fileVertices + duplicates > UINT32_MAX / 2)
        throw ParseError(documentEnd, "too many vertices");

    // A frame's transform may take a vertex out of the range of a float.
    for (const Placement& placement : placements) {
        if (placement.transform == 0)
            continue;  // the identity
        const Transform place = walker.transforms.at(placement.transform);
        const MeshPart& part = parts[placement.part];
        for (uint32_t v = 0; v < part.positions.size(); ++v) {
            const std::array<float, 3> position = place.point(part.positions[v]);
            if (!std::isfinite(position[0]) || !std::isfinite(position[1]) || !std::isfinite(position[2])) {
                throw ParseError(placement.where,
                    "Mesh: vertex " + std::to_string(v) +
                        " placed by its frames is outside the range of a 32-bit float");
            }
        }
    }
    if (streamRead)
        streamRead();

    // The interleaved vertex buffer, each placement's vertices through its transform.
    const uint32_t stride = layout.stride();
    mesh.vertexCount = static_cast<uint32_t>(fileVertices + duplicates);
    auto write = [&](size_t out, const MeshPart& part, const Transform& place, uint32_t v, uint32_t normal) {
        std::byte* to = mesh.vertices.data() + out * stride;
        const std::array<float, 3> position = place.point(part.positions[v]);  // finite: checked above
        std::memcpy(to, position.data(), 12);
        if (withNormals) {
            const std::array<float, 3> n =
                normal == kNone ? std::array<float, 3> {} : place.normal(part.normals[normal]);
            std::memcpy(to + layout.normalOffset(), n.data(), 12);
        }
        if (layout.components & kColor) {
            const std::array<uint8_t, 4> white {255, 255, 255, 255};
            std::memcpy(to + layout.colorOffset(), part.hasColors ? part.colors[v].data() : white.data(), 4);
        }
        if (layout.components & kTexCoord) {
            const std::array<float, 2> none {};
            std::memcpy(to + layout.texCoordOffset(), part.hasTexCoords ? part.texCoords[v].data() : none.data(), 8);
        }
    };
    // The triangles need of the parts' vertices only their numbers.
    std::vector<std::pair<uint32_t, uint32_t>> vertexCounts;  // by part: own, duplicates
    vertexCounts.reserve(parts.size());
    for (const MeshPart& part : parts)
        vertexCounts.emplace_back(
            static_cast<uint32_t>(part.positions.size()), static_cast<uint32_t>(part.duplicates.size()));
    if (stride == 12 && placements.size() == 1 && placements[0].transform == 0) {
        // Positions alone, placed once as the file has them: the part's are the buffer.
        mesh.vertices = parts[placements[0].part].positions.take();
    } else {
        reserveFilled(mesh.vertices, static_cast<size_t>(stride) * mesh.vertexCount);
        mesh.vertices.resize(static_cast<size_t>(stride) * mesh.vertexCount);
        size_t out = 0;
        for (const Placement& placement : placements) {
            const MeshPart& part = parts[placement.part];
            const Transform place = walker.transforms.at(placement.transform);
            for (uint32_t v = 0; v < part.positions.size(); ++v)
                write(out++, part, place, v, part.hasNormals ? part.vertexNormal[v] : kNone);
        }
        for (const Placement& placement : placements) {
            const MeshPart& part = parts[placement.part];
            const Transform place = walker.transforms.at(placement.transform);
            for (const Duplicate& copy : part.duplicates)
                write(out++, part, place, copy.vertex, copy.normal);
        }
    }
    for (MeshPart& part : parts)
        part.releaseVertices();
    walker.transforms.release();

    // Materials of all placements in file order; a mesh without a list, in a
    // file where others have one, gets a default material of its own.
    const bool anyMaterials = std::any_of(
        placements.begin(), placements.end(), [&](const Placement& p) { return parts[p.part].hasMaterialList; });
    std::vector<uint32_t> materialBase;
    materialBase.reserve(placements.size());
    for (const Placement& placement : placements) {
        const MeshPart& part = parts[placement.part];
        materialBase.push_back(static_cast<uint32_t>(mesh.materials.size()));
        if (part.hasMaterialList) {
            mesh.materials.insert(mesh.materials.end(), part.materials.begin(), part.materials.end());
        } else if (anyMaterials) {
            Material fallback;
            fallback.diffuse = {1, 1, 1, 1};
            mesh.materials.push_back(fallback);
        }
    }
    auto faceMaterial = [&](size_t p, uint32_t face) -> uint32_t {
        const MeshPart& part = parts[placements[p].part];
        return part.hasMaterialList ? materialBase[p] + part.faceMaterial[face] : anyMaterials ? materialBase[p] : 0;
    };

    // Subset i holds the triangles of material i, in file order: counted first,
    // then each face's fan written where its subset has got to.
    mesh.subsets.resize(std::max<size_t>(mesh.materials.size(), 1));
    std::vector<size_t> next(mesh.subsets.size() + 1, 0);
    for (size_t p = 0; p < placements.size(); ++p) {
        const MeshPart& part = parts[placements[p].part];
        for (uint32_t f = 0; f < part.faceCount(); ++f)
            next[faceMaterial(p, f) + 1] += std::max<uint32_t>(part.faceStart[f + 1] - part.faceStart[f], 2) - 2;
    }
    for (size_t s = 0; s < mesh.subsets.size(); ++s) {
        mesh.subsets[s].firstTriangle = static_cast<uint32_t>(next[s]);
        mesh.subsets[s].triangleCount = static_cast<uint32_t>(next[s + 1]);
        next[s + 1] += next[s];
    }
    if (cornersAreTheIndices(parts, placements, faceMaterial)) {
        // One placement of triangles in the order of their subsets: its corners are the indices.
        mesh.indices = std::move(parts[placements[0].part].corners);
        return mesh;
    }
    reserveFilled(mesh.indices, next.back() * 3);
    mesh.indices.resize(next.back() * 3);
    size_t fileBase = 0;
    size_t duplicateBase = fileVertices;
    for (size_t p = 0; p < placements.size(); ++p) {
        const MeshPart& part = parts[placements[p].part];
        const uint32_t own = vertexCounts[placements[p].part].first;  // a lambda may not name a structured binding
        const uint32_t copies = vertexCounts[placements[p].part].second;
        auto vertex = [&](uint32_t c) {
            const uint32_t v = part.corners[c];
            return static_cast<uint32_t>(v < own ? fileBase + v : duplicateBase + (v - own));
        };
        for (uint32_t f = 0; f < part.faceCount(); ++f) {
            size_t& at = next[faceMaterial(p, f)];
            const uint32_t first = part.faceStart[f];
            for (uint32_t c = first + 1; c + 1 < part.faceStart[f + 1]; ++c) {  // a fan; 1 or 2 corners give none
                mesh.indices[at * 3] = vertex(first);
                mesh.indices[at * 3 + 1] = vertex(c);
                mesh.indices[at * 3 + 2] = vertex(c + 1);
                ++at;
            }
        }
        fileBase += own;
        duplicateBase += copies;
    }
    return mesh;
}

}  // namespace xfile::detail

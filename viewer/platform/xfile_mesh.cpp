#include "platform/xfile_mesh.h"

#include "platform/types.h"
#include "platform/xfile_mesh_check.h"

#include <cstring>

namespace platform {

XfileMesh::XfileMesh(xfile::Mesh& mesh)
{
    CheckGeometry(mesh);
    vertices_ = std::move(mesh.vertices);
    subsets_ = std::move(mesh.subsets);
    vertexCount_ = mesh.vertexCount;
    stride_ = mesh.layout.stride();
}

int32_t XfileMesh::GetNumVertices() noexcept
{
    return static_cast<int32_t>(vertexCount_);
}

int32_t XfileMesh::GetNumBytesPerVertex() noexcept
{
    return static_cast<int32_t>(stride_);
}

void XfileMesh::DrawSubset(int32_t subset)
{
    RequireScene("DrawSubset");
    // As with an attribute id that no face carries: nothing to draw.
    if (subset < 0 || static_cast<std::size_t>(subset) >= subsets_.size())
        return;
    const xfile::Subset& faces = subsets_[static_cast<std::size_t>(subset)];
    if (faces.triangleCount == 0)
        return;
    DrawTriangles(faces.firstTriangle, faces.triangleCount);
}

bool XfileMesh::InRange(int32_t offset, int32_t size, const void* pointer) const noexcept
{
    if (offset < 0 || size < 0)
        return false;
    if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) > vertices_.size())
        return false;
    return size == 0 || pointer != nullptr;
}

int32_t XfileMesh::ReadVertexData(int32_t offset, int32_t size, int32_t, void* destination) noexcept
{
    if (!InRange(offset, size, destination))
        return kErrorInvalidCall;
    if (size > 0)
        std::memcpy(destination, vertices_.data() + offset, static_cast<std::size_t>(size));
    return kResultOk;
}

int32_t XfileMesh::WriteVertexData(int32_t offset, int32_t size, int32_t, const void* source) noexcept
{
    if (!InRange(offset, size, source))
        return kErrorInvalidCall;
    if (size == 0)
        return kResultOk;
    if (const int32_t stored = StoreVertices(static_cast<uint32_t>(offset), static_cast<uint32_t>(size), source);
        stored != kResultOk)
        return stored;
    std::memcpy(vertices_.data() + offset, source, static_cast<std::size_t>(size));
    return kResultOk;
}

}  // namespace platform

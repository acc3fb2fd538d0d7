#include "platform/d3d8/d3d8_mesh.h"

#include "platform/d3d8/hresult.h"

#include <cstring>
#include <string>

namespace platform::d3d8 {

namespace {

// The fixed-function vertex format of the reader's layout (the same order: position, normal, colour, texture).
DWORD VertexFormatOf(const xfile::VertexLayout& layout)
{
    DWORD format = D3DFVF_XYZ;
    if (layout.components & xfile::kNormal)
        format |= D3DFVF_NORMAL;
    if (layout.components & xfile::kColor)
        format |= D3DFVF_DIFFUSE;
    if (layout.components & xfile::kTexCoord)
        format |= D3DFVF_TEX1;
    return format;
}

template <class Buffer>
void Fill(Buffer& buffer, const void* data, std::size_t bytes, const char* what)
{
    BYTE* target = nullptr;
    Check(buffer.Lock(0, static_cast<UINT>(bytes), &target, 0), what);
    std::memcpy(target, data, bytes);
    buffer.Unlock();
}

}  // namespace

D3d8Mesh::D3d8Mesh(std::shared_ptr<D3d8Device> device, xfile::Mesh mesh)
    : XfileMesh(mesh), device_(std::move(device)), vertexFormat_(VertexFormatOf(mesh.layout))
{
    IDirect3DDevice8& native = *device_->Native();
    const uint32_t vertexCount = VertexCount();
    if (vertexCount == 0)
        return;  // nothing to draw, nothing to hold

    D3DCAPS8 caps {};
    Check(native.GetDeviceCaps(&caps), "LoadMeshFromX: GetDeviceCaps");
    if (vertexCount - 1 > caps.MaxVertexIndex)
        throw Failure("LoadMeshFromX: " + std::to_string(vertexCount) + " vertices are more than the device indexes");
    const std::vector<std::byte>& vertices = Vertices();
    Check(native.CreateVertexBuffer(static_cast<UINT>(vertices.size()), D3DUSAGE_WRITEONLY, vertexFormat_,
              D3DPOOL_MANAGED, vertexBuffer_.Receive()),
        "LoadMeshFromX: CreateVertexBuffer");
    Fill(*vertexBuffer_.Get(), vertices.data(), vertices.size(), "LoadMeshFromX: locking the vertex buffer");
    if (mesh.indices.empty())
        return;

    // 16-bit indices where they reach every vertex, as a mesh without the 32-bit option has them.
    if (vertexCount <= 0xFFFFu) {
        std::vector<uint16_t> indices(mesh.indices.begin(), mesh.indices.end());
        Check(native.CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                  D3DPOOL_MANAGED, indexBuffer_.Receive()),
            "LoadMeshFromX: CreateIndexBuffer");
        Fill(*indexBuffer_.Get(), indices.data(), indices.size() * 2, "LoadMeshFromX: locking the index buffer");
    } else {
        Check(native.CreateIndexBuffer(static_cast<UINT>(mesh.indices.size() * 4), D3DUSAGE_WRITEONLY, D3DFMT_INDEX32,
                  D3DPOOL_MANAGED, indexBuffer_.Receive()),
            "LoadMeshFromX: CreateIndexBuffer");
        Fill(*indexBuffer_.Get(), mesh.indices.data(), mesh.indices.size() * 4,
            "LoadMeshFromX: locking the index buffer");
    }
}

void D3d8Mesh::RequireScene(const char* operation) const
{
    device_->RequireScene(operation);
}

void D3d8Mesh::DrawTriangles(uint32_t firstTriangle, uint32_t triangleCount)
{
    IDirect3DDevice8& native = *device_->Native();
    Check(native.SetVertexShader(vertexFormat_), "DrawSubset: SetVertexShader");
    Check(native.SetStreamSource(0, vertexBuffer_.Get(), Stride()), "DrawSubset: SetStreamSource");
    Check(native.SetIndices(indexBuffer_.Get(), 0), "DrawSubset: SetIndices");
    Check(native.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, VertexCount(), firstTriangle * 3, triangleCount),
        "DrawSubset: DrawIndexedPrimitive");
}

int32_t D3d8Mesh::StoreVertices(uint32_t offset, uint32_t size, const void* source) noexcept
{
    BYTE* target = nullptr;
    const HRESULT locked = vertexBuffer_->Lock(offset, size, &target, 0);
    if (FAILED(locked))
        return static_cast<int32_t>(locked);
    std::memcpy(target, source, size);
    vertexBuffer_->Unlock();
    return kResultOk;
}

}  // namespace platform::d3d8

// A mesh from a .x file (our reader) in a managed vertex buffer and index
// buffer, with one subset per material; XfileMesh keeps the copy of the
// vertices for reads and the subsets.
#pragma once

#include "platform/d3d8/com_ptr.h"
#include "platform/d3d8/d3d8_device.h"
#include "platform/xfile_mesh.h"

#include <xfile/xfile.h>

#include <d3d8.h>

#include <memory>

namespace platform::d3d8 {

class D3d8Mesh final : public XfileMesh {
public:
    // Throws Failure when the mesh's indices or subsets do not fit its vertices,
    // or the device cannot hold it.
    D3d8Mesh(std::shared_ptr<D3d8Device> device, xfile::Mesh mesh);

    DWORD VertexFormat() const { return vertexFormat_; }

private:
    void RequireScene(const char* operation) const override;
    // Sets the mesh's vertex format, stream and indices, then draws the faces.
    void DrawTriangles(uint32_t firstTriangle, uint32_t triangleCount) override;
    int32_t StoreVertices(uint32_t offset, uint32_t size, const void* source) noexcept override;

    std::shared_ptr<D3d8Device> device_;  // declared first: outlives the buffers
    DWORD vertexFormat_ = 0;
    ComPtr<IDirect3DVertexBuffer8> vertexBuffer_;
    ComPtr<IDirect3DIndexBuffer8> indexBuffer_;
};

}  // namespace platform::d3d8

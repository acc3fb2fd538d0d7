// What a renderer's mesh from the .x reader keeps the same way on every
// renderer: the checked geometry, a copy of the vertices for reads and
// writes, the subsets and the vertex-data calls. A renderer adds its buffers:
// it draws a subset's faces and stores written vertices in its own buffer.
#pragma once

#include "platform/graphics.h"

#include <xfile/xfile.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class XfileMesh : public Mesh {
public:
    int32_t GetNumVertices() noexcept final;
    int32_t GetNumBytesPerVertex() noexcept final;
    // Needs an open scene; a subset that does not exist or has no faces draws nothing.
    void DrawSubset(int32_t subset) final;
    int32_t ReadVertexData(int32_t offset, int32_t size, int32_t flags, void* destination) noexcept final;
    // The renderer's buffer first: when it fails, its code is the answer and the copy stays as it was.
    int32_t WriteVertexData(int32_t offset, int32_t size, int32_t flags, const void* source) noexcept final;

protected:
    // Checks the geometry (CheckGeometry: throws Failure) and takes the vertices and subsets out of
    // mesh; the layout and the indices stay in it for the renderer's buffers.
    explicit XfileMesh(xfile::Mesh& mesh);

    const std::vector<std::byte>& Vertices() const { return vertices_; }
    uint32_t VertexCount() const { return vertexCount_; }
    uint32_t Stride() const { return stride_; }

private:
    // Throws Failure naming operation outside an open scene.
    virtual void RequireScene(const char* operation) const = 0;
    // Draws triangleCount (not 0) triangles from firstTriangle on with the device's states.
    virtual void DrawTriangles(uint32_t firstTriangle, uint32_t triangleCount) = 0;
    // Bytes [offset, offset + size) of the renderer's vertex buffer from source (in range, size not 0):
    // 0, or the renderer's failure code.
    virtual int32_t StoreVertices(uint32_t offset, uint32_t size, const void* source) noexcept = 0;

    bool InRange(int32_t offset, int32_t size, const void* pointer) const noexcept;

    std::vector<std::byte> vertices_;
    std::vector<xfile::Subset> subsets_;
    uint32_t vertexCount_ = 0;
    uint32_t stride_ = 0;
};

}  // namespace platform

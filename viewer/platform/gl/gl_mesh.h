// A mesh from a .x file in GL vertex and index buffers, one vertex array;
// XfileMesh keeps the CPU copy of its vertices for reads and the subsets.
#pragma once

#include "platform/gl/gl_device.h"
#include "platform/xfile_mesh.h"

#include <xfile/xfile.h>

#include <memory>

namespace platform::gl {

class GlMesh final : public XfileMesh {
public:
    // Throws Failure when the mesh's indices or subsets do not fit its vertices.
    GlMesh(std::shared_ptr<GlDevice> device, xfile::Mesh mesh);

    // The GL buffer the mesh is drawn from, and its size in bytes: for blends
    // that write it on the GPU (gpu_key_frames.cpp), after which the mesh's CPU
    // copy of its vertices is no longer what is drawn.
    GLuint VertexBufferName() const { return vertexBuffer_.get(); }
    std::size_t VertexBufferBytes() const { return Vertices().size(); }

private:
    void RequireScene(const char* operation) const override;
    void DrawTriangles(uint32_t firstTriangle, uint32_t triangleCount) override;
    int32_t StoreVertices(uint32_t offset, uint32_t size, const void* source) noexcept override;

    std::shared_ptr<GlDevice> device_;  // declared first: the context outlives the buffers
    VertexStreams streams_;
    VertexArray vertexArray_;
    Buffer vertexBuffer_;
    Buffer indexBuffer_;
};

}  // namespace platform::gl

#include "platform/gl/gl_mesh.h"

#include <cstring>
#include <string>

namespace platform::gl {

namespace {

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kNormalAttribute = 1;
constexpr GLuint kColorAttribute = 2;
constexpr GLuint kTexCoordAttribute = 3;

const void* ByteOffset(uint32_t offset)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

}  // namespace

GlMesh::GlMesh(std::shared_ptr<GlDevice> device, xfile::Mesh mesh) : XfileMesh(mesh), device_(std::move(device))
{
    const uint32_t components = mesh.layout.components;
    streams_ = {
        (components & xfile::kNormal) != 0, (components & xfile::kColor) != 0, (components & xfile::kTexCoord) != 0};

    vertexArray_ = MakeVertexArray();
    vertexBuffer_ = MakeBuffer();
    indexBuffer_ = MakeBuffer();
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
    const std::vector<std::byte>& vertices = Vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
        mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(Stride());
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, ByteOffset(0));
    // A missing stream reads the attribute's constant value: no normal lights nothing.
    if (streams_.normal) {
        glEnableVertexAttribArray(kNormalAttribute);
        glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride, ByteOffset(mesh.layout.normalOffset()));
    } else {
        glDisableVertexAttribArray(kNormalAttribute);
        glVertexAttrib3f(kNormalAttribute, 0, 0, 0);
    }
    if (streams_.color) {
        // Stored B, G, R, A: GL_BGRA delivers them to the shader as r, g, b, a.
        glEnableVertexAttribArray(kColorAttribute);
        glVertexAttribPointer(
            kColorAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, ByteOffset(mesh.layout.colorOffset()));
    } else {
        glDisableVertexAttribArray(kColorAttribute);
        glVertexAttrib4f(kColorAttribute, 1, 1, 1, 1);
    }
    if (streams_.texCoord) {
        glEnableVertexAttribArray(kTexCoordAttribute);
        glVertexAttribPointer(
            kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride, ByteOffset(mesh.layout.texCoordOffset()));
    } else {
        glDisableVertexAttribArray(kTexCoordAttribute);
        glVertexAttrib2f(kTexCoordAttribute, 0, 0);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw Failure("LoadMeshFromX: OpenGL error " + std::to_string(error));
}

void GlMesh::RequireScene(const char* operation) const
{
    device_->RequireScene(operation);
}

void GlMesh::DrawTriangles(uint32_t firstTriangle, uint32_t triangleCount)
{
    device_->DrawTriangles("DrawSubset", vertexArray_.get(), streams_, firstTriangle * 3, triangleCount * 3);
}

int32_t GlMesh::StoreVertices(uint32_t offset, uint32_t size, const void* source) noexcept
{
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
    glBufferSubData(GL_ARRAY_BUFFER, offset, size, source);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return kResultOk;
}

}  // namespace platform::gl

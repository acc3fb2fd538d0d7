#include "triangle_dropping_graphics.h"

#include "platform/forwarding_d3dx.h"

#include <xfile/xfile.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace capture {

namespace {

std::array<float, 3> FloatsAt(const std::vector<std::byte>& vertices, std::size_t offset)
{
    std::array<float, 3> values {};
    std::memcpy(values.data(), vertices.data() + offset, sizeof values);
    return values;
}

// The mesh as the writer takes it, without the last `dropped` triangles of each subset.
xfile::SourceMesh WithoutLastTriangles(const xfile::Mesh& mesh, int32_t dropped, const std::string& name)
{
    if ((mesh.layout.components & xfile::kColor) != 0)
        throw std::runtime_error(name + ": vertex colours are not written again");
    xfile::SourceMesh source;
    const std::size_t stride = mesh.layout.stride();
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        const std::size_t at = v * stride;
        source.positions.push_back(FloatsAt(mesh.vertices, at));
        if ((mesh.layout.components & xfile::kNormal) != 0)
            source.normals.push_back(FloatsAt(mesh.vertices, at + mesh.layout.normalOffset()));
        if ((mesh.layout.components & xfile::kTexCoord) != 0) {
            std::array<float, 2> uv {};
            std::memcpy(uv.data(), mesh.vertices.data() + at + mesh.layout.texCoordOffset(), sizeof uv);
            source.texCoords.push_back(uv);
        }
    }
    for (std::size_t s = 0; s < mesh.subsets.size(); ++s) {
        const xfile::Subset& subset = mesh.subsets[s];
        const uint32_t kept = subset.triangleCount > static_cast<uint32_t>(dropped)
            ? subset.triangleCount - static_cast<uint32_t>(dropped)
            : 0;
        for (uint32_t t = subset.firstTriangle; t < subset.firstTriangle + kept; ++t) {
            const uint32_t* corner = &mesh.indices[std::size_t {t} * 3];
            source.triangles.push_back({corner[0], corner[1], corner[2]});
            if (!mesh.materials.empty())
                source.triangleMaterials.push_back(static_cast<uint32_t>(s));
        }
    }
    source.materials = mesh.materials;
    return source;
}

class TriangleDroppingD3DX final : public platform::ForwardingD3DX {
public:
    TriangleDroppingD3DX(std::shared_ptr<platform::D3DX> inner, int32_t triangles)
        : ForwardingD3DX(std::move(inner)), triangles_(triangles)
    {
    }

    platform::MeshLoad LoadMeshFromX(const std::string& path, int32_t options, platform::Device& device) override
    {
        return Load(xfile::readFile(path), path, options, device);
    }

    platform::MeshLoad LoadMeshFromXInMemory(
        std::span<const std::byte> bytes, const std::string& name, int32_t options, platform::Device& device) override
    {
        return Load(xfile::readMemory(bytes, name), name, options, device);
    }

private:
    platform::MeshLoad Load(
        const xfile::ReadResult& read, const std::string& name, int32_t options, platform::Device& device)
    {
        if (!read.ok())
            throw platform::Failure(read.error);
        const std::vector<std::byte> bytes =
            xfile::writeMemory(WithoutLastTriangles(read.mesh, triangles_, name), xfile::Format::Binary);
        if (bytes.empty())
            throw platform::Failure(name + ": the mesh without its last triangles cannot be written");
        return Inner().LoadMeshFromXInMemory(bytes, name, options, device);
    }

    int32_t triangles_;
};

class TriangleDroppingGraphics final : public platform::GraphicsSystem {
public:
    TriangleDroppingGraphics(std::unique_ptr<platform::GraphicsSystem> inner, int32_t triangles)
        : inner_(std::move(inner)), triangles_(triangles)
    {
    }

    std::shared_ptr<platform::DirectX> CreateDirectX() override { return inner_->CreateDirectX(); }

    std::shared_ptr<platform::D3DX> CreateD3DX() override
    {
        std::shared_ptr<platform::D3DX> inner = inner_->CreateD3DX();
        if (!inner)
            return inner;
        return std::make_shared<TriangleDroppingD3DX>(std::move(inner), triangles_);
    }

private:
    std::unique_ptr<platform::GraphicsSystem> inner_;
    int32_t triangles_;
};

}  // namespace

std::unique_ptr<platform::GraphicsSystem> DroppingTriangles(
    std::unique_ptr<platform::GraphicsSystem> chosen, int32_t triangles)
{
    return std::make_unique<TriangleDroppingGraphics>(std::move(chosen), triangles);
}

}  // namespace capture

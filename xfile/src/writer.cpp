// writeFile / writeMemory: checks the mesh, then writes it in the chosen encoding.
#include "writer_internal.h"

#include <cmath>
#include <fstream>

namespace xfile {
namespace {

bool finite(std::span<const float> values)
{
    for (float v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

}  // namespace

std::string validate(const SourceMesh& mesh)
{
    const size_t n = mesh.positions.size();
    if (n > UINT32_MAX || mesh.triangles.size() > UINT32_MAX / 4 || mesh.materials.size() > UINT32_MAX) {
        return "mesh too large";
    }
    if (!mesh.normals.empty() && mesh.normals.size() != n)
        return "normal count differs from vertex count";
    if (!mesh.texCoords.empty() && mesh.texCoords.size() != n)
        return "texture coordinate count differs from vertex count";
    for (size_t i = 0; i < n; ++i) {
        if (!finite(mesh.positions[i]))
            return "vertex " + std::to_string(i) + " is not finite";
        if (!mesh.normals.empty() && !finite(mesh.normals[i]))
            return "normal " + std::to_string(i) + " is not finite";
        if (!mesh.texCoords.empty() && !finite(mesh.texCoords[i])) {
            return "texture coordinate " + std::to_string(i) + " is not finite";
        }
    }
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        for (uint32_t v : mesh.triangles[t]) {
            if (v >= n)
                return "triangle " + std::to_string(t) + " names vertex " + std::to_string(v) + " of " +
                    std::to_string(n);
        }
    }
    if (mesh.materials.empty()) {
        if (!mesh.triangleMaterials.empty())
            return "triangle materials given without materials";
    } else {
        if (mesh.triangleMaterials.size() != mesh.triangles.size())
            return "one material index per triangle needed";
        for (size_t t = 0; t < mesh.triangleMaterials.size(); ++t) {
            if (mesh.triangleMaterials[t] >= mesh.materials.size()) {
                return "triangle " + std::to_string(t) + " names material " + std::to_string(mesh.triangleMaterials[t]);
            }
        }
    }
    for (size_t m = 0; m < mesh.materials.size(); ++m) {
        const Material& material = mesh.materials[m];
        if (!finite(material.diffuse) || !finite(material.specular) || !finite(material.emissive) ||
            !std::isfinite(material.power)) {
            return "material " + std::to_string(m) + " is not finite";
        }
        for (char c : material.textureFilename) {
            if (c == '"' || c == '\n' || c == '\r' || c == '\0') {
                return "material " + std::to_string(m) + " has a texture name that cannot be written";
            }
        }
    }
    return {};
}

TextMeshTail::TextMeshTail(const SourceMesh& shape) : problem_(validate(shape))
{
    parts_ = std::make_shared<const detail::TextMeshTailParts>(
        problem_.empty() ? detail::textMeshTail(shape) : detail::TextMeshTailParts {});
}

std::string validate(const SourceMesh& pose, const TextMeshTail& tail)
{
    if (!tail.problem().empty())
        return tail.problem();
    const detail::TextMeshTailParts& shape = tail.parts();
    const size_t n = pose.positions.size();
    if (n != shape.vertexCount)
        return "vertex count " + std::to_string(n) + " differs from the shape's " + std::to_string(shape.vertexCount);
    if (pose.normals.size() != (shape.normals ? n : 0))
        return shape.normals ? "normal count differs from vertex count" : "normals given where the shape has none";
    if (pose.triangles.size() != shape.triangleCount || pose.texCoords.size() != shape.texCoordCount ||
        pose.triangleMaterials.size() != shape.triangleMaterialCount || pose.materials.size() != shape.materialCount)
        return "triangles, texture coordinates or materials differ in number from the shape's";
    for (size_t i = 0; i < n; ++i) {
        if (!finite(pose.positions[i]))
            return "vertex " + std::to_string(i) + " is not finite";
        if (shape.normals && !finite(pose.normals[i]))
            return "normal " + std::to_string(i) + " is not finite";
    }
    return {};
}

std::vector<std::byte> writeMemory(const SourceMesh& pose, const TextMeshTail& tail)
{
    if (!validate(pose, tail).empty())
        return {};
    return detail::writeText(pose, tail.parts());
}

std::vector<std::byte> writeMemory(const SourceMesh& mesh, Format format)
{
    if (!validate(mesh).empty())
        return {};
    return format == Format::Binary ? detail::writeBinary(mesh) : detail::writeText(mesh);
}

std::string writeFile(const std::filesystem::path& path, const SourceMesh& mesh, Format format)
{
    const std::string problem = validate(mesh);
    if (!problem.empty())
        return path.string() + ": " + problem;
    const std::vector<std::byte> data = writeMemory(mesh, format);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return path.string() + ": cannot create the file";
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out)
        return path.string() + ": cannot write the file";
    return {};
}

}  // namespace xfile

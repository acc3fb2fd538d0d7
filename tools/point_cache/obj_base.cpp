#include "point_cache/obj_base.h"

#include <gltf/message_text.h>
#include <xfile/file_bytes.h>

#include <tiny_obj_loader.h>

#include <map>
#include <sstream>
#include <utility>

namespace keyframes {
namespace {

std::string firstLine(const std::string& text)
{
    const std::size_t end = text.find('\n');
    return gltf::escapedText(end == std::string::npos ? text : text.substr(0, end));
}

std::string buildBase(
    const tinyobj::attrib_t& attrib, const std::vector<tinyobj::shape_t>& shapes, const std::string& name, ObjBase& out)
{
    const std::size_t pointCount = attrib.vertices.size() / 3;
    const std::size_t texCoordCount = attrib.texcoords.size() / 2;
    out.points.resize(pointCount);
    for (std::size_t p = 0; p < pointCount; ++p)
        out.points[p] = {attrib.vertices[3 * p], attrib.vertices[3 * p + 1], attrib.vertices[3 * p + 2]};
    std::map<std::pair<int, int>, std::uint32_t> vertexOf;
    for (const tinyobj::shape_t& shape : shapes) {
        const auto& indices = shape.mesh.indices;
        if (indices.size() % 3 != 0)
            return name + ": shape \"" + gltf::escapedText(shape.name) + "\" has faces that are not triangles";
        for (std::size_t corner = 0; corner < indices.size(); corner += 3) {
            std::array<std::uint32_t, 3> triangle {}, points {};
            for (std::size_t k = 0; k < 3; ++k) {
                const tinyobj::index_t& index = indices[corner + k];
                if (index.vertex_index < 0 || static_cast<std::size_t>(index.vertex_index) >= pointCount)
                    return name + ": triangle " + std::to_string(corner / 3 + 1) + " of shape \"" +
                        gltf::escapedText(shape.name) + "\" names point " + std::to_string(index.vertex_index + 1) +
                        " of " + std::to_string(pointCount);
                const int texCoord =
                    index.texcoord_index >= 0 && static_cast<std::size_t>(index.texcoord_index) < texCoordCount
                    ? index.texcoord_index
                    : -1;
                const auto [it, added] = vertexOf.try_emplace(
                    {index.vertex_index, texCoord}, static_cast<std::uint32_t>(out.vertexPoints.size()));
                if (added)
                    out.vertexPoints.push_back(static_cast<std::uint32_t>(index.vertex_index));
                triangle[k] = it->second;
                points[k] = static_cast<std::uint32_t>(index.vertex_index);
            }
            out.triangles.push_back(triangle);
            out.pointFaces.push_back(points);
        }
    }
    if (out.triangles.empty())
        return name + ": has no faces";
    return {};
}

}  // namespace

std::string parseObjBase(
    std::span<const std::byte> text, const std::string& name, gltf::ImportBudget& budget, ObjBase& out)
{
    out = {};
    try {
        budget.spend(text.size(), kObjBytesPerByte, "the OBJ file's points and faces");
        std::istringstream stream(std::string(reinterpret_cast<const char*>(text.data()), text.size()));
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warning, error;
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &stream, nullptr, true, false))
            return name + ": not an OBJ file that tinyobjloader reads: " + firstLine(error);
        if (!error.empty())
            return name + ": " + firstLine(error);
        std::string problem = buildBase(attrib, shapes, name, out);
        if (!problem.empty())
            out = {};
        return problem;
    } catch (const gltf::ImportError& refusal) {
        out = {};
        return name + ": " + refusal.what();
    }
}

std::string readObjBase(const std::filesystem::path& file, gltf::ImportBudget& budget, ObjBase& out)
{
    const std::string name = gltf::escapedText(file.string());
    std::vector<std::byte> bytes;
    if (std::string problem = xfile::readRegularFile(file, kMaxObjBytes, bytes); !problem.empty())
        return name + ": " + problem;
    budget.addInput(bytes.size());
    return parseObjBase(bytes, name, budget, out);
}

}  // namespace keyframes

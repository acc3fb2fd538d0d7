#include "check/keyframe_check.h"

#include "model/gull_model.h"
#include <keyset/files.h>
#include <keyset/texture_path.h>
#include <xfile/file_beneath.h>
#include <xfile/xfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>

namespace keyframes {
namespace {

constexpr uint32_t kViewerLayout = xfile::kPosition | xfile::kNormal;
// The largest texture the viewer reads.
constexpr std::uintmax_t kViewerTextureBytes = std::uintmax_t {64} << 20;

std::string layoutName(const xfile::VertexLayout& layout)
{
    std::string name;
    auto add = [&](uint32_t component, const char* text) {
        if ((layout.components & component) == 0)
            return;
        if (!name.empty())
            name += '+';
        name += text;
    };
    add(xfile::kPosition, "position");
    add(xfile::kNormal, "normal");
    add(xfile::kColor, "colour");
    add(xfile::kTexCoord, "texcoord");
    return name + " (" + std::to_string(layout.stride()) + " bytes per vertex)";
}

std::string number(double value)
{
    std::ostringstream text;
    text.precision(3);
    text << value;
    return text.str();
}

// Positions of the vertex buffer, whatever else each vertex holds.
std::vector<Position> positionsOf(const xfile::Mesh& mesh)
{
    std::vector<Position> positions(mesh.vertexCount);
    const size_t stride = mesh.layout.stride();
    if (mesh.vertices.size() < stride * mesh.vertexCount)
        return {};
    for (size_t v = 0; v < positions.size(); ++v)
        std::memcpy(positions[v].data(), mesh.vertices.data() + v * stride, sizeof(Position));
    return positions;
}

struct LoadedFile {
    std::filesystem::path path;
    std::optional<xfile::Mesh> mesh;  // empty when it does not load
};

// The folder text the viewer puts in front of texture names: the folder of the mesh files and "/".
std::string textureFolderOf(const std::filesystem::path& meshFile)
{
    const std::filesystem::path folder = meshFile.parent_path();
    return (folder.empty() ? std::string(".") : folder.string()) + "/";
}

// The lines shared by both modes. A texture that the viewer would not find, or
// whose name it refuses, is a finding: the viewer fails such a key frame.
void describeMesh(const std::filesystem::path& path, const xfile::Mesh& mesh, bool withSubsets, Report& report)
{
    const std::string name = path.string();
    report.line(name + ": " + std::to_string(mesh.vertexCount) + " vertices, layout " + layoutName(mesh.layout) + ", " +
        std::to_string(mesh.indices.size() / 3) + " faces, " + std::to_string(mesh.subsets.size()) + " subsets, " +
        std::to_string(mesh.materials.size()) + " materials");
    if (withSubsets) {
        for (size_t s = 0; s < mesh.subsets.size(); ++s)
            report.line(name + ": subset " + std::to_string(s) + ": " + std::to_string(mesh.subsets[s].triangleCount) +
                " faces from face " + std::to_string(mesh.subsets[s].firstTriangle));
    }
    for (size_t m = 0; m < mesh.materials.size(); ++m) {
        const xfile::Material& material = mesh.materials[m];
        const std::string head = "material " + std::to_string(m);
        std::string line = name + ": " + head + ": diffuse " + number(material.diffuse[0]) + " " +
            number(material.diffuse[1]) + " " + number(material.diffuse[2]) + " " + number(material.diffuse[3]);
        if (material.textureFilename.empty()) {
            report.line(line + ", no texture");
            continue;
        }
        // Looked for where the viewer looks, with the viewer's own routine, and
        // opened as the viewer opens it: beneath the folder, through no symbolic link.
        const std::string texture = "texture " + xfile::quoted(material.textureFilename);
        const keyset::TextureLocation file = keyset::locateTexture(textureFolderOf(path), material.textureFilename);
        if (!file.ok()) {
            report.line(line + ", " + texture + " refused");
            report.error(path, head + ": " + texture + " refused: the name " + file.refusal);
            continue;
        }
        const xfile::BeneathResult look =
            xfile::OpenFolder(path.parent_path()).look(material.textureFilename, kViewerTextureBytes);
        if (look.ok()) {
            report.line(line + ", " + texture + " found");
        } else if (look.refusal == xfile::BeneathRefusal::Missing) {
            report.line(line + ", " + texture + " missing");
            report.error(path, head + ": " + texture + " missing: no file " + xfile::quoted(file.path, 200));
        } else {
            report.line(line + ", " + texture + " refused");
            report.error(
                path, head + ": " + texture + " refused: " + xfile::quoted(file.path, 200) + " is " + look.text);
        }
    }
}

}  // namespace

std::optional<xfile::Mesh> checkSetFile(const std::filesystem::path& path, bool first, Report& report)
{
    xfile::ReadResult result = xfile::readFile(path);
    if (!result.ok()) {
        report.error(path, "does not load: " + result.error);
        return std::nullopt;
    }
    const xfile::Mesh& mesh = result.mesh;
    describeMesh(path, mesh, false, report);
    if (mesh.layout.components != kViewerLayout)
        report.error(
            path, "layout " + layoutName(mesh.layout) + " is not the viewer's position+normal (24 bytes per vertex)");
    if (mesh.vertexCount == 0)
        report.error(path, "has no vertices");
    if (first && mesh.materials.empty())
        report.error(path, "has no materials: the viewer draws the subsets of the first file and would draw nothing");
    return std::move(result.mesh);
}

std::vector<Position> positionsOfMesh(const xfile::Mesh& mesh)
{
    return positionsOf(mesh);
}

std::string stepNumber(double value)
{
    return number(value);
}

std::vector<std::filesystem::path> viewerFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < keyset::kFileCount; ++i)
        files.push_back(folder / keyset::fileName(i));
    return files;
}

int checkKeyFrameSet(const std::vector<std::filesystem::path>& files, Report& report)
{
    auto problem = [&](const std::filesystem::path& file, const std::string& text) { report.error(file, text); };

    if (files.empty()) {
        report.verdict("key-frame set: not fit to play: no files");
        return kNotFit;
    }
    std::vector<LoadedFile> loaded;
    for (const auto& path : files)
        loaded.push_back({path, checkSetFile(path, loaded.empty(), report)});

    // Counts against the first file; order between neighbours, the last followed by the first.
    const LoadedFile* first = loaded.empty() || !loaded.front().mesh ? nullptr : &loaded.front();
    for (size_t i = 1; first && i < loaded.size(); ++i) {
        if (loaded[i].mesh && loaded[i].mesh->vertexCount != first->mesh->vertexCount)
            problem(loaded[i].path,
                std::to_string(loaded[i].mesh->vertexCount) + " vertices, but " + first->path.string() + " has " +
                    std::to_string(first->mesh->vertexCount) + "; every key frame needs the same count");
    }
    if (loaded.size() > 1) {
        for (size_t i = 0; i < loaded.size(); ++i) {
            const LoadedFile& from = loaded[(i + loaded.size() - 1) % loaded.size()];
            const LoadedFile& to = loaded[i];
            if (&from == &to || (loaded.size() == 2 && i == 0))
                continue;  // two files make one pair, not two
            if (!from.mesh || !to.mesh || from.mesh->vertexCount != to.mesh->vertexCount)
                continue;
            const KeyFrameStep step = largestStep(positionsOf(*from.mesh), positionsOf(*to.mesh));
            if (!step.plausible())
                problem(to.path,
                    "vertex " + std::to_string(step.vertex) + " moves " + number(step.step) + " from " +
                        from.path.string() + ", " + number(step.percentOfSize()) +
                        "% of the model's size: the vertex order differs");
        }
    }

    if (report.errors() == 0) {
        report.verdict("key-frame set: fit to play: " + std::to_string(files.size()) + " files, " +
            std::to_string(first->mesh->vertexCount) + " vertices each");
        return kFitToPlay;
    }
    report.verdict("key-frame set: not fit to play: " + std::to_string(report.errors()) + " problem(s)");
    return kNotFit;
}

bool fitToPlay(const std::vector<std::filesystem::path>& files, std::string& problems)
{
    std::ostringstream described, found;
    Report report(described, found);
    const bool fit = checkKeyFrameSet(files, report) == kFitToPlay;
    problems = found.str();
    return fit;
}

int describeFiles(const std::vector<std::filesystem::path>& files, Report& report)
{
    for (const auto& path : files) {
        const xfile::ReadResult result = xfile::readFile(path);
        if (result.ok())
            describeMesh(path, result.mesh, true, report);
        else
            report.error(path, "does not load: " + result.error);
    }
    return report.errors() == 0 ? kFitToPlay : kNotFit;
}

}  // namespace keyframes

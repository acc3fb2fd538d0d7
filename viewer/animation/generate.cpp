#include "animation/generate.h"

#include "platform/file_to_load.h"
#include "platform/message_text.h"

#include <keyset/texture_path.h>

#include <cstddef>
#include <exception>
#include <limits>
#include <string>

namespace animation {

namespace {

constexpr uint32_t kStatusColour = 0xFFFFCC00u;  // alpha 255, red 255, green 204, blue 0
constexpr int32_t kVertexBytes = static_cast<int32_t>(sizeof(KeyFrameVertexEx));

// The last count characters of text (UTF-8 code points, so a character is
// never cut in two); the whole text when it is shorter.
std::string LastCharacters(const std::string& text, int count)
{
    std::size_t start = text.size();
    while (start > 0 && count > 0) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0u) != 0x80u)
            --count;
    }
    return text.substr(start);
}

// Materials and textures of the mesh, material by material: the ambient colour
// replaced by the diffuse one, a texture only where the material names a file.
void LoadMaterials(
    KeyFrame& frame, platform::MaterialBuffer& buffer, const std::string& textureFolder, LoadingContext& context)
{
    const auto count = static_cast<std::size_t>(frame.MaterialCount);
    frame.Materials.assign(count, platform::Material {});
    frame.Textures.assign(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        platform::Material& material = frame.Materials[i];
        material = buffer.GetMaterial(static_cast<int32_t>(i));
        material.Ambient = material.Diffuse;
        const std::string name = buffer.GetTextureName(static_cast<int32_t>(i));
        if (name.empty())
            continue;
        // A name that would lead out of the folder fails like a texture file that is not there.
        const keyset::TextureLocation file = keyset::locateTexture(textureFolder, name);
        if (!file.ok())
            throw platform::Failure("texture name " + platform::QuotedName(name) + " " + file.refusal);
        // Opened beneath the folder, so that no link in the set leads the read elsewhere.
        frame.Textures[i] = context.d3dx.CreateTextureFromFileInFolderEx(context.device, textureFolder, name,
            platform::kD3DXDefault, platform::kD3DXDefault, platform::kD3DXDefault, 0, platform::kFormatUnknown,
            platform::kPoolManaged, platform::kD3DXFilterLinear, platform::kD3DXFilterLinear, 0);
    }
}

// Copies the mesh's vertices into Vertices; what is wrong when that cannot be
// done exactly, else empty. A mesh whose vertices are not position + normal
// (24 bytes) would be misread, so it counts as a failed copy; Vertices then
// stays empty, which the drivers recognise, instead of holding data that is no
// pose of the model.
std::string CopyVertices(KeyFrame& frame)
{
    platform::Mesh& mesh = *frame.Mesh;
    const int32_t count = mesh.GetNumVertices();
    if (count < 0 || int64_t {count} * kVertexBytes > std::numeric_limits<int32_t>::max())
        return "the mesh says it has " + std::to_string(count) + " vertices";
    if (const int32_t bytes = mesh.GetNumBytesPerVertex(); bytes != kVertexBytes)
        return "the vertices are not position + normal (" + std::to_string(bytes) + " bytes each, not " +
            std::to_string(kVertexBytes) + ")";
    frame.Vertices.assign(static_cast<std::size_t>(count), KeyFrameVertexEx {});
    if (mesh.ReadVertexData(0, count * kVertexBytes, 0, frame.Vertices.data()) != platform::kResultOk) {
        frame.Vertices.clear();
        return "the vertices cannot be read";
    }
    return {};
}

// What a failed load has to say, from what failed and why.
std::string LoadProblem(const std::string& meshPath, const std::string& reason)
{
    return "key frame " + platform::QuotedName(meshPath) + " not loaded: " + reason;
}

}  // namespace

void ShowStatus(const std::string& text, LoadingContext& context)
{
    context.device.Clear(0, platform::kClearTarget | platform::kClearZBuffer, 0, 1.0f, 0);
    context.device.BeginScene();
    try {
        context.textRect = platform::TextRect {10, 10, 500, 30};
        context.d3dx.DrawText(context.font, kStatusColour, text, context.textRect, platform::kTextFormatTopLeft);
    } catch (...) {
        // Close the scene the line opened, or every later begin-scene would
        // fail; the line's own failure is what the caller sees.
        try {
            context.device.EndScene();
        } catch (const std::exception&) {
        }
        throw;
    }
    context.device.EndScene();
    context.device.Present();
    context.window.DoEvents();
}

namespace {

// GenerateKeyFrame with the mesh's load given: `load` makes the MeshLoad of the
// file that `meshPath` names in the loading line and in messages.
template <class Load>
KeyFrame GenerateKeyFrameBy(
    const std::string& meshPath, const std::string& textureFolder, int32_t time, LoadingContext& context, Load load)
{
    KeyFrame frame;
    // Released when this returns, on every path.
    std::shared_ptr<platform::MaterialBuffer> materials;
    std::string problem;
    try {
        ShowStatus("Please Wait - Loading... " + LastCharacters(meshPath, 20), context);

        platform::MeshLoad loaded = load();
        frame.Mesh = std::move(loaded.mesh);
        frame.MaterialCount = loaded.materialCount;
        materials = std::move(loaded.materials);
        if (!frame.Mesh) {
            problem = "the file gives no mesh";
        } else if (frame.MaterialCount < 0 || (frame.MaterialCount > 0 && !materials)) {
            // nothing that could be read as materials
            problem = "the mesh gives " + std::to_string(frame.MaterialCount) + " materials" +
                (materials ? "" : " and no material buffer");
        } else {
            if (frame.MaterialCount > 0)
                LoadMaterials(frame, *materials, textureFolder, context);
            problem = CopyVertices(frame);
            if (problem.empty())
                frame.Time = time;
        }
    } catch (const std::exception& failure) {
        // The record as far as it got, Time still 0.
        problem = failure.what();
    } catch (...) {
        problem = "an unknown failure";
    }
    if (!problem.empty()) {
        try {
            Tell(context.messages, LoadProblem(meshPath, problem));
        } catch (...) {
            // A message that cannot be told changes nothing of the load.
        }
    }
    return frame;
}

}  // namespace

KeyFrame GenerateKeyFrame(
    const std::string& meshPath, const std::string& textureFolder, int32_t time, LoadingContext& context)
{
    return GenerateKeyFrameBy(meshPath, textureFolder, time, context,
        [&] { return context.d3dx.LoadMeshFromX(meshPath, platform::kMeshManaged, context.device); });
}

KeyFrame GenerateKeyFrameBeneath(
    const std::string& folder, const std::string& name, int32_t time, LoadingContext& context)
{
    const std::string path = folder + name;
    return GenerateKeyFrameBy(path, folder, time, context, [&] {
        const std::vector<std::byte> bytes =
            platform::ReadFileBeneathToLoad(folder, name, "LoadMeshFromX", platform::kMaxMeshLoadBytes);
        return context.d3dx.LoadMeshFromXInMemory(bytes, path, platform::kMeshManaged, context.device);
    });
}

}  // namespace animation

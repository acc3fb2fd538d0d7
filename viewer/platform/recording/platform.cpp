// The test's side of the recording platform: the log, failures, files, clock
// and events.
#include "platform/recording/state.h"

#include <xfile/xfile.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform::recording {

Platform::Platform()
    : state_(std::make_shared<State>()),
      graphics_(NewGraphicsSystem(state_)),
      window_(NewWindow(state_)),
      clock_(NewClock(state_)),
      programLocation_(NewProgramLocation(state_)),
      fonts_(NewFonts(state_))
{
}

Platform::~Platform() = default;

platform::GraphicsSystem& Platform::Graphics()
{
    return *graphics_;
}
platform::Window& Platform::Window()
{
    return *window_;
}
platform::Clock& Platform::Clock()
{
    return *clock_;
}
platform::ProgramLocation& Platform::ProgramLocation()
{
    return *programLocation_;
}
platform::Fonts& Platform::Fonts()
{
    return *fonts_;
}

const std::vector<Call>& Platform::Calls() const
{
    return state_->calls;
}

std::vector<std::string> Platform::Texts() const
{
    std::vector<std::string> texts;
    for (const Call& call : state_->calls)
        texts.push_back(call.text);
    return texts;
}

std::vector<std::string> Platform::Texts(std::string_view name) const
{
    std::vector<std::string> texts;
    for (const Call& call : state_->calls)
        if (call.name == name)
            texts.push_back(call.text);
    return texts;
}

int Platform::Count(std::string_view name) const
{
    int count = 0;
    for (const Call& call : state_->calls)
        count += call.name == name ? 1 : 0;
    return count;
}

void Platform::ClearLog()
{
    state_->calls.clear();
}

void Platform::FailCall(std::string_view name, int n)
{
    if (n < 1)
        throw std::invalid_argument("FailCall: n counts from 1");
    const auto found = state_->callCounts.find(name);
    const int made = found == state_->callCounts.end() ? 0 : found->second;
    state_->failingCalls[std::string(name)].insert(made + n);
}

void Platform::FailEvery(std::string_view name)
{
    state_->failingNames.insert(std::string(name));
}

void Platform::StopFailing(std::string_view name)
{
    if (auto found = state_->failingNames.find(name); found != state_->failingNames.end())
        state_->failingNames.erase(found);
    if (auto found = state_->failingCalls.find(name); found != state_->failingCalls.end())
        state_->failingCalls.erase(found);
}

void Platform::AddMesh(const std::string& path, MeshData mesh)
{
    state_->meshlessFiles.erase(path);
    state_->meshes.insert_or_assign(path, std::move(mesh));
}

void Platform::AddMesh(const std::string& path, const xfile::Mesh& mesh)
{
    AddMesh(path, MeshFromX(mesh));
}

void Platform::AddMeshlessFile(const std::string& path)
{
    state_->meshes.erase(path);
    state_->meshlessFiles.insert(path);
}

void Platform::AddTexture(const std::string& path)
{
    state_->textures.insert(path);
}

std::shared_ptr<platform::Mesh> Platform::NewMesh(MeshData mesh)
{
    return NewRecordingMesh(state_, mesh);
}

void Platform::SetProgramFolder(std::string folder)
{
    state_->programFolder = std::move(folder);
}
void Platform::SetTextPixelsPerCharacter(int32_t pixels)
{
    state_->textPixelsPerCharacter = pixels;
}
void Platform::SetTickCount(uint32_t ticks)
{
    state_->ticks = ticks;
}
void Platform::SetTickStep(uint32_t step)
{
    state_->tickStep = step;
}
uint32_t Platform::TickCount() const
{
    return state_->ticks;
}

void Platform::QueueEvent(Event event)
{
    state_->pendingEvents.push_back(event);
}

void Platform::QueueEventAt(int call, Event event)
{
    state_->scheduledEvents.emplace(call, event);
}

int Platform::DoEventsCalls() const
{
    return state_->doEventsCalls;
}
bool Platform::Shown() const
{
    return state_->shown;
}
bool Platform::Unloaded() const
{
    return state_->unloaded;
}

MeshData MeshFromVertices(const std::vector<std::array<float, 6>>& vertices, std::vector<Material> materials,
    std::vector<std::string> textureNames)
{
    MeshData data;
    data.bytesPerVertex = 24;
    data.vertexBytes.resize(vertices.size() * 24);
    if (!vertices.empty())
        std::memcpy(data.vertexBytes.data(), vertices.data(), data.vertexBytes.size());
    data.materials = std::move(materials);
    data.textureNames = std::move(textureNames);
    return data;
}

MeshData MeshFromX(const xfile::Mesh& mesh)
{
    // The stride from the layout's components, as the reader lays them out.
    const uint32_t components = mesh.layout.components;
    uint32_t stride = 12;
    stride += (components & xfile::kNormal) ? 12 : 0;
    stride += (components & xfile::kColor) ? 4 : 0;
    stride += (components & xfile::kTexCoord) ? 8 : 0;

    MeshData data;
    data.bytesPerVertex = static_cast<int32_t>(stride);
    const std::size_t size = std::min<std::size_t>(mesh.vertices.size(), std::size_t {mesh.vertexCount} * stride);
    data.vertexBytes.assign(mesh.vertices.begin(), mesh.vertices.begin() + static_cast<std::ptrdiff_t>(size));
    for (const xfile::Material& material : mesh.materials) {
        Material m {};
        m.Diffuse = {material.diffuse[0], material.diffuse[1], material.diffuse[2], material.diffuse[3]};
        m.Specular = {material.specular[0], material.specular[1], material.specular[2], 1.0f};
        m.Emissive = {material.emissive[0], material.emissive[1], material.emissive[2], 1.0f};
        m.Power = material.power;
        data.materials.push_back(m);
        data.textureNames.push_back(material.textureFilename);
    }
    return data;
}

}  // namespace platform::recording

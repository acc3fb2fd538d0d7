// The graphics objects of the recording platform.
#include "platform/recording/format.h"
#include "platform/recording/state.h"

#include <cstddef>
#include <cstring>
#include <span>

namespace platform::recording {

namespace {

std::string Str(int32_t value)
{
    return std::to_string(value);
}

class RecordingTexture final : public platform::Texture, public Object {
public:
    RecordingTexture(std::shared_ptr<State> state, std::string path)
        : Object(std::move(state), "Texture"), path_(std::move(path))
    {
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class RecordingFont final : public platform::Font, public Object {
public:
    explicit RecordingFont(std::shared_ptr<State> state) : Object(std::move(state), "Font") { }
};

class RecordingMaterialBuffer final : public platform::MaterialBuffer, public Object {
public:
    RecordingMaterialBuffer(std::shared_ptr<State> state, const MeshData& data)
        : Object(std::move(state), "MaterialBuffer"), materials_(data.materials), names_(data.textureNames)
    {
    }

    Material GetMaterial(int32_t i) override
    {
        const auto call = state().Log("GetMaterial", "GetMaterial(" + Id() + ", " + Str(i) + ")");
        state().ThrowIfFailing(call);
        if (i < 0 || static_cast<std::size_t>(i) >= materials_.size())
            state().Fail(call, "no material " + Str(i));
        state().SetResult(call, Format(materials_[static_cast<std::size_t>(i)]));
        return materials_[static_cast<std::size_t>(i)];
    }

    std::string GetTextureName(int32_t i) override
    {
        const auto call = state().Log("GetTextureName", "GetTextureName(" + Id() + ", " + Str(i) + ")");
        state().ThrowIfFailing(call);
        if (i < 0 || static_cast<std::size_t>(i) >= materials_.size())
            state().Fail(call, "no material " + Str(i));
        const auto index = static_cast<std::size_t>(i);
        std::string name = index < names_.size() ? names_[index] : std::string();
        state().SetResult(call, Quote(name));
        return name;
    }

private:
    std::vector<Material> materials_;
    std::vector<std::string> names_;
};

class RecordingMesh final : public platform::Mesh, public Object {
public:
    RecordingMesh(std::shared_ptr<State> state, const MeshData& data)
        : Object(std::move(state), "Mesh"), bytesPerVertex_(data.bytesPerVertex), bytes_(data.vertexBytes)
    {
    }

    const std::vector<std::byte>& Bytes() const { return bytes_; }

    int32_t GetNumVertices() noexcept override
    {
        const int32_t count =
            bytesPerVertex_ > 0 ? static_cast<int32_t>(bytes_.size() / static_cast<std::size_t>(bytesPerVertex_)) : 0;
        NoteQuery("GetNumVertices", count);
        return count;
    }

    int32_t GetNumBytesPerVertex() noexcept override
    {
        NoteQuery("GetNumBytesPerVertex", bytesPerVertex_);
        return bytesPerVertex_;
    }

    void DrawSubset(int32_t subset) override
    {
        const auto call = state().Log("DrawSubset", "DrawSubset(" + Id() + ", " + Str(subset) + ")");
        state().ThrowIfFailing(call);
    }

    int32_t ReadVertexData(int32_t offset, int32_t size, int32_t flags, void* destination) noexcept override
    {
        return Transfer("ReadVertexData", offset, size, flags, [&] {
            if (size == 0)
                return true;  // nothing to copy, whatever the pointer
            if (destination == nullptr)
                return false;
            std::memcpy(destination, bytes_.data() + offset, static_cast<std::size_t>(size));
            return true;
        });
    }

    int32_t WriteVertexData(int32_t offset, int32_t size, int32_t flags, const void* source) noexcept override
    {
        return Transfer("WriteVertexData", offset, size, flags, [&] {
            if (size == 0)
                return true;
            if (source == nullptr)
                return false;
            std::memcpy(bytes_.data() + offset, source, static_cast<std::size_t>(size));
            return true;
        });
    }

private:
    void NoteQuery(const char* name, int32_t answer) noexcept
    {
        try {
            const auto call = state().Log(name, std::string(name) + "(" + Id() + ")");
            state().calls[call].failed = false;  // these never fail
            state().SetResult(call, Str(answer));
        } catch (...) {
        }
    }

    template <class Copy>
    int32_t Transfer(const char* name, int32_t offset, int32_t size, int32_t flags, Copy copy) noexcept
    {
        try {
            const auto call = state().Log(
                name, std::string(name) + "(" + Id() + ", " + Str(offset) + ", " + Str(size) + ", " + Str(flags) + ")");
            const bool inRange = offset >= 0 && size >= 0 &&
                static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) <= bytes_.size();
            int32_t result = kErrorInvalidCall;
            if (!state().calls[call].failed && inRange && copy())
                result = kResultOk;
            state().calls[call].failed = result != kResultOk;
            state().SetResult(call, Str(result));
            return result;
        } catch (...) {
            return kErrorInvalidCall;
        }
    }

    int32_t bytesPerVertex_;
    std::vector<std::byte> bytes_;
};

class RecordingDevice final : public platform::Device, public Object {
public:
    explicit RecordingDevice(std::shared_ptr<State> state) : Object(std::move(state), "Device") { }

    void SetVertexShader(int32_t vertexFormat) override { Plain("SetVertexShader", Str(vertexFormat)); }
    void SetRenderState(int32_t s, int32_t value) override { Plain("SetRenderState", Str(s) + ", " + Str(value)); }
    void SetTextureStageState(int32_t stage, int32_t s, int32_t value) override
    {
        Plain("SetTextureStageState", Str(stage) + ", " + Str(s) + ", " + Str(value));
    }
    void SetTransform(int32_t transform, const Matrix4& matrix) override
    {
        Plain("SetTransform", Str(transform) + ", " + Format(matrix));
    }
    void SetLight(int32_t index, const Light& light) override { Plain("SetLight", Str(index) + ", " + Format(light)); }
    void LightEnable(int32_t index, int16_t enable) override { Plain("LightEnable", Str(index) + ", " + Str(enable)); }
    void Clear(int32_t rectCount, int32_t flags, uint32_t color, float z, int32_t stencil) override
    {
        Plain("Clear",
            Str(rectCount) + ", " + Str(flags) + ", " + FormatHex(color) + ", " + FormatFloat(z) + ", " + Str(stencil));
    }
    // The scene order that real devices hold to: one scene at a time, and
    // Present only outside it. A refused call fails as a made-to-fail one does.
    void BeginScene() override
    {
        const auto call = state().Log("BeginScene", "BeginScene()");
        if (inScene_)
            state().Fail(call, "a scene is already open");
        state().ThrowIfFailing(call);
        inScene_ = true;
    }
    void EndScene() override
    {
        const auto call = state().Log("EndScene", "EndScene()");
        if (!inScene_)
            state().Fail(call, "no scene is open");
        inScene_ = false;  // a made-to-fail EndScene still ends the scene
        state().ThrowIfFailing(call);
    }
    void Present() override
    {
        const auto call = state().Log("Present", "Present()");
        if (inScene_)
            state().Fail(call, "the scene is still open");
        state().ThrowIfFailing(call);
    }
    void SetMaterial(const Material& material) override { Plain("SetMaterial", Format(material)); }
    void SetTexture(int32_t stage, const std::shared_ptr<Texture>& texture) override
    {
        Plain("SetTexture", Str(stage) + ", " + IdOf(texture));
    }

private:
    void Plain(const char* name, const std::string& arguments)
    {
        state().ThrowIfFailing(state().Log(name, std::string(name) + "(" + arguments + ")"));
    }

    bool inScene_ = false;
};

class RecordingDirect3D final : public platform::Direct3D, public Object {
public:
    explicit RecordingDirect3D(std::shared_ptr<State> state) : Object(std::move(state), "Direct3D") { }

    int32_t CheckDeviceFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat, int32_t usage,
        int32_t resourceType, int32_t checkFormat) noexcept override
    {
        try {
            const auto call = state().Log("CheckDeviceFormat",
                "CheckDeviceFormat(" + Str(adapter) + ", " + Str(deviceType) + ", " + Str(adapterFormat) + ", " +
                    Str(usage) + ", " + Str(resourceType) + ", " + Str(checkFormat) + ")");
            const int32_t result = state().calls[call].failed ? kErrorInvalidCall : kResultOk;
            state().SetResult(call, Str(result));
            return result;
        } catch (...) {
            return kErrorInvalidCall;
        }
    }

    std::shared_ptr<Device> CreateDevice(int32_t adapter, int32_t deviceType, WindowHandle focusWindow,
        int32_t behaviorFlags, PresentParameters& parameters) override
    {
        const auto call = state().Log("CreateDevice",
            "CreateDevice(" + Str(adapter) + ", " + Str(deviceType) + ", " + std::to_string(focusWindow) + ", " +
                Str(behaviorFlags) + ", " + Format(parameters) + ")");
        state().ThrowIfFailing(call);
        auto device = std::make_shared<RecordingDevice>(sharedState());
        state().SetResult(call, device->Id());
        return device;
    }
};

class RecordingDirectX final : public platform::DirectX, public Object {
public:
    explicit RecordingDirectX(std::shared_ptr<State> state) : Object(std::move(state), "DirectX") { }

    std::shared_ptr<Direct3D> Direct3DCreate() override
    {
        const auto call = state().Log("Direct3DCreate", "Direct3DCreate()");
        state().ThrowIfFailing(call);
        auto d3d = std::make_shared<RecordingDirect3D>(sharedState());
        state().SetResult(call, d3d->Id());
        return d3d;
    }
};

std::string IdOfObject(const void* object, const Recorded* recorded)
{
    if (object == nullptr)
        return "null";
    return recorded ? recorded->Id() : "?";
}

template <class T>
std::string IdOfRef(T& object)
{
    return IdOfObject(&object, dynamic_cast<const Recorded*>(&object));
}

class RecordingD3DX final : public platform::D3DX, public Object {
public:
    explicit RecordingD3DX(std::shared_ptr<State> state) : Object(std::move(state), "D3DX") { }

    std::shared_ptr<Font> CreateFont(Device& device, const FontHandle& font) override
    {
        const auto call = state().Log("CreateFont", "CreateFont(" + IdOfRef(device) + ", " + Format(font) + ")");
        state().ThrowIfFailing(call);
        auto created = std::make_shared<RecordingFont>(sharedState());
        state().SetResult(call, created->Id());
        return created;
    }

    void DrawText(Font& font, uint32_t argb, std::string_view text, TextRect& rect, int32_t format) override
    {
        const auto call = state().Log("DrawText",
            "DrawText(" + IdOfRef(font) + ", " + FormatHex(argb) + ", " + Quote(text) + ", " + Format(rect) + ", " +
                Str(format) + ")");
        state().ThrowIfFailing(call);
    }

    int32_t TextWidth(Font& font, std::string_view text) override
    {
        const auto call = state().Log("TextWidth", "TextWidth(" + IdOfRef(font) + ", " + Quote(text) + ")");
        state().ThrowIfFailing(call);
        const auto width = static_cast<int32_t>(text.size()) * state().textPixelsPerCharacter;
        state().SetResult(call, Str(width));
        return width;
    }

    MeshLoad LoadMeshFromX(const std::string& path, int32_t options, Device& device) override
    {
        const auto call = state().Log(
            "LoadMeshFromX", "LoadMeshFromX(" + Quote(path) + ", " + Str(options) + ", " + IdOfRef(device) + ")");
        return ServeMesh(call, path);
    }

    // The bytes are not read: the mesh is the one added under the name.
    MeshLoad LoadMeshFromXInMemory(
        std::span<const std::byte> bytes, const std::string& name, int32_t options, Device& device) override
    {
        const auto call = state().Log("LoadMeshFromXInMemory",
            "LoadMeshFromXInMemory(" + std::to_string(bytes.size()) + " bytes, " + Quote(name) + ", " + Str(options) +
                ", " + IdOfRef(device) + ")");
        return ServeMesh(call, name);
    }

    std::shared_ptr<Texture> CreateTextureFromFileEx(Device& device, const std::string& path, int32_t width,
        int32_t height, int32_t mipLevels, int32_t usage, int32_t format, int32_t pool, int32_t filter,
        int32_t mipFilter, uint32_t colorKey) override
    {
        const auto call = state().Log("CreateTextureFromFileEx",
            "CreateTextureFromFileEx(" + IdOfRef(device) + ", " + Quote(path) + ", " +
                TextureArguments(width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey) + ")");
        return ServeTexture(call, path);
    }

    std::shared_ptr<Texture> CreateTextureFromFileInMemoryEx(Device& device, std::span<const std::byte> bytes,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t usage, int32_t format,
        int32_t pool, int32_t filter, int32_t mipFilter, uint32_t colorKey) override
    {
        const auto call = state().Log("CreateTextureFromFileInMemoryEx",
            "CreateTextureFromFileInMemoryEx(" + IdOfRef(device) + ", " + std::to_string(bytes.size()) + " bytes, " +
                Quote(name) + ", " +
                TextureArguments(width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey) + ")");
        return ServeTexture(call, name);
    }

    // The texture served is the one added under the folder followed by the name.
    std::shared_ptr<Texture> CreateTextureFromFileInFolderEx(Device& device, const std::string& folder,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t usage, int32_t format,
        int32_t pool, int32_t filter, int32_t mipFilter, uint32_t colorKey) override
    {
        const auto call = state().Log("CreateTextureFromFileInFolderEx",
            "CreateTextureFromFileInFolderEx(" + IdOfRef(device) + ", " + Quote(folder) + ", " + Quote(name) + ", " +
                TextureArguments(width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey) + ")");
        return ServeTexture(call, folder + name);
    }

private:
    static std::string TextureArguments(int32_t width, int32_t height, int32_t mipLevels, int32_t usage, int32_t format,
        int32_t pool, int32_t filter, int32_t mipFilter, uint32_t colorKey)
    {
        return Str(width) + ", " + Str(height) + ", " + Str(mipLevels) + ", " + Str(usage) + ", " + Str(format) + ", " +
            Str(pool) + ", " + Str(filter) + ", " + Str(mipFilter) + ", " + FormatHex(colorKey);
    }

    MeshLoad ServeMesh(std::size_t call, const std::string& path)
    {
        state().ThrowIfFailing(call);
        if (state().meshlessFiles.contains(path)) {
            state().SetResult(call, "no mesh");
            return {};
        }
        const auto found = state().meshes.find(path);
        if (found == state().meshes.end())
            state().Fail(call, "cannot open " + Quote(path));
        MeshLoad load;
        auto mesh = std::make_shared<RecordingMesh>(sharedState(), found->second);
        auto materials = std::make_shared<RecordingMaterialBuffer>(sharedState(), found->second);
        load.materialCount = static_cast<int32_t>(found->second.materials.size());
        state().SetResult(call, mesh->Id() + ", " + materials->Id() + ", " + Str(load.materialCount));
        load.mesh = std::move(mesh);
        load.materials = std::move(materials);
        return load;
    }

    std::shared_ptr<Texture> ServeTexture(std::size_t call, const std::string& path)
    {
        state().ThrowIfFailing(call);
        if (!state().textures.contains(path))
            state().Fail(call, "cannot open " + Quote(path));
        auto texture = std::make_shared<RecordingTexture>(sharedState(), path);
        state().SetResult(call, texture->Id());
        return texture;
    }
};

class RecordingGraphicsSystem final : public platform::GraphicsSystem {
public:
    explicit RecordingGraphicsSystem(std::shared_ptr<State> state) : state_(std::move(state)) { }

    std::shared_ptr<DirectX> CreateDirectX() override
    {
        const auto call = state_->Log("CreateDirectX", "CreateDirectX()");
        state_->ThrowIfFailing(call);
        auto dx = std::make_shared<RecordingDirectX>(state_);
        state_->SetResult(call, dx->Id());
        return dx;
    }

    std::shared_ptr<D3DX> CreateD3DX() override
    {
        const auto call = state_->Log("CreateD3DX", "CreateD3DX()");
        state_->ThrowIfFailing(call);
        auto d3dx = std::make_shared<RecordingD3DX>(state_);
        state_->SetResult(call, d3dx->Id());
        return d3dx;
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace

std::unique_ptr<platform::GraphicsSystem> NewGraphicsSystem(std::shared_ptr<State> state)
{
    return std::make_unique<RecordingGraphicsSystem>(std::move(state));
}

std::shared_ptr<platform::Mesh> NewRecordingMesh(std::shared_ptr<State> state, const MeshData& data)
{
    return std::make_shared<RecordingMesh>(std::move(state), data);
}

const std::vector<std::byte>& VertexBytes(const platform::Mesh& mesh)
{
    const auto* recording = dynamic_cast<const RecordingMesh*>(&mesh);
    if (recording == nullptr)
        throw Failure("not a mesh of the recording platform");
    return recording->Bytes();
}

const std::string& TexturePath(const platform::Texture& texture)
{
    const auto* recording = dynamic_cast<const RecordingTexture*>(&texture);
    if (recording == nullptr)
        throw Failure("not a texture of the recording platform");
    return recording->Path();
}

}  // namespace platform::recording

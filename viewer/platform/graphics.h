// The graphics platform the viewer draws through: a root object, the Direct3D
// object, one device, the utility object, meshes, textures, a text font and a
// material buffer, with the values and numbering of Direct3D 8 / D3DX 8.
//
// Every operation that can fail throws platform::Failure with a message that a
// person can read; the depth-format check, the vertex count and the vertex-data
// routines never throw (they answer with a result code instead). Objects are
// shared references: dropping the last one releases the object.
//
// Three implementations exist: gl/ (OpenGL 3.3 on an SDL2 window), d3d8/
// (Direct3D 8 itself, on Windows) and recording/ (for tests: records calls,
// fails chosen ones, serves meshes from memory).
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Texture {
public:
    virtual ~Texture() = default;
};

class Font {
public:
    virtual ~Font() = default;
};

// The materials and texture file names that a mesh load hands back.
class MaterialBuffer {
public:
    virtual ~MaterialBuffer() = default;
    // Material i as the file holds it (ambient as stored; the viewer overwrites it).
    virtual Material GetMaterial(int32_t i) = 0;
    // The texture file name of material i; empty when it names none.
    virtual std::string GetTextureName(int32_t i) = 0;
};

class Mesh {
public:
    virtual ~Mesh() = default;
    // Never fails.
    virtual int32_t GetNumVertices() noexcept = 0;
    // Size of one vertex in the vertex buffer (24 for position + normal). Never fails.
    virtual int32_t GetNumBytesPerVertex() noexcept = 0;
    // Draws the faces of subset i with the device's current states.
    virtual void DrawSubset(int32_t subset) = 0;
    // Copy bytes [offset, offset + size) of the vertex buffer out of / into the
    // mesh. 0 on success; non-zero, touching nothing, when the range passes the
    // end of the buffer or is negative, or the pointer is null and size is not 0
    // (a zero-length transfer needs no memory). Never throws.
    virtual int32_t ReadVertexData(int32_t offset, int32_t size, int32_t flags, void* destination) noexcept = 0;
    virtual int32_t WriteVertexData(int32_t offset, int32_t size, int32_t flags, const void* source) noexcept = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual void SetVertexShader(int32_t vertexFormat) = 0;
    virtual void SetRenderState(int32_t state, int32_t value) = 0;
    virtual void SetTextureStageState(int32_t stage, int32_t state, int32_t value) = 0;
    virtual void SetTransform(int32_t transform, const Matrix4& matrix) = 0;
    virtual void SetLight(int32_t index, const Light& light) = 0;
    virtual void LightEnable(int32_t index, int16_t enable) = 0;
    // rectCount must be 0 (the whole target); flags: kClearTarget | kClearZBuffer.
    virtual void Clear(int32_t rectCount, int32_t flags, uint32_t color, float z, int32_t stencil) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    // No source or destination rectangle, no window override, no dirty region.
    virtual void Present() = 0;
    virtual void SetMaterial(const Material& material) = 0;
    // An empty reference leaves the stage without a texture.
    virtual void SetTexture(int32_t stage, const std::shared_ptr<Texture>& texture) = 0;
};

class Direct3D {
public:
    virtual ~Direct3D() = default;
    // 0 when supported. Never fails.
    virtual int32_t CheckDeviceFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat, int32_t usage,
        int32_t resourceType, int32_t checkFormat) noexcept = 0;
    virtual std::shared_ptr<Device> CreateDevice(int32_t adapter, int32_t deviceType, WindowHandle focusWindow,
        int32_t behaviorFlags, PresentParameters& parameters) = 0;
};

// The DirectX root object.
class DirectX {
public:
    virtual ~DirectX() = default;
    virtual std::shared_ptr<Direct3D> Direct3DCreate() = 0;
};

// What a mesh load delivers (the adjacency data is not used by anyone).
struct MeshLoad {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<MaterialBuffer> materials;
    int32_t materialCount = 0;
};

// The D3DX utility object.
class D3DX {
public:
    virtual ~D3DX() = default;
    virtual std::shared_ptr<Font> CreateFont(Device& device, const FontHandle& font) = 0;
    // One line, top-left aligned in rect, clipped to it, never wrapped. format kTextFormatTopLeft.
    virtual void DrawText(Font& font, uint32_t argb, std::string_view text, TextRect& rect, int32_t format) = 0;
    // How many pixels right of its rectangle's Left the text reaches, drawn as DrawText draws it:
    // a rectangle at least that wide shows the whole line. Needs no scene.
    virtual int32_t TextWidth(Font& font, std::string_view text) = 0;
    // The file variants read the file (a regular file only, never blocking, a mesh at most 1 GiB,
    // a texture at most 64 MiB) and load its bytes as the memory variants do; name stands for the
    // bytes in failure messages.
    virtual MeshLoad LoadMeshFromX(const std::string& path, int32_t options, Device& device) = 0;
    virtual MeshLoad LoadMeshFromXInMemory(
        std::span<const std::byte> bytes, const std::string& name, int32_t options, Device& device) = 0;
    // width/height kD3DXDefault: the file's; mipLevels kD3DXDefault: a full chain; the viewer passes
    // kPoolManaged and kD3DXFilterLinear. The image's size is checked before it is decoded.
    virtual std::shared_ptr<Texture> CreateTextureFromFileEx(Device& device, const std::string& path, int32_t width,
        int32_t height, int32_t mipLevels, int32_t usage, int32_t format, int32_t pool, int32_t filter,
        int32_t mipFilter, uint32_t colorKey) = 0;
    virtual std::shared_ptr<Texture> CreateTextureFromFileInMemoryEx(Device& device, std::span<const std::byte> bytes,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t usage, int32_t format,
        int32_t pool, int32_t filter, int32_t mipFilter, uint32_t colorKey) = 0;
    // The texture file `name` that a mesh in `folder` names (`folder` ends in a separator; the name
    // stands for the file as `folder` followed by `name`), opened beneath that folder: a name or a
    // folder on its way that is a symbolic link is refused (on Windows: one whose end lies outside
    // the folder), and what is opened is checked as the file variant checks it.
    virtual std::shared_ptr<Texture> CreateTextureFromFileInFolderEx(Device& device, const std::string& folder,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t usage, int32_t format,
        int32_t pool, int32_t filter, int32_t mipFilter, uint32_t colorKey) = 0;
};

// Creates the two top-level objects: "create root object" and "create utility object".
class GraphicsSystem {
public:
    virtual ~GraphicsSystem() = default;
    virtual std::shared_ptr<DirectX> CreateDirectX() = 0;
    virtual std::shared_ptr<D3DX> CreateD3DX() = 0;
};

}  // namespace platform

#include "platform/d3dx_front.h"

#include "platform/file_to_load.h"
#include "platform/message_text.h"
#include "platform/renderer_checks.h"
#include "platform/xfile_material_buffer.h"

#include <utility>

namespace platform {

namespace {

// kD3DXDefault and 0 both mean the image file's own size.
bool IsFileSize(int32_t extent)
{
    return extent == kD3DXDefault || extent == 0;
}

class D3dxFront final : public D3DX {
public:
    explicit D3dxFront(std::unique_ptr<D3dxBackEnd> backEnd) : backEnd_(std::move(backEnd)) { }

    std::shared_ptr<Font> CreateFont(Device& device, const FontHandle& font) override
    {
        return backEnd_->MakeFont(device, font);
    }

    void DrawText(Font& font, uint32_t argb, std::string_view text, TextRect& rect, int32_t format) override
    {
        auto& drawable = AsOwn<DrawableFont>(font, "DrawText", "font");
        if (format != kTextFormatTopLeft)
            throw Failure("DrawText: format " + std::to_string(format) + " is not supported (only 0, top left)");
        drawable.Draw(argb, text, rect);
    }

    int32_t TextWidth(Font& font, std::string_view text) override
    {
        return AsOwn<DrawableFont>(font, "TextWidth", "font").Width(text);
    }

    MeshLoad LoadMeshFromX(const std::string& path, int32_t options, Device& device) override
    {
        backEnd_->RequireOwnDevice(device, "LoadMeshFromX");
        return LoadMeshFromXInMemory(ReadFileToLoad(path, "LoadMeshFromX", kMaxMeshLoadBytes), path, options, device);
    }

    // The options change nothing: every mesh keeps its buffers in the one way its renderer has.
    MeshLoad LoadMeshFromXInMemory(
        std::span<const std::byte> bytes, const std::string& name, int32_t, Device& device) override
    {
        backEnd_->RequireOwnDevice(device, "LoadMeshFromX");
        xfile::ReadResult read = xfile::readMemory(bytes, QuotedName(name));
        if (!read.ok())
            throw Failure("LoadMeshFromX: " + read.error);
        MeshLoad load;
        load.materialCount = static_cast<int32_t>(read.mesh.materials.size());
        load.materials = std::make_shared<XfileMaterialBuffer>(read.mesh.materials);
        load.mesh = backEnd_->MakeMesh(device, std::move(read.mesh));
        return load;
    }

    std::shared_ptr<Texture> CreateTextureFromFileEx(Device& device, const std::string& path, int32_t width,
        int32_t height, int32_t mipLevels, int32_t usage, int32_t format, int32_t pool, int32_t filter,
        int32_t mipFilter, uint32_t colorKey) override
    {
        backEnd_->RequireOwnDevice(device, "CreateTextureFromFileEx");
        return CreateTextureFromFileInMemoryEx(device, ReadFileToLoad(path, "CreateTextureFromFileEx"), path, width,
            height, mipLevels, usage, format, pool, filter, mipFilter, colorKey);
    }

    std::shared_ptr<Texture> CreateTextureFromFileInFolderEx(Device& device, const std::string& folder,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t usage, int32_t format,
        int32_t pool, int32_t filter, int32_t mipFilter, uint32_t colorKey) override
    {
        backEnd_->RequireOwnDevice(device, "CreateTextureFromFileEx");
        return CreateTextureFromFileInMemoryEx(device, ReadFileBeneathToLoad(folder, name, "CreateTextureFromFileEx"),
            folder + name, width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey);
    }

    // Usage, format, pool and the two filters are not looked at: each renderer keeps a texture in the one
    // format and pool it has, and every mip chain is DecodeTexture's 2 x 2 box filter.
    std::shared_ptr<Texture> CreateTextureFromFileInMemoryEx(Device& device, std::span<const std::byte> bytes,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t, int32_t, int32_t, int32_t,
        int32_t, uint32_t colorKey) override
    {
        backEnd_->RequireOwnDevice(device, "CreateTextureFromFileEx");
        if (!IsFileSize(width) || !IsFileSize(height))
            throw Failure("CreateTextureFromFileEx: resizing to " + std::to_string(width) + " x " +
                std::to_string(height) + " is not supported");
        return backEnd_->MakeTexture(device, bytes, name, mipLevels, colorKey);
    }

private:
    std::unique_ptr<D3dxBackEnd> backEnd_;
};

}  // namespace

std::shared_ptr<D3DX> CreateD3dxFront(std::unique_ptr<D3dxBackEnd> backEnd)
{
    return std::make_shared<D3dxFront>(std::move(backEnd));
}

}  // namespace platform

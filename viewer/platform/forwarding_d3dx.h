// A utility object that hands every call to another one: the base of the
// wrappers that change a few calls (files held in memory, meshes drawn
// without some of their triangles) and must pass on the rest as they are,
// the calls the interface gains later included.
#pragma once

#include "platform/graphics.h"

#include <memory>
#include <utility>

namespace platform {

class ForwardingD3DX : public D3DX {
public:
    explicit ForwardingD3DX(std::shared_ptr<D3DX> inner) : inner_(std::move(inner)) { }

    std::shared_ptr<Font> CreateFont(Device& device, const FontHandle& font) override
    {
        return inner_->CreateFont(device, font);
    }

    void DrawText(Font& font, uint32_t argb, std::string_view text, TextRect& rect, int32_t format) override
    {
        inner_->DrawText(font, argb, text, rect, format);
    }

    int32_t TextWidth(Font& font, std::string_view text) override { return inner_->TextWidth(font, text); }

    MeshLoad LoadMeshFromX(const std::string& path, int32_t options, Device& device) override
    {
        return inner_->LoadMeshFromX(path, options, device);
    }

    MeshLoad LoadMeshFromXInMemory(
        std::span<const std::byte> bytes, const std::string& name, int32_t options, Device& device) override
    {
        return inner_->LoadMeshFromXInMemory(bytes, name, options, device);
    }

    std::shared_ptr<Texture> CreateTextureFromFileEx(Device& device, const std::string& path, int32_t width,
        int32_t height, int32_t mipLevels, int32_t usage, int32_t format, int32_t pool, int32_t filter,
        int32_t mipFilter, uint32_t colorKey) override
    {
        return inner_->CreateTextureFromFileEx(
            device, path, width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey);
    }

    std::shared_ptr<Texture> CreateTextureFromFileInMemoryEx(Device& device, std::span<const std::byte> bytes,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t usage, int32_t format,
        int32_t pool, int32_t filter, int32_t mipFilter, uint32_t colorKey) override
    {
        return inner_->CreateTextureFromFileInMemoryEx(
            device, bytes, name, width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey);
    }

    std::shared_ptr<Texture> CreateTextureFromFileInFolderEx(Device& device, const std::string& folder,
        const std::string& name, int32_t width, int32_t height, int32_t mipLevels, int32_t usage, int32_t format,
        int32_t pool, int32_t filter, int32_t mipFilter, uint32_t colorKey) override
    {
        return inner_->CreateTextureFromFileInFolderEx(
            device, folder, name, width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey);
    }

protected:
    D3DX& Inner() { return *inner_; }

private:
    std::shared_ptr<D3DX> inner_;
};

}  // namespace platform

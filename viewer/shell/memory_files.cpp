#include "shell/memory_files.h"

#include "platform/forwarding_d3dx.h"

namespace shell {

namespace {

class MemoryFilesD3DX final : public platform::ForwardingD3DX {
public:
    MemoryFilesD3DX(std::shared_ptr<platform::D3DX> inner, std::shared_ptr<MemoryFiles> files)
        : ForwardingD3DX(std::move(inner)), files_(std::move(files))
    {
    }

    platform::MeshLoad LoadMeshFromX(const std::string& path, int32_t options, platform::Device& device) override
    {
        if (files_->Has(path))
            return Inner().LoadMeshFromXInMemory(files_->Read(path), path, options, device);
        return Inner().LoadMeshFromX(path, options, device);
    }

    std::shared_ptr<platform::Texture> CreateTextureFromFileEx(platform::Device& device, const std::string& path,
        int32_t width, int32_t height, int32_t mipLevels, int32_t usage, int32_t format, int32_t pool, int32_t filter,
        int32_t mipFilter, uint32_t colorKey) override
    {
        if (files_->Has(path))
            return Inner().CreateTextureFromFileInMemoryEx(device, files_->Read(path), path, width, height, mipLevels,
                usage, format, pool, filter, mipFilter, colorKey);
        return Inner().CreateTextureFromFileEx(
            device, path, width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey);
    }

    std::shared_ptr<platform::Texture> CreateTextureFromFileInFolderEx(platform::Device& device,
        const std::string& folder, const std::string& name, int32_t width, int32_t height, int32_t mipLevels,
        int32_t usage, int32_t format, int32_t pool, int32_t filter, int32_t mipFilter, uint32_t colorKey) override
    {
        if (const std::string path = folder + name; files_->Has(path))
            return Inner().CreateTextureFromFileInMemoryEx(device, files_->Read(path), path, width, height, mipLevels,
                usage, format, pool, filter, mipFilter, colorKey);
        return Inner().CreateTextureFromFileInFolderEx(
            device, folder, name, width, height, mipLevels, usage, format, pool, filter, mipFilter, colorKey);
    }

private:
    std::shared_ptr<MemoryFiles> files_;
};

class MemoryFilesGraphics final : public platform::GraphicsSystem {
public:
    MemoryFilesGraphics(platform::GraphicsSystem& inner, std::shared_ptr<MemoryFiles> files)
        : inner_(inner), files_(std::move(files))
    {
    }

    std::shared_ptr<platform::DirectX> CreateDirectX() override { return inner_.CreateDirectX(); }

    std::shared_ptr<platform::D3DX> CreateD3DX() override
    {
        std::shared_ptr<platform::D3DX> inner = inner_.CreateD3DX();
        if (!inner)
            return inner;
        return std::make_shared<MemoryFilesD3DX>(std::move(inner), files_);
    }

private:
    platform::GraphicsSystem& inner_;
    std::shared_ptr<MemoryFiles> files_;
};

}  // namespace

std::unique_ptr<platform::GraphicsSystem> WithMemoryFiles(
    platform::GraphicsSystem& inner, std::shared_ptr<MemoryFiles> files)
{
    return std::make_unique<MemoryFilesGraphics>(inner, std::move(files));
}

}  // namespace shell

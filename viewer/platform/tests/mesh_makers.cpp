// The implementations' common parts: the recording platform's meshes and a real
// renderer's meshes from files.
#include "mesh_conformance.h"
#include "platform/recording/recording.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform::conformance {
namespace {

class RecordingMaker final : public MeshMaker {
public:
    MeshLoad Load(const xfile::SourceMesh& source) override
    {
        const std::vector<std::byte> file = xfile::writeMemory(source, xfile::Format::Text);
        const xfile::ReadResult read = xfile::readMemory(file, "mesh.x");
        if (!read.ok())
            throw Failure("test mesh: " + read.error);
        platform_.AddMesh("/conformance/mesh.x", read.mesh);
        return d3dx_->LoadMeshFromX("/conformance/mesh.x", kMeshManaged, *device_);
    }

private:
    recording::Platform platform_;
    std::shared_ptr<Device> device_ =
        platform_.Graphics().CreateDirectX()->Direct3DCreate()->CreateDevice(kAdapterDefault, kDeviceTypeHardware,
            recording::kWindowHandle, kCreateSoftwareVertexProcessing, *std::make_unique<PresentParameters>());
    std::shared_ptr<D3DX> d3dx_ = platform_.Graphics().CreateD3DX();
};

unsigned long ProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

class FileMaker final : public MeshMaker {
public:
    FileMaker(std::unique_ptr<Window> window, const std::function<std::unique_ptr<GraphicsSystem>(Window&)>& graphics)
        : folder_(std::filesystem::temp_directory_path() / ("mesh_conformance_" + std::to_string(ProcessId()))),
          window_(std::move(window)),
          graphics_(graphics(*window_))
    {
        std::filesystem::create_directories(folder_);
        dx_ = graphics_->CreateDirectX();
        d3d_ = dx_->Direct3DCreate();
        d3dx_ = graphics_->CreateD3DX();
        PresentParameters parameters {};
        parameters.Windowed = 1;
        parameters.BackBufferFormat = kFormatR5G6B5;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = kSwapEffectFlip;
        parameters.DeviceWindow = window_->Handle();
        device_ = d3d_->CreateDevice(
            kAdapterDefault, kDeviceTypeHardware, window_->Handle(), kCreateSoftwareVertexProcessing, parameters);
        if (!device_)
            throw Failure("no device");
    }
    ~FileMaker() override
    {
        device_.reset();
        d3d_.reset();
        dx_.reset();
        d3dx_.reset();
        graphics_.reset();
        window_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    FileMaker(const FileMaker&) = delete;
    FileMaker& operator=(const FileMaker&) = delete;

    MeshLoad Load(const xfile::SourceMesh& source) override
    {
        const std::string path = (folder_ / ("mesh" + std::to_string(files_++) + ".x")).string();
        const std::string error = xfile::writeFile(path, source, xfile::Format::Text);
        if (!error.empty())
            throw Failure("test mesh: " + error);
        return d3dx_->LoadMeshFromX(path, kMeshManaged, *device_);
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GraphicsSystem> graphics_;
    std::shared_ptr<DirectX> dx_;
    std::shared_ptr<Direct3D> d3d_;
    std::shared_ptr<D3DX> d3dx_;
    std::shared_ptr<Device> device_;
    int files_ = 0;
};

}  // namespace

std::unique_ptr<MeshMaker> MakeRecordingMeshes()
{
    return std::make_unique<RecordingMaker>();
}

std::unique_ptr<MeshMaker> MakeFileMeshes(
    std::unique_ptr<Window> window, const std::function<std::unique_ptr<GraphicsSystem>(Window&)>& graphics)
{
    return std::make_unique<FileMaker>(std::move(window), graphics);
}

}  // namespace platform::conformance

// Files in memory in place of files on disk, and which --keyframes names are glTF files.
#include "shell/keyframe_file.h"
#include "shell/memory_files.h"

#include "platform/recording/recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::testing {
namespace {

using Texts = std::vector<std::string>;

// A path the memory holds goes through the memory variant with its bytes; any
// other path goes to the file variant, as without the memory.
TEST(MemoryFiles, PathsItHoldsLoadFromMemoryAndOthersFromTheirFiles)
{
    platform::recording::Platform p;
    p.AddMesh("/set.glb/Vostrane_lores_00.x", platform::recording::MeshFromVertices({{1, 2, 3, 0, 0, 1}}));
    p.AddMesh("/disk/a.x", platform::recording::MeshFromVertices({{1, 2, 3, 0, 0, 1}}));
    p.AddTexture("/set.glb/skin.png");
    p.AddTexture("/disk/skin.png");
    auto files = std::make_shared<HeldFiles>();
    files->files["/set.glb/Vostrane_lores_00.x"] = std::vector<std::byte>(7);
    files->files["/set.glb/skin.png"] = std::vector<std::byte>(3);
    const auto graphics = WithMemoryFiles(p.Graphics(), files);

    platform::PresentParameters parameters {};
    const auto device = graphics->CreateDirectX()->Direct3DCreate()->CreateDevice(
        0, 1, platform::recording::kWindowHandle, platform::kCreateSoftwareVertexProcessing, parameters);
    const auto d3dx = graphics->CreateD3DX();
    const auto texture = [&](const std::string& path) {
        return d3dx->CreateTextureFromFileEx(*device, path, -1, -1, -1, 0, 0, 1, 3, 3, 0);
    };
    p.ClearLog();
    EXPECT_TRUE(d3dx->LoadMeshFromX("/set.glb/Vostrane_lores_00.x", 1, *device).mesh);
    EXPECT_TRUE(d3dx->LoadMeshFromX("/disk/a.x", 1, *device).mesh);
    EXPECT_TRUE(texture("/set.glb/skin.png"));
    EXPECT_TRUE(texture("/disk/skin.png"));
    EXPECT_THROW(d3dx->LoadMeshFromX("/set.glb/Vostrane_lores_01.x", 1, *device), platform::Failure);
    EXPECT_EQ(p.Texts("LoadMeshFromXInMemory"),
        Texts {"LoadMeshFromXInMemory(7 bytes, \"/set.glb/Vostrane_lores_00.x\", 1, Device#1)"});
    EXPECT_EQ(p.Texts("LoadMeshFromX"),
        (Texts {"LoadMeshFromX(\"/disk/a.x\", 1, Device#1)",
            "LoadMeshFromX(\"/set.glb/Vostrane_lores_01.x\", 1, Device#1)"}));
    EXPECT_EQ(p.Texts("CreateTextureFromFileInMemoryEx"),
        Texts {"CreateTextureFromFileInMemoryEx(Device#1, 3 bytes, \"/set.glb/skin.png\", -1, -1, -1, 0, 0, 1, 3, 3, "
               "0x00000000)"});
    EXPECT_EQ(p.Texts("CreateTextureFromFileEx"),
        Texts {"CreateTextureFromFileEx(Device#1, \"/disk/skin.png\", -1, -1, -1, 0, 0, 1, 3, 3, 0x00000000)"});
}

// A texture that a mesh names, by its folder and name: the memory's when it
// holds the folder followed by the name, else read beneath the folder.
TEST(MemoryFiles, TexturesByFolderAndNameLoadFromMemoryOrBeneathTheirFolder)
{
    platform::recording::Platform p;
    p.AddTexture("/set.glb/skin.png");
    p.AddTexture("/disk/skin.png");
    auto files = std::make_shared<HeldFiles>();
    files->files["/set.glb/skin.png"] = std::vector<std::byte>(3);
    const auto graphics = WithMemoryFiles(p.Graphics(), files);
    platform::PresentParameters parameters {};
    const auto device = graphics->CreateDirectX()->Direct3DCreate()->CreateDevice(
        0, 1, platform::recording::kWindowHandle, platform::kCreateSoftwareVertexProcessing, parameters);
    const auto d3dx = graphics->CreateD3DX();
    p.ClearLog();
    for (const char* folder : {"/set.glb/", "/disk/"})
        EXPECT_TRUE(d3dx->CreateTextureFromFileInFolderEx(*device, folder, "skin.png", -1, -1, -1, 0, 0, 1, 3, 3, 0));
    EXPECT_EQ(p.Texts("CreateTextureFromFileInMemoryEx"),
        Texts {"CreateTextureFromFileInMemoryEx(Device#1, 3 bytes, \"/set.glb/skin.png\", -1, -1, -1, 0, 0, 1, 3, 3, "
               "0x00000000)"});
    EXPECT_EQ(p.Texts("CreateTextureFromFileInFolderEx"),
        Texts {"CreateTextureFromFileInFolderEx(Device#1, \"/disk/\", \"skin.png\", -1, -1, -1, 0, 0, 1, 3, 3, "
               "0x00000000)"});
    EXPECT_EQ(p.Count("CreateTextureFromFileEx"), 0);
}

}  // namespace
}  // namespace shell::testing

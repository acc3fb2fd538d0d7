// The recording platform: what tests of the viewer rely on.
#include "platform/recording/recording.h"

#include <xfile/xfile.h>

#include <gtest/gtest.h>

#include <cstring>

namespace platform::recording {
namespace {

using Texts = std::vector<std::string>;

TEST(RecordingLog, RecordsCallsInOrderWithExactArguments)
{
    Platform p;
    auto dx = p.Graphics().CreateDirectX();
    auto d3d = dx->Direct3DCreate();
    PresentParameters parameters {};
    parameters.BackBufferWidth = 640;
    auto device = d3d->CreateDevice(
        kAdapterDefault, kDeviceTypeHardware, p.Window().Handle(), kCreateSoftwareVertexProcessing, parameters);
    device->SetRenderState(kRenderStateLighting, 1);
    Matrix4 m {};
    m.m[0][0] = 0.1f;
    m.m[3][2] = -1;
    device->SetTransform(kTransformWorld, m);
    device->Clear(0, kClearTarget | kClearZBuffer, 0xFFFFCC00u, 1.0f, 0);
    device->SetTexture(0, nullptr);

    EXPECT_EQ(p.Texts("SetRenderState"), Texts {"SetRenderState(137, 1)"});
    EXPECT_EQ(p.Texts("SetTransform"), Texts {"SetTransform(256, [0.100000001 0 0 0; 0 0 0 0; 0 0 0 0; 0 0 -1 0])"});
    EXPECT_EQ(p.Texts("Clear"), Texts {"Clear(0, 3, 0xffffcc00, 1, 0)"});
    EXPECT_EQ(p.Texts("SetTexture"), Texts {"SetTexture(0, null)"});
    const Texts names = [&] {
        Texts n;
        for (const Call& call : p.Calls())
            n.push_back(call.name);
        return n;
    }();
    EXPECT_EQ(names,
        (Texts {"CreateDirectX", "Direct3DCreate", "Handle", "CreateDevice", "SetRenderState", "SetTransform", "Clear",
            "SetTexture"}));
    EXPECT_EQ(p.Calls()[3].result, "Device#1");
    EXPECT_EQ(p.Calls()[3].text.rfind("CreateDevice(0, 1, 20480, 32, {width 640, height 0,", 0), 0u);

    device.reset();
    EXPECT_EQ(p.Texts().back(), "Release(Device#1)");
}

TEST(RecordingFailures, NthCallFromNowAndEveryCall)
{
    Platform p;
    auto dx = p.Graphics().CreateDirectX();
    auto device = dx->Direct3DCreate()->CreateDevice(kAdapterDefault, kDeviceTypeHardware, 0,
        kCreateSoftwareVertexProcessing, *std::make_unique<PresentParameters>());
    device->Present();
    p.FailCall("Present", 2);
    EXPECT_NO_THROW(device->Present());
    EXPECT_THROW(device->Present(), Failure);
    EXPECT_NO_THROW(device->Present());
    EXPECT_TRUE(p.Calls()[p.Calls().size() - 2].failed);
    EXPECT_EQ(p.Calls()[p.Calls().size() - 2].result, "fails");

    p.FailEvery("BeginScene");
    EXPECT_THROW(device->BeginScene(), Failure);
    EXPECT_THROW(device->BeginScene(), Failure);
    p.StopFailing("BeginScene");
    EXPECT_NO_THROW(device->BeginScene());

    auto d3d = dx->Direct3DCreate();
    p.FailCall("CheckDeviceFormat");
    const auto check = [&] {
        return d3d->CheckDeviceFormat(
            kAdapterDefault, kDeviceTypeHardware, kFormatR5G6B5, kUsageDepthStencil, kResourceTypeSurface, kFormatD16);
    };
    EXPECT_NE(check(), kResultOk);
    EXPECT_EQ(check(), kResultOk);
}

// Shell tests cannot pass on a call order that a real device would refuse.
TEST(RecordingDevice, RefusesTheSceneOrdersThatDevicesRefuse)
{
    Platform p;
    auto device = p.Graphics().CreateDirectX()->Direct3DCreate()->CreateDevice(kAdapterDefault, kDeviceTypeHardware, 0,
        kCreateSoftwareVertexProcessing, *std::make_unique<PresentParameters>());
    EXPECT_THROW(device->EndScene(), Failure) << "an EndScene with no scene open";
    device->BeginScene();
    EXPECT_THROW(device->BeginScene(), Failure) << "a second BeginScene";
    EXPECT_THROW(device->Present(), Failure) << "a Present inside the scene";
    EXPECT_EQ(p.Calls().back().result, "fails");
    device->EndScene();
    EXPECT_NO_THROW(device->Present());

    // Calls made to fail keep the order: a failed BeginScene opens nothing, a
    // failed EndScene still ends the scene.
    p.FailCall("BeginScene");
    EXPECT_THROW(device->BeginScene(), Failure);
    EXPECT_NO_THROW(device->Present());
    device->BeginScene();
    p.FailCall("EndScene");
    EXPECT_THROW(device->EndScene(), Failure);
    EXPECT_NO_THROW(device->BeginScene());
}

TEST(RecordingMeshes, EachLoadIsIndependentAndVertexRangesAreChecked)
{
    Platform p;
    Material red {};
    red.Diffuse = {1, 0, 0, 1};
    p.AddMesh("/m/a.x", MeshFromVertices({{1, 2, 3, 0, 0, 1}, {4, 5, 6, 0, 1, 0}}, {red, red}, {"skin.bmp"}));
    p.AddTexture("/m/skin.bmp");
    auto device = p.Graphics().CreateDirectX()->Direct3DCreate()->CreateDevice(kAdapterDefault, kDeviceTypeHardware, 0,
        kCreateSoftwareVertexProcessing, *std::make_unique<PresentParameters>());
    auto d3dx = p.Graphics().CreateD3DX();

    MeshLoad first = d3dx->LoadMeshFromX("/m/a.x", kMeshManaged, *device);
    MeshLoad second = d3dx->LoadMeshFromX("/m/a.x", kMeshManaged, *device);
    ASSERT_TRUE(first.mesh && second.mesh);
    EXPECT_EQ(first.materialCount, 2);
    EXPECT_EQ(first.materials->GetTextureName(0), "skin.bmp");
    EXPECT_EQ(first.materials->GetTextureName(1), "");
    EXPECT_EQ(first.materials->GetMaterial(1).Diffuse.r, 1.0f);
    EXPECT_THROW(first.materials->GetMaterial(2), Failure);
    EXPECT_EQ(first.mesh->GetNumVertices(), 2);
    EXPECT_EQ(first.mesh->GetNumBytesPerVertex(), 24);

    const float moved[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(first.mesh->WriteVertexData(24, 24, 0, moved), 0);
    EXPECT_EQ(std::memcmp(VertexBytes(*first.mesh).data() + 24, moved, 24), 0);
    EXPECT_NE(std::memcmp(VertexBytes(*second.mesh).data() + 24, moved, 24), 0);

    // Out of range, negative or made to fail: non-zero, nothing touched.
    const auto before = VertexBytes(*first.mesh);
    float out[12] = {};
    EXPECT_NE(first.mesh->WriteVertexData(25, 24, 0, moved), 0);
    EXPECT_NE(first.mesh->WriteVertexData(-1, 4, 0, moved), 0);
    EXPECT_NE(first.mesh->ReadVertexData(0, 49, 0, out), 0);
    p.FailCall("ReadVertexData");
    EXPECT_NE(first.mesh->ReadVertexData(0, 48, 0, out), 0);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(VertexBytes(*first.mesh), before);
    EXPECT_EQ(first.mesh->ReadVertexData(0, 48, 0, out), 0);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[6], 9.0f);

    const auto loadTexture = [&](const std::string& path) {
        return d3dx->CreateTextureFromFileEx(*device, path, kD3DXDefault, kD3DXDefault, kD3DXDefault, 0, kFormatUnknown,
            kPoolManaged, kD3DXFilterLinear, kD3DXFilterLinear, 0);
    };
    EXPECT_EQ(TexturePath(*loadTexture("/m/skin.bmp")), "/m/skin.bmp");
    EXPECT_EQ(p.Texts("CreateTextureFromFileEx").back(),
        "CreateTextureFromFileEx(Device#1, \"/m/skin.bmp\", -1, -1, -1, 0, 0, 1, 3, 3, 0x00000000)");
    EXPECT_THROW(loadTexture("/m/none.bmp"), Failure);
    EXPECT_THROW(d3dx->LoadMeshFromX("/m/none.x", kMeshManaged, *device), Failure);
    p.AddMeshlessFile("/m/empty.x");
    EXPECT_FALSE(d3dx->LoadMeshFromX("/m/empty.x", kMeshManaged, *device).mesh);

    // The memory variants log the byte count and serve what was added under the name.
    const std::vector<std::byte> bytes(5);
    EXPECT_EQ(d3dx->LoadMeshFromXInMemory(bytes, "/m/a.x", kMeshManaged, *device).mesh->GetNumVertices(), 2);
    EXPECT_EQ(p.Texts("LoadMeshFromXInMemory").back(), "LoadMeshFromXInMemory(5 bytes, \"/m/a.x\", 544, Device#1)");
    EXPECT_THROW(d3dx->LoadMeshFromXInMemory(bytes, "/m/none.x", kMeshManaged, *device), Failure);
    const auto fromMemory = d3dx->CreateTextureFromFileInMemoryEx(*device, bytes, "/m/skin.bmp", kD3DXDefault,
        kD3DXDefault, kD3DXDefault, 0, kFormatUnknown, kPoolManaged, kD3DXFilterLinear, kD3DXFilterLinear, 0);
    EXPECT_EQ(TexturePath(*fromMemory), "/m/skin.bmp");
    EXPECT_EQ(p.Texts("CreateTextureFromFileInMemoryEx").back(),
        "CreateTextureFromFileInMemoryEx(Device#1, 5 bytes, \"/m/skin.bmp\", -1, -1, -1, 0, 0, 1, 3, 3, 0x00000000)");
}

TEST(RecordingMeshes, AReaderMeshKeepsItsStrideBytesMaterialsAndTextureNames)
{
    xfile::Mesh source;
    source.layout.components = xfile::kPosition | xfile::kNormal | xfile::kTexCoord;
    source.vertexCount = 2;
    source.vertices.resize(64);
    for (std::size_t i = 0; i < source.vertices.size(); ++i)
        source.vertices[i] = static_cast<std::byte>(i);
    xfile::Material material;
    material.diffuse = {0.5f, 0.25f, 1, 1};
    material.power = 8;
    material.specular = {1, 1, 1};
    material.textureFilename = "plumage.bmp";
    source.materials = {material, xfile::Material {}};

    const MeshData data = MeshFromX(source);
    EXPECT_EQ(data.bytesPerVertex, 32);
    EXPECT_EQ(data.vertexBytes, source.vertices);
    ASSERT_EQ(data.materials.size(), 2u);
    EXPECT_EQ(data.materials[0].Diffuse.g, 0.25f);
    EXPECT_EQ(data.materials[0].Ambient.r, 0.0f);
    EXPECT_EQ(data.materials[0].Power, 8.0f);
    EXPECT_EQ(data.materials[0].Specular.b, 1.0f);
    EXPECT_EQ(data.textureNames, (Texts {"plumage.bmp", ""}));
}

struct Sink : WindowEvents {
    Texts seen;
    void Click() override { seen.push_back("Click"); }
    void KeyUp(int16_t code, int16_t shift) override
    {
        seen.push_back("KeyUp " + std::to_string(code) + " " + std::to_string(shift));
    }
    void CloseRequest() override { seen.push_back("Close"); }
};

TEST(RecordingWindow, EventsArriveOnlyInsideDoEventsAndAtTheChosenCall)
{
    Platform p;
    Sink sink;
    p.Window().SetEventSink(&sink);
    p.QueueEvent(Event::KeyUp(32, 1));
    p.QueueEventAt(3, Event::Click());
    EXPECT_TRUE(sink.seen.empty());
    p.Window().DoEvents();
    EXPECT_EQ(sink.seen, Texts {"KeyUp 32 1"});
    p.Window().DoEvents();
    EXPECT_EQ(sink.seen.size(), 1u);
    p.QueueEvent(Event::CloseRequest());
    p.Window().DoEvents();
    EXPECT_EQ(sink.seen, (Texts {"KeyUp 32 1", "Close", "Click"}));
    p.Window().Unload();
    p.QueueEvent(Event::Click());
    p.Window().DoEvents();
    EXPECT_EQ(sink.seen.size(), 3u);
    EXPECT_EQ(p.DoEventsCalls(), 4);
}

TEST(RecordingWindow, ClockWrapsAndFolderCanFail)
{
    Platform p;
    p.SetTickCount(0xFFFFFFFEu);
    p.SetTickStep(1);
    EXPECT_EQ(p.Clock().GetTickCount(), 0xFFFFFFFEu);
    EXPECT_EQ(p.Clock().GetTickCount(), 0xFFFFFFFFu);
    EXPECT_EQ(p.Clock().GetTickCount(), 0u);
    EXPECT_EQ(p.Texts("GetTickCount").size(), 3u);
    EXPECT_EQ(p.Calls().back().result, "0");

    p.SetProgramFolder("/opt/app");
    EXPECT_EQ(p.ProgramLocation().ProgramFolder(), "/opt/app");
    p.FailCall("ProgramFolder");
    EXPECT_THROW(p.ProgramLocation().ProgramFolder(), Failure);

    auto font = p.Fonts().NewFontDescription();
    font->SetName("Verdana");
    font->SetSize(12);
    EXPECT_EQ(font->GetHandle().face, "Verdana");
    EXPECT_EQ(p.Texts("SetName"), Texts {"SetName(FontDescription#1, \"Verdana\")"});
}

}  // namespace
}  // namespace platform::recording

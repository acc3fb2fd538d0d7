#include "scenes.h"

#include "png_writer.h"
#include "shell/camera.h"
#include "shell/overlay_text.h"

#include "platform/d3dmath.h"
#include <xfile/xfile.h>

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace capture {

namespace {

using platform::Vector3;

constexpr float kPi = 3.1415927f;
constexpr uint32_t kBlack = 0xFF000000u;
// The viewer's back buffer, which every scene draws into.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr platform::ColorValue kSphereColour {0.8f, 0.6f, 0.3f, 1.0f};

platform::Device& DeviceOf(SceneContext& context)
{
    return *context.frm.D3DDevice;
}

platform::D3DX& D3dxOf(SceneContext& context)
{
    return *context.frm.D3DX;
}

// The projection, moved when the capture was asked for that fault.
void SetProjection(SceneContext& context, const platform::Matrix4& projection)
{
    DeviceOf(context).SetTransform(
        platform::kTransformProjection, ShiftedProjection(projection, context.faults.projectionShift, kWidth, kHeight));
}

// World, a left-handed camera and a 45-degree, 4:3 projection.
void SetCamera(SceneContext& context, const platform::Matrix4& world, Vector3 eye, Vector3 at, Vector3 up)
{
    platform::Device& device = DeviceOf(context);
    device.SetTransform(platform::kTransformWorld, world);
    platform::Matrix4 view;
    platform::MatrixLookAtLH(view, eye, at, up);
    device.SetTransform(platform::kTransformView, view);
    platform::Matrix4 projection;
    platform::MatrixPerspectiveFovLH(projection, kPi / 4, 4.0f / 3.0f, 1.0f, 1000.0f);
    SetProjection(context, projection);
}

platform::Matrix4 Scaling(float s)
{
    platform::Matrix4 m;
    platform::MatrixScaling(m, s, s, s);
    return m;
}

// The states every custom scene starts from: depth test, no culling, the
// given lighting with lights 0 and 1 off, no texture.
void BaseStates(platform::Device& device, bool lighting, uint32_t ambient)
{
    device.LightEnable(0, 0);
    device.LightEnable(1, 0);
    device.SetRenderState(platform::kRenderStateZEnable, 1);
    device.SetRenderState(platform::kRenderStateZWriteEnable, 1);
    device.SetRenderState(platform::kRenderStateZFunc, platform::kCompareLessEqual);
    device.SetRenderState(platform::kRenderStateCullMode, platform::kCullNone);
    device.SetRenderState(platform::kRenderStateLighting, lighting ? 1 : 0);
    device.SetRenderState(platform::kRenderStateAmbient, static_cast<int32_t>(ambient));
    device.SetRenderState(platform::kRenderStateNormalizeNormals, 0);
    device.SetTexture(0, nullptr);
}

platform::Material Material(platform::ColorValue diffuse, platform::ColorValue ambient, platform::ColorValue emissive)
{
    platform::Material material {};
    material.Diffuse = diffuse;
    material.Ambient = ambient;
    material.Emissive = emissive;
    return material;
}

// A mesh written as a .x file by our writer and loaded by the platform, as the viewer loads its model.
std::shared_ptr<platform::Mesh> LoadMesh(SceneContext& context, const std::string& name, const xfile::SourceMesh& mesh)
{
    const std::filesystem::path path = context.work / (name + ".x");
    if (const std::string error = xfile::writeFile(path, mesh, xfile::Format::Text); !error.empty())
        throw std::runtime_error(path.string() + ": " + error);
    platform::MeshLoad load = D3dxOf(context).LoadMeshFromX(path.string(), platform::kMeshManaged, DeviceOf(context));
    if (!load.mesh)
        throw std::runtime_error(path.string() + ": no mesh");
    return load.mesh;
}

xfile::Material OneMaterial()
{
    xfile::Material material;
    material.diffuse = {1, 1, 1, 1};
    return material;
}

// A sphere of radius 10 whose normals are `normalLength` long.
xfile::SourceMesh Sphere(float normalLength)
{
    constexpr int kStacks = 24;
    constexpr int kSlices = 48;
    xfile::SourceMesh mesh;
    for (int i = 0; i <= kStacks; ++i)
        for (int j = 0; j <= kSlices; ++j) {
            const double theta = 3.141592653589793 * i / kStacks;
            const double phi = 2 * 3.141592653589793 * j / kSlices;
            const auto x = static_cast<float>(std::sin(theta) * std::cos(phi));
            const auto y = static_cast<float>(std::cos(theta));
            const auto z = static_cast<float>(std::sin(theta) * std::sin(phi));
            mesh.positions.push_back({10 * x, 10 * y, 10 * z});
            mesh.normals.push_back({normalLength * x, normalLength * y, normalLength * z});
        }
    for (uint32_t i = 0; i < kStacks; ++i)
        for (uint32_t j = 0; j < kSlices; ++j) {
            const uint32_t a = i * (kSlices + 1) + j, b = a + kSlices + 1;
            mesh.triangles.push_back({a, b, a + 1});
            mesh.triangles.push_back({a + 1, b, b + 1});
        }
    mesh.triangleMaterials.assign(mesh.triangles.size(), 0);
    mesh.materials = {OneMaterial()};
    return mesh;
}

// Quads as two triangles each, one material per quad; corners in order around the quad.
xfile::SourceMesh Quads(const std::vector<std::array<Vector3, 4>>& quads, float uScale = 1, float vScale = 1)
{
    xfile::SourceMesh mesh;
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const auto base = static_cast<uint32_t>(mesh.positions.size());
        const std::array<std::array<float, 2>, 4> uv {{{0, 0}, {uScale, 0}, {uScale, vScale}, {0, vScale}}};
        for (int k = 0; k < 4; ++k) {
            mesh.positions.push_back({quads[q][k].x, quads[q][k].y, quads[q][k].z});
            mesh.normals.push_back({0, 0, -1});
            mesh.texCoords.push_back(uv[k]);
        }
        mesh.triangles.push_back({base, base + 1, base + 2});
        mesh.triangles.push_back({base, base + 2, base + 3});
        mesh.triangleMaterials.insert(mesh.triangleMaterials.end(), 2, static_cast<uint32_t>(q));
        mesh.materials.push_back(OneMaterial());
    }
    return mesh;
}

void SetDirectionalLight(
    platform::Device& device, Vector3 direction, platform::ColorValue colour = {1, 1, 1, 1}, int32_t index = 0)
{
    platform::Light light {};
    light.Type = platform::kLightDirectional;
    light.Diffuse = colour;
    platform::Vec3Normalize(light.Direction, direction);
    device.SetLight(index, light);
    device.LightEnable(index, 1);
}

void Frame(platform::Device& device, const std::function<void()>& draw)
{
    device.Clear(0, platform::kClearTarget | platform::kClearZBuffer, kBlack, 1.0f, 0);
    device.BeginScene();
    draw();
    device.EndScene();
    device.Present();
}

// The viewer's own frame: the driver of `mode` at `milliseconds` into the
// animation, the orbit at `angle` degrees, a frame rate of 60 on the first line.
void ViewerFrame(SceneContext& context, float angle, int32_t milliseconds, int32_t mode)
{
    shell::FrmMain& frm = context.frm;
    frm.AnimMode = mode;
    frm.FPS = 60;
    frm.Angle = angle - 0.1f;  // Render takes the orbit's next step first
    SetProjection(context, frm.matProj);
    context.clock.Set(static_cast<uint32_t>(frm.Store.AnimStart + milliseconds));
    frm.RunDriver();
    frm.Render();
}

// The viewer's model at `milliseconds` (Hermite) with the viewer's states and
// light, seen from close by the head: the beak and an eye fill much of the picture.
void GullHead(SceneContext& context, int32_t milliseconds)
{
    shell::FrmMain& frm = context.frm;
    platform::Device& device = DeviceOf(context);
    frm.AnimMode = shell::ModeHermite;
    context.clock.Set(static_cast<uint32_t>(frm.Store.AnimStart + milliseconds));
    frm.RunDriver();
    device.SetRenderState(platform::kRenderStateZEnable, 1);
    device.SetRenderState(platform::kRenderStateZWriteEnable, 1);
    device.SetRenderState(platform::kRenderStateZFunc, platform::kCompareLessEqual);
    device.SetRenderState(platform::kRenderStateCullMode, platform::kCullCounterClockwise);
    device.SetRenderState(platform::kRenderStateLighting, 1);
    device.SetRenderState(platform::kRenderStateAmbient, 0x00404040);
    device.SetRenderState(platform::kRenderStateNormalizeNormals, 0);
    device.SetTextureStageState(0, platform::kTextureStageMagFilter, platform::kTextureFilterLinear);
    device.SetTextureStageState(0, platform::kTextureStageMinFilter, platform::kTextureFilterLinear);
    device.LightEnable(1, 0);
    device.SetLight(0, frm.Light);
    device.LightEnable(0, 1);
    SetCamera(context, shell::ModelWorldMatrix(), {-22, -9, 7}, {-12, 0, 3}, {0, 0, 1});
    const animation::KeyFrame& gull = frm.Store.RenderFrame;
    Frame(device, [&] {
        for (int32_t i = 0; i < gull.MaterialCount; ++i) {
            device.SetMaterial(gull.Materials.at(static_cast<std::size_t>(i)));
            device.SetTexture(0, gull.Textures.at(static_cast<std::size_t>(i)));
            gull.Mesh->DrawSubset(i);
        }
    });
    device.SetTexture(0, nullptr);
}

void LitSphere(SceneContext& context, float scale, float normalLength)
{
    platform::Device& device = DeviceOf(context);
    const auto mesh = LoadMesh(context, "sphere", Sphere(normalLength));
    BaseStates(device, true, 0x00202020);
    SetDirectionalLight(device, {0.4f, -0.5f, 1.0f});
    // The camera moves with the scale, so the sphere fills the same part of the screen.
    SetCamera(context, Scaling(scale), {0, 0, -50 * scale}, {0, 0, 0}, {0, 1, 0});
    Frame(device, [&] {
        device.SetMaterial(Material(kSphereColour, kSphereColour, {0, 0, 0, 0}));
        mesh->DrawSubset(0);
    });
}

struct ColouredLight {
    Vector3 direction;
    platform::ColorValue colour;
};

// A unit-normal sphere of `colour` under two directional lights. The
// documented sum of the lights is clamped once, after summing: lights brighter
// than white, or dark ones (negative colours), show where a renderer clamps sooner.
void TwoLightSphere(SceneContext& context, const std::array<ColouredLight, 2>& lights, platform::ColorValue colour)
{
    platform::Device& device = DeviceOf(context);
    const auto mesh = LoadMesh(context, "sphere", Sphere(1));
    BaseStates(device, true, 0x00202020);
    for (int32_t i = 0; i < 2; ++i)
        SetDirectionalLight(
            device, lights[static_cast<std::size_t>(i)].direction, lights[static_cast<std::size_t>(i)].colour, i);
    SetCamera(context, Scaling(1), {0, 0, -50}, {0, 0, 0}, {0, 1, 0});
    Frame(device, [&] {
        device.SetMaterial(Material(colour, colour, {0, 0, 0, 0}));
        mesh->DrawSubset(0);
    });
    device.LightEnable(1, 0);
}

void AmbientOnly(SceneContext& context)
{
    platform::Device& device = DeviceOf(context);
    const auto mesh = LoadMesh(context, "sphere", Sphere(1));
    BaseStates(device, true, 0x00606060);
    device.LightEnable(0, 0);
    SetCamera(context, Scaling(1), {0, 0, -50}, {0, 0, 0}, {0, 1, 0});
    Frame(device, [&] {
        device.SetMaterial(Material(kSphereColour, {0.9f, 0.5f, 0.2f, 1}, {0, 0, 0, 0}));
        mesh->DrawSubset(0);
    });
}

// A 256 x 256 checker of 8-texel squares, red and white.
std::filesystem::path CheckerTexture(SceneContext& context)
{
    Picture picture {256, 256, std::vector<uint8_t>(256 * 256 * 3)};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool red = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * 256 + x) * 3];
            p[0] = red ? 200 : 240;
            p[1] = red ? 40 : 240;
            p[2] = red ? 40 : 240;
        }
    const std::filesystem::path path = context.work / "checker.png";
    WritePng(path, picture);
    return path;
}

// A floor running from the camera far into the distance: the far part samples
// small mip levels, or with no mip filter (the device's default: `mipFilter`
// left unset) the full-size texture, sparsely.
void TexturedFloor(SceneContext& context, std::optional<int32_t> mipFilter)
{
    platform::Device& device = DeviceOf(context);
    const auto mesh =
        LoadMesh(context, "floor", Quads({{{{-40, -10, 5}, {40, -10, 5}, {40, -10, 400}, {-40, -10, 400}}}}, 8, 40));
    const auto texture = D3dxOf(context).CreateTextureFromFileEx(device, CheckerTexture(context).string(), -1, -1, -1,
        0, 0, platform::kPoolManaged, platform::kD3DXFilterLinear, platform::kD3DXFilterLinear, 0);
    BaseStates(device, false, 0);
    device.SetTextureStageState(0, platform::kTextureStageMagFilter, platform::kTextureFilterLinear);
    device.SetTextureStageState(0, platform::kTextureStageMinFilter, platform::kTextureFilterLinear);
    if (mipFilter)
        device.SetTextureStageState(0, platform::kTextureStageMipFilter, *mipFilter);
    SetCamera(context, Scaling(1), {0, 0, 0}, {0, -3, 40}, {0, 1, 0});
    Frame(device, [&] {
        device.SetTexture(0, texture);
        mesh->DrawSubset(0);
    });
    device.SetTexture(0, nullptr);
    // Back to the documented default, which the viewer draws with.
    device.SetTextureStageState(0, platform::kTextureStageMipFilter, platform::kTextureFilterNone);
}

// Two triangles: the left one clockwise on the screen, the right one counter-clockwise.
void Culling(SceneContext& context, int32_t cullMode)
{
    platform::Device& device = DeviceOf(context);
    xfile::SourceMesh mesh;
    mesh.positions = {{-10, 8, 0}, {-2, -6, 0}, {-18, -6, 0}, {10, 8, 0}, {2, -6, 0}, {18, -6, 0}};
    mesh.normals.assign(6, {0, 0, -1});
    mesh.triangles = {{0, 1, 2}, {3, 4, 5}};
    mesh.triangleMaterials = {0, 0};
    mesh.materials = {OneMaterial()};
    const auto triangles = LoadMesh(context, "triangles", mesh);
    BaseStates(device, false, 0);
    device.SetRenderState(platform::kRenderStateCullMode, cullMode);
    SetCamera(context, Scaling(1), {0, 0, -30}, {0, 0, 0}, {0, 1, 0});
    Frame(device, [&] { triangles->DrawSubset(0); });
    device.SetRenderState(platform::kRenderStateCullMode, platform::kCullCounterClockwise);
}

// A red quad leaning from near (left) to far (right) through a flat green one:
// the depth test shows red on the left, green on the right.
void OverlappingDepths(SceneContext& context)
{
    platform::Device& device = DeviceOf(context);
    const auto quads = LoadMesh(context, "depths",
        Quads({{{{-20, 12, 10}, {20, 12, 30}, {20, -12, 30}, {-20, -12, 10}}},
            {{{-18, 8, 20}, {18, 8, 20}, {18, -8, 20}, {-18, -8, 20}}}}));
    BaseStates(device, true, 0);
    device.LightEnable(0, 0);
    SetCamera(context, Scaling(1), {0, 0, -20}, {0, 0, 20}, {0, 1, 0});
    Frame(device, [&] {
        device.SetMaterial(Material({0, 0, 0, 1}, {0, 0, 0, 1}, {0.9f, 0.2f, 0.1f, 1}));
        quads->DrawSubset(0);
        device.SetMaterial(Material({0, 0, 0, 1}, {0, 0, 0, 1}, {0.1f, 0.8f, 0.3f, 1}));
        quads->DrawSubset(1);
    });
}

// Flat colours that stay apart in a 16-bit back buffer, one for each subset.
constexpr std::array<platform::ColorValue, 7> kSubsetColours {
    {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}}};

// The viewer's model at `milliseconds` (Hermite), each subset in a flat colour of
// its own (emissive only: no light, no texture), seen from the orbit's eye at
// `angle` degrees or, with `closeUp`, as gull-head sees it: each subset's outline,
// which the comparison judges subset by subset, so that a few triangles missing
// from one show, however small against the whole model.
void ModelSubsets(SceneContext& context, float angle, int32_t milliseconds, bool closeUp)
{
    shell::FrmMain& frm = context.frm;
    platform::Device& device = DeviceOf(context);
    frm.AnimMode = shell::ModeHermite;
    context.clock.Set(static_cast<uint32_t>(frm.Store.AnimStart + milliseconds));
    frm.RunDriver();
    BaseStates(device, true, 0);
    device.SetRenderState(platform::kRenderStateCullMode, platform::kCullCounterClockwise);
    if (closeUp) {
        SetCamera(context, shell::ModelWorldMatrix(), {-22, -9, 7}, {-12, 0, 3}, {0, 0, 1});
    } else {
        device.SetTransform(platform::kTransformWorld, shell::ModelWorldMatrix());
        platform::Matrix4 view;
        platform::MatrixLookAtLH(view, shell::OrbitEye(angle), {0, 0, 0}, {0, 0, 1});
        device.SetTransform(platform::kTransformView, view);
        SetProjection(context, frm.matProj);
    }
    const animation::KeyFrame& gull = frm.Store.RenderFrame;
    Frame(device, [&] {
        for (int32_t i = 0; i < gull.MaterialCount; ++i) {
            platform::Material flat {};
            flat.Emissive = kSubsetColours[static_cast<std::size_t>(i) % kSubsetColours.size()];
            device.SetMaterial(flat);
            gull.Mesh->DrawSubset(i);
        }
    });
}

// The four overlay lines as the viewer draws them, a line cut by its
// rectangle, and a line in another colour.
void OverlayText(SceneContext& context)
{
    platform::Device& device = DeviceOf(context);
    platform::D3DX& d3dx = D3dxOf(context);
    platform::Font& font = *context.frm.MainFont;
    const std::array<std::string, 4> lines {shell::FrameRateText(60), shell::VertexCountText(1656), shell::kHelpText,
        shell::ModeText(shell::ModeCatmullRom)};
    Frame(device, [&] {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            platform::TextRect rect {
                10, shell::kOverlayLines[i].Top, shell::kOverlayLines[i].Right, shell::kOverlayLines[i].Bottom};
            d3dx.DrawText(font, shell::kTextColor, lines[i], rect, platform::kTextFormatTopLeft);
        }
        platform::TextRect clipped {10, 120, 120, 140};
        d3dx.DrawText(font, shell::kTextColor, "Clipped to this rectangle", clipped, platform::kTextFormatTopLeft);
        platform::TextRect other {200, 200, 500, 220};
        d3dx.DrawText(font, 0xFF40C0FFu, "Another colour: 40C0FF", other, platform::kTextFormatTopLeft);
    });
}

}  // namespace

std::vector<Scene> AllScenes()
{
    using shell::ModeCatmullRom, shell::ModeHermite, shell::ModeLinear;
    return {
        {"viewer-hermite-0deg-0ms", "the viewer's frame: Hermite, orbit 0 degrees, 0 ms", true,
            [](SceneContext& c) { ViewerFrame(c, 0.1f, 0, ModeHermite); }},
        {"viewer-catmullrom-137deg-1250ms", "the viewer's frame: Catmull-Rom, 137.3 degrees, 1250 ms", true,
            [](SceneContext& c) { ViewerFrame(c, 137.3f, 1250, ModeCatmullRom); }},
        {"viewer-linear-290deg-3700ms", "the viewer's frame: linear, 290 degrees, 3700 ms", true,
            [](SceneContext& c) { ViewerFrame(c, 290.0f, 3700, ModeLinear); }},
        {"viewer-hermite-62deg-2150ms", "the viewer's frame: Hermite, 62 degrees, 2150 ms", true,
            [](SceneContext& c) { ViewerFrame(c, 62.0f, 2150, ModeHermite); }},
        {"viewer-catmullrom-214deg-4480ms", "the viewer's frame: Catmull-Rom, 214 degrees, 4480 ms", true,
            [](SceneContext& c) { ViewerFrame(c, 214.0f, 4480, ModeCatmullRom); }},
        {"textured-floor-default-mip", "checker floor into the distance, the device's default mip filter", false,
            [](SceneContext& c) { TexturedFloor(c, std::nullopt); }},
        {"gull-head", "the viewer's model and states seen close by the head, 800 ms", false,
            [](SceneContext& c) { GullHead(c, 800); }},
        {"sphere-scale0.3-unit", "lit sphere, world scale 0.3, unit normals", false,
            [](SceneContext& c) { LitSphere(c, 0.3f, 1.0f); }},
        {"sphere-scale0.3-short", "lit sphere, world scale 0.3, normals 0.25 long", false,
            [](SceneContext& c) { LitSphere(c, 0.3f, 0.25f); }},
        {"sphere-scale1-unit", "lit sphere, world scale 1, unit normals", false,
            [](SceneContext& c) { LitSphere(c, 1.0f, 1.0f); }},
        {"sphere-scale1-short", "lit sphere, world scale 1, normals 0.5 long", false,
            [](SceneContext& c) { LitSphere(c, 1.0f, 0.5f); }},
        {"sphere-scale2-unit", "lit sphere, world scale 2, unit normals", false,
            [](SceneContext& c) { LitSphere(c, 2.0f, 1.0f); }},
        {"sphere-scale2-long", "lit sphere, world scale 2, normals 1.5 long", false,
            [](SceneContext& c) { LitSphere(c, 2.0f, 1.5f); }},
        {"two-lights", "sphere under two coloured lights whose red sums pass 1", false,
            [](SceneContext& c) {
                TwoLightSphere(c,
                    {{{{0.6f, -0.4f, 1.0f}, {1.3f, 0.4f, 0.1f, 1}}, {{-0.7f, 0.2f, 1.0f}, {0.8f, 0.3f, 0.6f, 1}}}},
                    {0.6f, 0.7f, 0.7f, 1});
            }},
        {"bright-and-dark-lights", "sphere under a light brighter than white and a dark light", false,
            [](SceneContext& c) {
                TwoLightSphere(c,
                    {{{{0.5f, -0.3f, 1.0f}, {1.8f, 0.6f, 0.3f, 1}}, {{-0.6f, 0.1f, 1.0f}, {-0.7f, -0.3f, -0.1f, 1}}}},
                    {0.7f, 0.7f, 0.7f, 1});
            }},
        {"ambient-only", "sphere lit by the ambient light only", false, [](SceneContext& c) { AmbientOnly(c); }},
        {"textured-floor-mipmaps", "checker floor into the distance, linear mip filter", false,
            [](SceneContext& c) { TexturedFloor(c, platform::kTextureFilterLinear); }},
        {"cull-counterclockwise", "default culling: the counter-clockwise triangle goes", false,
            [](SceneContext& c) { Culling(c, platform::kCullCounterClockwise); }},
        {"cull-clockwise", "clockwise culling: the clockwise triangle goes", false,
            [](SceneContext& c) { Culling(c, platform::kCullClockwise); }},
        {"overlapping-depths", "a leaning quad through a flat one, depth test", false,
            [](SceneContext& c) { OverlappingDepths(c); }},
        {"overlay-text", "the overlay lines, a clipped line, another colour", true,
            [](SceneContext& c) { OverlayText(c); }},
        {"subsets-30deg-800ms", "the model's subsets in flat colours: orbit 30 degrees, 800 ms", false,
            [](SceneContext& c) { ModelSubsets(c, 30.0f, 800, false); }},
        {"subsets-120deg-800ms", "the model's subsets in flat colours: orbit 120 degrees, 800 ms", false,
            [](SceneContext& c) { ModelSubsets(c, 120.0f, 800, false); }},
        {"subsets-210deg-2150ms", "the model's subsets in flat colours: orbit 210 degrees, 2150 ms", false,
            [](SceneContext& c) { ModelSubsets(c, 210.0f, 2150, false); }},
        {"subsets-300deg-3700ms", "the model's subsets in flat colours: orbit 300 degrees, 3700 ms", false,
            [](SceneContext& c) { ModelSubsets(c, 300.0f, 3700, false); }},
        {"subsets-head-800ms", "the model's subsets in flat colours, seen close by the head, 800 ms", false,
            [](SceneContext& c) { ModelSubsets(c, 0, 800, true); }},
    };
}

}  // namespace capture

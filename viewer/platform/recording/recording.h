// The recording platform: graphics, window, clock, program-location and font
// objects for tests of the viewer's logic. Every call is appended, with its
// arguments, to one ordered log shared by all objects of one Platform; chosen
// calls can be made to fail; meshes and textures are served from memory by
// path; the tick counter, the program folder and the window's events are
// whatever the test sets.
//
//     platform::recording::Platform p;
//     p.SetProgramFolder("/app");
//     p.AddMesh("/app/a.x", platform::recording::MeshFromVertices({{0, 0, 0, 0, 0, 1}}));
//     p.FailCall("Present", 2);            // the second Present from now throws
//     p.SetTickCount(1000);
//     p.QueueEvent(platform::recording::Event::KeyUp(32));
//     ... run code on p.Graphics(), p.Window(), p.Clock(), p.ProgramLocation() and p.Fonts() ...
//     EXPECT_EQ(p.Texts("SetRenderState"), (std::vector<std::string>{"SetRenderState(137, 1)"}));
//
// Text form of a call: Name(arg, arg, ...). Objects appear by id ("Device#1",
// "Mesh#2", "Texture#1", null for an empty reference), texts in double quotes,
// floats with %.9g (exact: they read back to the same float), colours and
// colour keys in hex (0xffffcc00), records in braces, matrices as
// [m00 m01 m02 m03; m10 ...; ...]. Objects that take no part in a call's
// arguments (the device, the D3DX object, the window, the clock, the program
// location, the fonts) are not named in it;
// mesh, material-buffer and font-description calls name their object first.
// Dropping the last reference to an object logs Release(<id>).
#pragma once

#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/program_location.h"
#include "platform/window.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xfile {
struct Mesh;
}

namespace platform::recording {

struct Call {
    std::string name;     // "SetRenderState"
    std::string text;     // "SetRenderState(137, 1)"
    std::string result;   // "Mesh#2", "0" for result codes, "fails" when it threw; often empty
    bool failed = false;  // made to fail (it threw, or answered with a non-zero code)
};

// A mesh as LoadMeshFromX serves it.
struct MeshData {
    int32_t bytesPerVertex = 24;
    std::vector<std::byte> vertexBytes;     // vertex count = size / bytesPerVertex
    std::vector<Material> materials;        // the material count is their number
    std::vector<std::string> textureNames;  // parallel to materials; missing or empty: none
};

// 6 floats per vertex: x, y, z, nx, ny, nz (24 bytes each).
MeshData MeshFromVertices(const std::vector<std::array<float, 6>>& vertices, std::vector<Material> materials = {},
    std::vector<std::string> textureNames = {});
// The reader's mesh: its vertex bytes and stride, its materials (ambient 0,
// as a loader hands them back) and texture file names.
MeshData MeshFromX(const xfile::Mesh& mesh);

// The handle that Window().Handle() answers.
inline constexpr WindowHandle kWindowHandle = 0x5000;

// What every object of this platform is besides its interface.
class Recorded {
public:
    virtual ~Recorded() = default;
    virtual const std::string& Id() const = 0;
};

// The id of an object made by this platform ("Mesh#3"); "null" for none, "?" for a foreign one.
template <class T>
std::string IdOf(const std::shared_ptr<T>& object)
{
    if (!object)
        return "null";
    const auto* recorded = dynamic_cast<const Recorded*>(object.get());
    return recorded ? recorded->Id() : "?";
}

// The vertex buffer of a mesh made by this platform, as it is now (throws
// platform::Failure for any other mesh).
const std::vector<std::byte>& VertexBytes(const platform::Mesh& mesh);
// The path a texture of this platform was created from (throws for any other).
const std::string& TexturePath(const platform::Texture& texture);

struct Event {
    enum class Kind { Click, KeyUp, CloseRequest };
    Kind kind = Kind::Click;
    int16_t keyCode = 0;
    int16_t shift = 0;

    static Event Click() { return {Kind::Click, 0, 0}; }
    static Event KeyUp(int16_t keyCode, int16_t shift = 0) { return {Kind::KeyUp, keyCode, shift}; }
    static Event CloseRequest() { return {Kind::CloseRequest, 0, 0}; }
};

struct State;

class Platform {
public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    platform::GraphicsSystem& Graphics();
    platform::Window& Window();
    // Read and stepped as SetTickCount and SetTickStep say.
    platform::Clock& Clock();
    // Answers SetProgramFolder's folder.
    platform::ProgramLocation& ProgramLocation();
    platform::Fonts& Fonts();

    // ---- The log ----
    const std::vector<Call>& Calls() const;
    // The text of every call, in order; or only those of one name.
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(std::string_view name) const;
    int Count(std::string_view name) const;
    void ClearLog();

    // ---- Failures ----
    // The n-th call of that name from now on (1 = the next) fails: it throws
    // platform::Failure, or for the operations that never throw
    // (CheckDeviceFormat, ReadVertexData, WriteVertexData) answers non-zero and
    // does nothing. GetNumVertices, GetNumBytesPerVertex and GetTickCount
    // never fail.
    void FailCall(std::string_view name, int n = 1);
    // Every call of that name fails, until StopFailing.
    void FailEvery(std::string_view name);
    void StopFailing(std::string_view name);

    // ---- Files in memory ----
    // Each LoadMeshFromX of the path makes a new, independent mesh from it. The
    // memory variants (LoadMeshFromXInMemory, CreateTextureFromFileInMemoryEx) log
    // the byte count and serve what was added under their name.
    void AddMesh(const std::string& path, MeshData mesh);
    void AddMesh(const std::string& path, const xfile::Mesh& mesh);
    // LoadMeshFromX of the path succeeds but hands back no mesh.
    void AddMeshlessFile(const std::string& path);
    void AddTexture(const std::string& path);
    // A mesh outside any load (for tests that need one ready-made); logged
    // only by its own calls.
    std::shared_ptr<platform::Mesh> NewMesh(MeshData mesh);

    // ---- Window, clock and program folder ----
    void SetProgramFolder(std::string folder);  // default "/velorin"
    // TextWidth's answer for each character of a text (default 8).
    void SetTextPixelsPerCharacter(int32_t pixels);
    // The next reading; every reading then adds the step (default 0), wrapping.
    void SetTickCount(uint32_t ticks);
    void SetTickStep(uint32_t step);
    uint32_t TickCount() const;  // the next reading, without logging one
    // Delivered by the next DoEvents that finds a sink.
    void QueueEvent(Event event);
    // Delivered by the call-th DoEvents counted from the first (1 = first).
    void QueueEventAt(int call, Event event);
    int DoEventsCalls() const;
    bool Shown() const;
    bool Unloaded() const;

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<platform::GraphicsSystem> graphics_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::Clock> clock_;
    std::unique_ptr<platform::ProgramLocation> programLocation_;
    std::unique_ptr<platform::Fonts> fonts_;
};

}  // namespace platform::recording

// Helpers shared by the animation tests: a key-frame store built in memory on
// the recording platform, and a handle on a shared library.
#pragma once

#include "animation/keyframe.h"
#include "animation/schedule.h"
#include "platform/path_separator.h"
#include "platform/recording/format.h"
#include "platform/recording/recording.h"

#include "platform/library.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace animation::testing {

// A file of a folder as the viewer names it, with the platform's separator.
inline std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder + platform::kPathSeparator + name;
}

// Vertex v of key frame k, distinct for every (k, v).
inline std::array<float, 6> SampleVertex(int k, int v)
{
    const float base = static_cast<float>(k * 10 + v);
    return {base, base + 0.25f, base - 0.5f, 0.0f, 0.0f, 1.0f};
}

inline std::vector<KeyFrameVertexEx> SampleVertices(int k, int count)
{
    std::vector<KeyFrameVertexEx> vertices;
    for (int v = 0; v < count; ++v) {
        const auto c = SampleVertex(k, v);
        vertices.push_back({c[0], c[1], c[2], c[3], c[4], c[5]});
    }
    return vertices;
}

inline platform::recording::MeshData SampleMesh(int k, int count)
{
    std::vector<std::array<float, 6>> vertices;
    for (int v = 0; v < count; ++v)
        vertices.push_back(SampleVertex(k, v));
    return platform::recording::MeshFromVertices(vertices);
}

// The store as the schedule leaves it: 14 key frames at their times, each
// with `count` vertices of its own, and RenderFrame on a mesh of key frame 0.
inline KeyFrameStore SampleStore(platform::recording::Platform& p, int count)
{
    KeyFrameStore store;
    store.KeyFrameCount = kKeyFrameCount;
    store.AnimLength = kAnimLength;
    for (int k = 0; k < kKeyFrameCount; ++k) {
        KeyFrame frame;
        frame.Vertices = SampleVertices(k, count);
        frame.Time = ScheduleTime(k, kAnimLength);
        store.KeyFrames.push_back(std::move(frame));
    }
    store.RenderFrame.Mesh = p.NewMesh(SampleMesh(0, count));
    store.RenderFrame.Vertices = SampleVertices(0, count);
    return store;
}

template <class T>
std::vector<std::byte> BytesOf(const std::vector<T>& values)
{
    std::vector<std::byte> bytes(values.size() * sizeof(T));
    if (!bytes.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

class SharedLibrary {
public:
    explicit SharedLibrary(const std::string& path)
    {
        std::string error;
        handle_ = platform::OpenLibrary(path, error);
        if (handle_ == nullptr)
            throw std::runtime_error("cannot load " + path + ": " + error);
    }
    ~SharedLibrary() { platform::CloseLibrary(handle_); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    template <class Function>
    Function Get(const char* name) const
    {
        std::string error;
        void* symbol = platform::FindSymbol(handle_, name, error);
        if (symbol == nullptr)
            throw std::runtime_error(std::string("no ") + name + ": " + error);
        Function function;
        std::memcpy(&function, &symbol, sizeof function);
        return function;
    }

private:
    void* handle_;
};

}  // namespace animation::testing

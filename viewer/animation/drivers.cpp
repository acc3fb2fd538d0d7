#include "animation/drivers.h"

#include "platform/types.h"
#include <keyset/segment.h>

#include <cstddef>
#include <limits>
#include <string>

namespace animation {

namespace {

constexpr int32_t kVertexBytes = static_cast<int32_t>(sizeof(KeyFrameVertexEx));

// 32-bit arithmetic that wraps, as the viewer's integer arithmetic does.
int32_t WrappingSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The key frames around the present moment: p1 (previous) and p2 (next), the
// outer neighbours p0 and p3 for the splines, and the blend factor.
struct Segment {
    int16_t p0 = 0, p1 = 0, p2 = 0, p3 = 0;
    float t = 0;
};

const KeyFrame& Entry(const KeyFrameStore& store, int16_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= store.KeyFrames.size())
        throw platform::Failure("key frame " + std::to_string(index) + " does not exist");
    return store.KeyFrames[static_cast<std::size_t>(index)];
}

// The entry that holds the pose of entry `index` (its vertices).
const KeyFrame& Pose(const KeyFrameStore& store, int16_t index)
{
    if (store.PoseOf.empty())
        return Entry(store, index);
    if (index < 0 || static_cast<std::size_t>(index) >= store.PoseOf.size())
        throw platform::Failure("key frame " + std::to_string(index) + " does not exist");
    return Entry(store, store.PoseOf[static_cast<std::size_t>(index)]);
}

// Reads the clock, restarts the cycle once more than AnimLength has passed,
// finds the segment (the last one whose start is not after the moment: by a
// binary search where the times increase, else by a scan of every entry) and t.
Segment PlaceInCycle(KeyFrameStore& store, platform::Clock& clock)
{
    Segment s;
    int32_t elapsed = WrappingSub(static_cast<int32_t>(clock.GetTickCount()), store.AnimStart);
    if (elapsed > store.AnimLength) {
        // The overshoot is dropped: the new cycle is timed from this reading.
        store.AnimStart = static_cast<int32_t>(clock.GetTickCount());
        elapsed = 0;
        s.p1 = 0;
        s.p2 = 1;
    } else if (store.bTimesIncrease) {
        // As the scan finds it: before entry 0, or with fewer than two entries, no segment (p1 = p2 = 0).
        if (store.KeyFrameCount >= 2 && elapsed >= Entry(store, 0).Time) {
            const std::size_t start = keyset::segmentStart(static_cast<std::size_t>(store.KeyFrameCount), elapsed,
                [&store](std::size_t i) { return Entry(store, static_cast<int16_t>(i)).Time; });
            s.p1 = static_cast<int16_t>(start);
            s.p2 = static_cast<int16_t>(start + 1);
        }
    } else {
        const auto bound = static_cast<int16_t>(store.KeyFrameCount - 1);
        for (int16_t i = 0; i < bound; ++i) {
            if (elapsed >= Entry(store, i).Time) {
                s.p1 = i;
                s.p2 = static_cast<int16_t>(i + 1);
            }
        }
    }

    const int32_t start = Entry(store, s.p1).Time;
    const int32_t span = WrappingSub(Entry(store, s.p2).Time, start);
    // Equal times cannot come from the schedule; such a segment is held at its start.
    s.t = span == 0 ? 0.0f
                    : static_cast<float>(static_cast<double>(WrappingSub(elapsed, start)) / static_cast<double>(span));

    s.p0 = static_cast<int16_t>(s.p1 - 1);
    s.p3 = static_cast<int16_t>(s.p2 + 1);
    if (s.p0 < 0)
        s.p0 = static_cast<int16_t>(store.KeyFrameCount - 1);
    if (s.p3 > store.KeyFrameCount - 1)
        s.p3 = 0;
    return s;
}

// RenderFrame's mesh, which must hold position + normal vertices.
platform::Mesh& RenderMesh(KeyFrameStore& store)
{
    if (!store.RenderFrame.Mesh)
        throw platform::Failure("RenderFrame has no mesh");
    return *store.RenderFrame.Mesh;
}

int32_t RenderVertexCount(KeyFrameStore& store)
{
    platform::Mesh& mesh = RenderMesh(store);
    const int32_t count = mesh.GetNumVertices();
    if (count < 0)
        throw platform::Failure("RenderFrame's mesh reports a negative vertex count");
    return count;
}

// Every array that the blend reads or writes must hold count records.
void RequireVertices(const std::vector<KeyFrameVertexEx>& vertices, int32_t count, const char* what)
{
    if (vertices.size() < static_cast<std::size_t>(count))
        throw platform::Failure(std::string(what) + " holds " + std::to_string(vertices.size()) +
            " vertices, fewer than the " + std::to_string(count) + " of RenderFrame's mesh");
}

int32_t CheckedBlendCount(KeyFrameStore& store, std::initializer_list<int16_t> used)
{
    const int32_t count = RenderVertexCount(store);
    if (RenderMesh(store).GetNumBytesPerVertex() != kVertexBytes)
        throw platform::Failure("RenderFrame's mesh does not hold position + normal vertices");
    RequireVertices(store.RenderFrame.Vertices, count, "RenderFrame");
    for (int16_t index : used)
        RequireVertices(Pose(store, index).Vertices, count, ("key frame " + std::to_string(index)).c_str());
    return count;
}

// Copies RenderFrame.Vertices into its mesh's vertex buffer; the result of the
// write is not looked at (a failed write leaves the last pose).
void WriteRenderFrame(KeyFrameStore& store)
{
    const int32_t count = RenderVertexCount(store);
    RequireVertices(store.RenderFrame.Vertices, count, "RenderFrame");
    if (int64_t {count} * kVertexBytes > std::numeric_limits<int32_t>::max())
        throw platform::Failure("RenderFrame's vertex buffer is too large to write at once");
    RenderMesh(store).WriteVertexData(0, count * kVertexBytes, 0, store.RenderFrame.Vertices.data());
}

const KeyFrameVertexEx* VerticesOf(const KeyFrameStore& store, int16_t index)
{
    return Pose(store, index).Vertices.data();
}

// The blend of the segment on the GPU, into RenderFrame's mesh: the same
// floats as the library's record blend, 6 to a vertex.
void BlendOnGpu(
    KeyFrameStore& store, platform::HeldKeyFrames& gpu, platform::BlendScheme scheme, const Segment& s, int32_t count)
{
    constexpr std::size_t kFloatsPerVertex = sizeof(KeyFrameVertexEx) / sizeof(float);
    gpu.BlendInto(
        RenderMesh(store), scheme, {s.p0, s.p1, s.p2, s.p3}, static_cast<std::size_t>(count) * kFloatsPerVertex, s.t);
}

template <class Spline>
void AnimateSpline(KeyFrameStore& store, platform::Clock& clock, Spline spline, platform::HeldKeyFrames* gpu,
    platform::BlendScheme scheme)
{
    const Segment s = PlaceInCycle(store, clock);
    const int32_t count = CheckedBlendCount(store, {s.p0, s.p1, s.p2, s.p3});
    if (gpu != nullptr) {
        BlendOnGpu(store, *gpu, scheme, s, count);
        return;
    }
    spline()(store.RenderFrame.Vertices.data(), VerticesOf(store, s.p0), VerticesOf(store, s.p1),
        VerticesOf(store, s.p2), VerticesOf(store, s.p3), count, s.t);
    WriteRenderFrame(store);
}

}  // namespace

void AnimateLinear(KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane, platform::HeldKeyFrames* gpu)
{
    const Segment s = PlaceInCycle(store, clock);
    const int32_t count = CheckedBlendCount(store, {s.p1, s.p2});
    if (gpu != nullptr) {
        BlendOnGpu(store, *gpu, platform::BlendScheme::Linear, s, count);
        return;
    }
    morvane.LinearEx()(store.RenderFrame.Vertices.data(), VerticesOf(store, s.p1), VerticesOf(store, s.p2), count, s.t);
    WriteRenderFrame(store);
}

void AnimateHermite(KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane, platform::HeldKeyFrames* gpu)
{
    AnimateSpline(
        store, clock, [&] { return morvane.HermiteEx(); }, gpu, platform::BlendScheme::Hermite);
}

void AnimateCatmullRom(
    KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane, platform::HeldKeyFrames* gpu)
{
    AnimateSpline(
        store, clock, [&] { return morvane.CatmullRomEx(); }, gpu, platform::BlendScheme::CatmullRom);
}

}  // namespace animation

// The playback drivers against a stand-in Morvane that records its arguments.
#include "animation/drivers.h"
#include "fake_morvane.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>

namespace animation {
namespace {

using platform::recording::Platform;
using testing::SampleStore;

enum class Driver { Linear, Hermite, CatmullRom };

// With `gpu`, the driver hands the blend to those held key frames.
void RunDriver(Driver driver, KeyFrameStore& store, platform::Clock& clock, MorvaneBinding& morvane,
    platform::HeldKeyFrames* gpu = nullptr)
{
    switch (driver) {
    case Driver::Linear:
        AnimateLinear(store, clock, morvane, gpu);
        break;
    case Driver::Hermite:
        AnimateHermite(store, clock, morvane, gpu);
        break;
    case Driver::CatmullRom:
        AnimateCatmullRom(store, clock, morvane, gpu);
        break;
    }
}

int FunctionOf(Driver driver)
{
    return driver == Driver::Linear ? 1 : driver == Driver::Hermite ? 2 : 3;
}

std::string NameOf(Driver driver)
{
    return driver == Driver::Linear ? "Linear" : driver == Driver::Hermite ? "Hermite" : "CatmullRom";
}

constexpr int kVertices = 3;
constexpr int32_t kStart = 100000;
constexpr uint32_t kStep = 7;  // between the two readings of a restart pass

// A moment of the cycle and the segment, its neighbours and t that the driver blends there.
struct Row {
    int32_t elapsed;
    int p0, p1, p2, p3;
    float t;
};

class DriverTest : public ::testing::Test {
protected:
    Platform p;
    KeyFrameStore store = SampleStore(p, kVertices);
    MorvaneBinding morvane {FAKE_MORVANE_PATH};
    testing::SharedLibrary fake {FAKE_MORVANE_PATH};
    FakeMorvaneLastCallFn lastCall = fake.Get<FakeMorvaneLastCallFn>("FakeMorvaneLastCall");
    FakeMorvaneCallsFn calls = fake.Get<FakeMorvaneCallsFn>("FakeMorvaneCalls");

    void SetUp() override
    {
        store.AnimStart = kStart;
        p.SetTickStep(kStep);
    }
    void At(int32_t elapsed) { p.SetTickCount(static_cast<uint32_t>(kStart + elapsed)); }
    // The vertices that entry k plays: its own, or those of the entry that holds its pose.
    const KeyFrameVertexEx* Frame(int k) const
    {
        const auto entry = static_cast<std::size_t>(k);
        const std::size_t holder = store.PoseOf.empty() ? entry : static_cast<std::size_t>(store.PoseOf[entry]);
        return store.KeyFrames[holder].Vertices.data();
    }

    // The blend was called once more, as driver with these key frames and t.
    void ExpectBlend(Driver driver, int p0, int p1, int p2, int p3, float t, int callsBefore)
    {
        ASSERT_EQ(calls(), callsBefore + 1);
        const FakeMorvaneCall& call = *lastCall();
        EXPECT_EQ(call.function, FunctionOf(driver));
        EXPECT_EQ(call.dest, store.RenderFrame.Vertices.data());
        if (driver == Driver::Linear) {
            EXPECT_EQ(call.p[0], Frame(p1)) << "previous";
            EXPECT_EQ(call.p[1], Frame(p2)) << "next";
        } else {
            EXPECT_EQ(call.p[0], Frame(p0)) << "p0";
            EXPECT_EQ(call.p[1], Frame(p1)) << "p1";
            EXPECT_EQ(call.p[2], Frame(p2)) << "p2";
            EXPECT_EQ(call.p[3], Frame(p3)) << "p3";
        }
        EXPECT_EQ(call.count, kVertices);
        EXPECT_EQ(std::bit_cast<uint32_t>(call.t), std::bit_cast<uint32_t>(t)) << call.t << " vs " << t;
    }

    // One pass at the row's moment of a cycle started at kStart blends as the row says.
    void ExpectBlendAt(Driver driver, const Row& row)
    {
        store.AnimStart = kStart;
        At(row.elapsed);
        const int before = calls();
        RunDriver(driver, store, p.Clock(), morvane);
        ExpectBlend(driver, row.p0, row.p1, row.p2, row.p3, row.t, before);
    }

    void ExpectMeshUnchanged(const std::vector<std::byte>& before)
    {
        EXPECT_EQ(platform::recording::VertexBytes(*store.RenderFrame.Mesh), before);
        EXPECT_EQ(p.Count("WriteVertexData"), 0);
    }
};

float Quotient(double a, double b)
{
    return static_cast<float>(a / b);
}

const Row kRows[] = {
    {0, 13, 0, 1, 2, 0.0f}, {1000, 1, 2, 3, 4, Quotient(231, 385)}, {3462, 8, 9, 10, 11, 0.0f},
    {4800, 11, 12, 13, 0, Quotient(185, 385)}, {5000, 11, 12, 13, 0, 1.0f}, {5001, 13, 0, 1, 2, 0.0f},  // restart
};

class DriverValues : public DriverTest, public ::testing::WithParamInterface<Driver> { };

TEST_P(DriverValues, SegmentNeighboursAndBlendFactorForTheScheduleTable)
{
    const Driver driver = GetParam();
    for (const Row& row : kRows) {
        SCOPED_TRACE("elapsed " + std::to_string(row.elapsed));
        ExpectBlendAt(driver, row);
        const bool restart = row.elapsed > kAnimLength;
        EXPECT_EQ(store.AnimStart, restart ? kStart + row.elapsed + static_cast<int32_t>(kStep) : kStart);
    }
    EXPECT_FLOAT_EQ(kRows[1].t, 0.6f);
}

TEST_P(DriverValues, AMomentOnAKeyFrameStartsItsSegment)
{
    const Driver driver = GetParam();
    for (int i = 1; i < kKeyFrameCount - 1; ++i) {
        SCOPED_TRACE("key frame " + std::to_string(i));
        At(ScheduleTime(i, kAnimLength));
        const int before = calls();
        RunDriver(driver, store, p.Clock(), morvane);
        ExpectBlend(driver, i - 1, i, i + 1, i + 2 > 13 ? 0 : i + 2, 0.0f, before);
    }
}

TEST_P(DriverValues, OnePassReadsTheClockBlendsAndWritesTheBlendIntoTheMesh)
{
    const Driver driver = GetParam();
    At(1000);
    p.ClearLog();
    RunDriver(driver, store, p.Clock(), morvane);
    EXPECT_EQ(p.Texts(),
        (std::vector<std::string> {"GetTickCount()", "GetNumVertices(Mesh#1)", "GetNumBytesPerVertex(Mesh#1)",
            "GetNumVertices(Mesh#1)", "WriteVertexData(Mesh#1, 0, 72, 0)"}));
    // The stand-in's output went into RenderFrame.Vertices and from there into the mesh.
    const auto expected = testing::BytesOf(store.RenderFrame.Vertices);
    EXPECT_EQ(platform::recording::VertexBytes(*store.RenderFrame.Mesh), expected);
    EXPECT_EQ(store.RenderFrame.Vertices[2].y, 2.0f);
    EXPECT_EQ(store.RenderFrame.Vertices[2].z, static_cast<float>(FunctionOf(driver)));
}

// Key frames held by the graphics system: each BlendInto call, as asked.
class HeldFramesStandIn final : public platform::HeldKeyFrames {
public:
    struct Call {
        platform::Mesh* mesh;
        platform::BlendScheme scheme;
        std::array<int32_t, 4> frames;
        std::size_t floats;
        float t;
    };
    std::vector<Call> calls;
    bool fail = false;

    void Hold(const std::vector<std::span<const float>>&) override { }
    void BlendInto(platform::Mesh& mesh, platform::BlendScheme scheme, const std::array<int32_t, 4>& frames,
        std::size_t floats, float t) override
    {
        if (fail)
            throw platform::Failure("the GPU blend failed");
        calls.push_back({&mesh, scheme, frames, floats, t});
    }
};

TEST_P(DriverValues, HeldKeyFramesAreBlendedIntoTheMeshByTheGraphicsSystemAlone)
{
    // The segment and t of the schedule table, handed to the held key frames:
    // neither the library nor the mesh's vertex write is called.
    const Driver driver = GetParam();
    const platform::BlendScheme scheme = driver == Driver::Linear ? platform::BlendScheme::Linear
        : driver == Driver::Hermite                               ? platform::BlendScheme::Hermite
                                                                  : platform::BlendScheme::CatmullRom;
    HeldFramesStandIn gpu;
    const auto before = platform::recording::VertexBytes(*store.RenderFrame.Mesh);
    const int cpuCalls = calls();
    for (const Row& row : kRows) {
        SCOPED_TRACE("elapsed " + std::to_string(row.elapsed));
        store.AnimStart = kStart;
        At(row.elapsed);
        RunDriver(driver, store, p.Clock(), morvane, &gpu);
        ASSERT_FALSE(gpu.calls.empty());
        const HeldFramesStandIn::Call& call = gpu.calls.back();
        EXPECT_EQ(call.mesh, store.RenderFrame.Mesh.get());
        EXPECT_EQ(call.scheme, scheme);
        EXPECT_EQ(call.frames, (std::array<int32_t, 4> {row.p0, row.p1, row.p2, row.p3}));
        EXPECT_EQ(call.floats, std::size_t {kVertices} * 6);
        EXPECT_EQ(std::bit_cast<uint32_t>(call.t), std::bit_cast<uint32_t>(row.t)) << call.t << " vs " << row.t;
    }
    EXPECT_EQ(gpu.calls.size(), std::size(kRows));
    EXPECT_EQ(calls(), cpuCalls);
    ExpectMeshUnchanged(before);
}

TEST_P(DriverValues, AFailedGpuBlendFailsThePassAndKeepsThePose)
{
    HeldFramesStandIn gpu;
    gpu.fail = true;
    const auto before = platform::recording::VertexBytes(*store.RenderFrame.Mesh);
    At(1000);
    EXPECT_THROW(RunDriver(GetParam(), store, p.Clock(), morvane, &gpu), platform::Failure);
    ExpectMeshUnchanged(before);
}

TEST_P(DriverValues, TheTickCounterWrappingMidCycleKeepsElapsedRight)
{
    store.AnimStart = static_cast<int32_t>(0xFFFFFF00u);  // 256 ms before the wrap
    p.SetTickCount(1000 - 256);
    const int before = calls();
    RunDriver(GetParam(), store, p.Clock(), morvane);
    ExpectBlend(GetParam(), 1, 2, 3, 4, Quotient(231, 385), before);
    EXPECT_EQ(store.AnimStart, static_cast<int32_t>(0xFFFFFF00u));
}

TEST_P(DriverValues, ARenderFrameOrKeyFrameThatCannotBeBlendedFailsThePassAndKeepsThePose)
{
    const Driver driver = GetParam();
    struct Case {
        std::string name;
        std::function<void(KeyFrameStore&, Platform&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no mesh", [](KeyFrameStore& s, Platform&) { s.RenderFrame.Mesh.reset(); }},
        {"vertices of 32 bytes",
            [](KeyFrameStore& s, Platform& pl) {
                auto data = testing::SampleMesh(0, kVertices);
                data.bytesPerVertex = 32;
                data.vertexBytes.resize(32 * kVertices);
                s.RenderFrame.Mesh = pl.NewMesh(data);
            }},
        {"short RenderFrame.Vertices", [](KeyFrameStore& s, Platform&) { s.RenderFrame.Vertices.pop_back(); }},
        {"short key frame 3 (next)", [](KeyFrameStore& s, Platform&) { s.KeyFrames[3].Vertices.resize(2); }},
        {"empty key frame 2 (previous)", [](KeyFrameStore& s, Platform&) { s.KeyFrames[2].Vertices.clear(); }},
        {"fewer entries than KeyFrameCount", [](KeyFrameStore& s, Platform&) { s.KeyFrames.resize(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform fresh;
        store = SampleStore(fresh, kVertices);
        store.AnimStart = kStart;
        c.spoil(store, fresh);
        fresh.SetTickCount(kStart + 1000);
        std::vector<std::byte> before;
        if (store.RenderFrame.Mesh)
            before = platform::recording::VertexBytes(*store.RenderFrame.Mesh);
        const int callsBefore = calls();
        EXPECT_THROW(RunDriver(driver, store, fresh.Clock(), morvane), platform::Failure);
        EXPECT_EQ(calls(), callsBefore) << "blend must not run";
        EXPECT_EQ(fresh.Count("WriteVertexData"), 0);
        if (store.RenderFrame.Mesh) {
            EXPECT_EQ(platform::recording::VertexBytes(*store.RenderFrame.Mesh), before);
        }
    }
}

// A write that fails goes unnoticed: the pass ends as usual, the blend stays in
// RenderFrame.Vertices and the mesh keeps its last pose until a write succeeds.
TEST_P(DriverValues, AFailedVertexWriteGoesUnnoticedAndKeepsTheLastPose)
{
    const Driver driver = GetParam();
    At(1000);
    const auto pose = platform::recording::VertexBytes(*store.RenderFrame.Mesh);
    p.FailCall("WriteVertexData");
    const int before = calls();
    EXPECT_NO_THROW(RunDriver(driver, store, p.Clock(), morvane));
    EXPECT_EQ(calls(), before + 1);
    EXPECT_EQ(p.Count("WriteVertexData"), 1);
    EXPECT_EQ(platform::recording::VertexBytes(*store.RenderFrame.Mesh), pose);
    EXPECT_EQ(store.RenderFrame.Vertices[2].z, static_cast<float>(FunctionOf(driver)));

    RunDriver(driver, store, p.Clock(), morvane);
    EXPECT_EQ(platform::recording::VertexBytes(*store.RenderFrame.Mesh), testing::BytesOf(store.RenderFrame.Vertices));
}

// n is the vertex count of RenderFrame's mesh, not the length of an array: longer
// arrays are blended and written only as far as the mesh goes.
TEST_P(DriverValues, TheMeshsVertexCountIsTheBlendsWhateverTheArraysHold)
{
    const Driver driver = GetParam();
    Platform fresh;
    store = SampleStore(fresh, 5);
    store.AnimStart = kStart;
    store.RenderFrame.Mesh = fresh.NewMesh(testing::SampleMesh(0, 3));
    fresh.SetTickCount(kStart + 1000);
    const int before = calls();
    RunDriver(driver, store, fresh.Clock(), morvane);
    ASSERT_EQ(calls(), before + 1);
    EXPECT_EQ(lastCall()->count, 3);
    EXPECT_EQ(fresh.Texts("WriteVertexData"), std::vector<std::string> {"WriteVertexData(Mesh#2, 0, 72, 0)"});
    EXPECT_EQ(store.RenderFrame.Vertices.size(), 5u);
    EXPECT_EQ(store.RenderFrame.Vertices[3].x, testing::SampleVertices(0, 5)[3].x) << "record 3 was blended";
}

INSTANTIATE_TEST_SUITE_P(AllDrivers, DriverValues,
    ::testing::Values(Driver::Linear, Driver::Hermite, Driver::CatmullRom),
    [](const auto& info) { return NameOf(info.param); });

// A set with times as its manifest fills the store: each entry at its own
// time, the later entries of a file playing the pose of its first.
KeyFrameStore TimedStore(Platform& p, const std::vector<int32_t>& times, const std::vector<int16_t>& poseOf)
{
    KeyFrameStore store;
    store.KeyFrameCount = static_cast<int16_t>(times.size());
    store.AnimLength = times.back();
    for (std::size_t k = 0; k < times.size(); ++k) {
        KeyFrame frame;
        frame.Time = times[k];
        if (poseOf[k] == static_cast<int16_t>(k))
            frame.Vertices = testing::SampleVertices(static_cast<int>(k % 50), kVertices);
        store.KeyFrames.push_back(std::move(frame));
    }
    store.PoseOf = poseOf;
    store.bTimesIncrease = true;
    store.RenderFrame.Mesh = p.NewMesh(testing::SampleMesh(0, kVertices));
    store.RenderFrame.Vertices = testing::SampleVertices(0, kVertices);
    return store;
}

class TimedDriverValues : public DriverTest, public ::testing::WithParamInterface<Driver> { };

// Five entries, the fourth playing the second's pose and the last the first's
// (a looping set): the segment and its neighbours follow the entries' times,
// the blend takes the poses the entries name.
TEST_P(TimedDriverValues, SegmentNeighboursAndBlendFactorFollowTheEntriesTimes)
{
    const Driver driver = GetParam();
    store = TimedStore(p, {0, 40, 85, 500, 2000}, {0, 1, 2, 1, 0});
    const Row rows[] = {
        {0, 4, 0, 1, 2, 0.0f}, {60, 0, 1, 2, 3, Quotient(20, 45)}, {85, 1, 2, 3, 4, 0.0f},
        {1999, 2, 3, 4, 0, Quotient(1499, 1500)}, {2000, 2, 3, 4, 0, 1.0f},
        {2001, 4, 0, 1, 2, 0.0f},  // past the cycle's end: it starts over
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("elapsed " + std::to_string(row.elapsed));
        ExpectBlendAt(driver, row);
    }
}

// The binary search finds what the scan of every entry finds, on a thousand
// entries at random times and at random moments, before the first entry too.
TEST_P(TimedDriverValues, TheSearchFindsWhatTheScanFinds)
{
    const Driver driver = GetParam();
    std::mt19937 random(11);
    std::vector<int32_t> times {0};
    while (times.size() < 1000)
        times.push_back(times.back() + std::uniform_int_distribution<int32_t>(1, 90)(random));
    std::vector<int16_t> poseOf;
    for (int16_t k = 0; k < 1000; ++k)
        poseOf.push_back(k < 7 ? k : static_cast<int16_t>(k % 7));
    store = TimedStore(p, times, poseOf);
    std::uniform_int_distribution<int32_t> moment(-20, times.back() + 20);
    for (int round = 0; round < 400; ++round) {
        const int32_t elapsed = round < 3 ? times[static_cast<std::size_t>(round) * 400] : moment(random);
        SCOPED_TRACE("elapsed " + std::to_string(elapsed));
        FakeMorvaneCall found[2];
        for (const bool search : {true, false}) {
            store.bTimesIncrease = search;
            store.AnimStart = kStart;
            At(elapsed);
            RunDriver(driver, store, p.Clock(), morvane);
            found[search ? 0 : 1] = *lastCall();
        }
        for (int k = 0; k < (driver == Driver::Linear ? 2 : 4); ++k)
            EXPECT_EQ(found[0].p[k], found[1].p[k]) << k;
        EXPECT_EQ(std::bit_cast<uint32_t>(found[0].t), std::bit_cast<uint32_t>(found[1].t));
    }
}

INSTANTIATE_TEST_SUITE_P(AllDrivers, TimedDriverValues,
    ::testing::Values(Driver::Linear, Driver::Hermite, Driver::CatmullRom),
    [](const auto& info) { return NameOf(info.param); });

TEST_F(DriverTest, AKeyFrameThatNoPassUsesMayBeShort)
{
    store.KeyFrames[7].Vertices.clear();
    At(1000);
    EXPECT_NO_THROW(AnimateHermite(store, p.Clock(), morvane));
    EXPECT_EQ(p.Count("WriteVertexData"), 1);
}

TEST_F(DriverTest, AModeChangeMidCycleKeepsTheCycleStart)
{
    At(1000);
    AnimateHermite(store, p.Clock(), morvane);
    At(1500);
    int before = calls();
    AnimateLinear(store, p.Clock(), morvane);
    ExpectBlend(Driver::Linear, 0, 3, 4, 0, Quotient(1500 - 1154, 1538 - 1154), before);
    At(2000);
    before = calls();
    AnimateCatmullRom(store, p.Clock(), morvane);
    ExpectBlend(Driver::CatmullRom, 4, 5, 6, 7, Quotient(2000 - 1923, 2308 - 1923), before);
    EXPECT_EQ(store.AnimStart, kStart);
    EXPECT_EQ(p.Count("GetTickCount"), 3);  // no restart reading
}

TEST_F(DriverTest, EqualSegmentTimesGiveTZeroInsteadOfADivisionByZero)
{
    store.KeyFrames[1].Time = 0;  // segment (0, 1) of length 0, taken on a restart pass
    At(6000);
    const int before = calls();
    AnimateCatmullRom(store, p.Clock(), morvane);
    ExpectBlend(Driver::CatmullRom, 13, 0, 1, 2, 0.0f, before);
}

TEST_F(DriverTest, ASingleKeyFrameBlendsItWithItself)
{
    store.KeyFrameCount = 1;
    store.KeyFrames.resize(1);
    At(10);
    const int before = calls();
    AnimateHermite(store, p.Clock(), morvane);
    ExpectBlend(Driver::Hermite, 0, 0, 0, 0, 0.0f, before);
}

TEST_F(DriverTest, NoKeyFramesFailsThePass)
{
    store.KeyFrameCount = 0;
    store.KeyFrames.clear();
    At(10);
    EXPECT_THROW(AnimateHermite(store, p.Clock(), morvane), platform::Failure);
    EXPECT_EQ(p.Count("WriteVertexData"), 0);
}

// A folder of its own for a library that is not there yet.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // A name of its own: the clock's count, and a further number while one is taken.
        const auto base = std::filesystem::temp_directory_path();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate = base / ("velorin-anim-" + std::to_string(stamp) + "-" + std::to_string(attempt));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary folder in " + base.string());
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;  // a destructor must not throw
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST_F(DriverTest, AMissingLibraryFailsEveryPassUntilItIsThere)
{
    TemporaryFolder folder;
    const auto library = folder.path() / kMorvaneLibraryName;
    MorvaneBinding late(library.string());
    const auto pose = platform::recording::VertexBytes(*store.RenderFrame.Mesh);
    At(1000);
    for (int pass = 0; pass < 2; ++pass) {
        try {
            AnimateHermite(store, p.Clock(), late);
            ADD_FAILURE() << "the pass should fail";
        } catch (const platform::Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(kMorvaneLibraryName), std::string::npos) << failure.what();
        }
    }
    ExpectMeshUnchanged(pose);

    // A copy is a library of its own, with its own record of calls: what it
    // wrote into the mesh shows that it ran.
    std::filesystem::copy_file(FAKE_MORVANE_PATH, library);
    At(1000);
    AnimateHermite(store, p.Clock(), late);
    EXPECT_EQ(p.Count("WriteVertexData"), 1);
    const auto& written = store.RenderFrame.Vertices;
    EXPECT_EQ(written[1].x, Quotient(231, 385));
    EXPECT_EQ(written[1].y, 1.0f);
    EXPECT_EQ(written[1].z, 2.0f);  // the Hermite export
    EXPECT_EQ(platform::recording::VertexBytes(*store.RenderFrame.Mesh), testing::BytesOf(written));
}

TEST_F(DriverTest, ALibraryWithoutTheFunctionFailsOnlyThatDriver)
{
    MorvaneBinding partial(FAKE_MORVANE_LINEAR_ONLY_PATH);
    At(1000);
    EXPECT_THROW(AnimateHermite(store, p.Clock(), partial), platform::Failure);
    EXPECT_THROW(AnimateCatmullRom(store, p.Clock(), partial), platform::Failure);
    EXPECT_THROW(AnimateHermite(store, p.Clock(), partial), platform::Failure);
    EXPECT_EQ(p.Count("WriteVertexData"), 0);
    EXPECT_NO_THROW(AnimateLinear(store, p.Clock(), partial));
    EXPECT_EQ(p.Count("WriteVertexData"), 1);
}

// A library that cannot be used is told once, however many passes fail on it:
// which library and the system's reason; the passes fail as before.
TEST_F(DriverTest, AnUnusableLibraryIsToldOnceWithItsNameAndTheReason)
{
    const struct {
        const char* where;
        std::string library;
        std::string start;  // of the one line told
    } cases[] = {
        {"missing", "/no/such/folder/" + std::string(kMorvaneLibraryName),
            "cannot load \"/no/such/folder/" + std::string(kMorvaneLibraryName) + "\": "},
        {"without the spline exports", FAKE_MORVANE_LINEAR_ONLY_PATH,
            "cannot find AnimateKeyFramesHermiteEx in \"" + std::string(FAKE_MORVANE_LINEAR_ONLY_PATH) + "\": "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.where);
        std::vector<std::string> told;
        MorvaneBinding binding(row.library, [&told](const std::string& line) { told.push_back(line); });
        At(1000);
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_THROW(AnimateHermite(store, p.Clock(), binding), platform::Failure);
            EXPECT_THROW(AnimateCatmullRom(store, p.Clock(), binding), platform::Failure);
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].substr(0, row.start.size()), row.start) << told[0];
        // The system's reason follows the name.
        EXPECT_GT(told[0].size(), row.start.size() + 3) << told[0];
    }
}

}  // namespace
}  // namespace animation

// Point caches in (PC2, MDD on an OBJ base): the reader's refusals, the frame
// the cache is in, the poses between frames, the set that keyframe-gen writes
// from Blender's own exports, and the distances that keyframe-check --against
// reports.
#include "check/keyframe_check.h"
#include "point_cache/cache_commands.h"
#include "point_cache/cache_frame.h"
#include "point_cache/cache_set.h"
#include "point_cache/obj_base.h"
#include "point_cache/point_cache.h"
#include "point_cache/reconstruction_error.h"
#include "temp_folder.h"
#include <keyset/files.h>
#include <keyset/normal_length.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace keyframes {
namespace {

using testing::TempFolder;

const std::filesystem::path kData = POINT_CACHE_DATA;

// Bytes of a cache file, written number by number in either byte order.
class CacheBytes {
public:
    explicit CacheBytes(bool bigEndian) : bigEndian_(bigEndian) { }
    CacheBytes& text(const char* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            bytes_.push_back(static_cast<std::byte>(bytes[i]));
        return *this;
    }
    CacheBytes& word(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian_ ? 24 - 8 * i : 8 * i;
            bytes_.push_back(static_cast<std::byte>((value >> shift) & 0xff));
        }
        return *this;
    }
    CacheBytes& integer(std::int32_t value) { return word(static_cast<std::uint32_t>(value)); }
    CacheBytes& real(float value) { return word(std::bit_cast<std::uint32_t>(value)); }
    CacheBytes& reals(std::size_t count, float value)
    {
        for (std::size_t i = 0; i < count; ++i)
            real(value);
        return *this;
    }
    std::vector<std::byte> bytes() const { return bytes_; }
    CacheBytes cut(std::size_t size) const
    {
        CacheBytes shorter = *this;
        shorter.bytes_.resize(size);
        return shorter;
    }

private:
    bool bigEndian_;
    std::vector<std::byte> bytes_;
};

CacheBytes pc2Header(std::int32_t points, float start, float rate, std::int32_t samples, std::int32_t version = 1)
{
    CacheBytes file(false);
    file.text("POINTCACHE2", 12).integer(version).integer(points).real(start).real(rate).integer(samples);
    return file;
}

CacheBytes mddHeader(std::int32_t frames, std::int32_t points)
{
    CacheBytes file(true);
    file.integer(frames).integer(points);
    return file;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct BrokenCache {
    const char* name;
    CacheBytes file;
    const char* message;  // what the refusal says, with the place
};

TEST(PointCacheReader, RefusesBrokenFilesAndSaysWhere)
{
    const BrokenCache cases[] = {
        {"empty", CacheBytes(true), "byte 0: the MDD header needs 8 bytes"},
        {"pc2 header cut", pc2Header(1, 0, 1, 1).cut(20), "byte 20: the PC2 header needs 32 bytes"},
        {"pc2 version 2", pc2Header(1, 0, 1, 1, 2).reals(3, 0), "byte 12: PC2 version 2"},
        {"pc2 no points", pc2Header(0, 0, 1, 1), "byte 16: the cache has 0 points"},
        {"pc2 negative samples", pc2Header(1, 0, 1, -1), "byte 28: the cache has -1 frames"},
        {"pc2 samples over the file", pc2Header(2, 0, 1, 3).reals(2 * 2 * 3, 0),
            "byte 28: 3 frames of 2 points take 104 bytes, but the file has 80"},
        {"pc2 counts far over the file", pc2Header(0x7fffffff, 0, 1, 0x7fffffff).reals(3, 0), "but the file has 44"},
        {"pc2 bytes after the frames", pc2Header(1, 0, 1, 1).reals(4, 0), "take 44 bytes, but the file has 48"},
        {"pc2 rate 0", pc2Header(1, 0, 0, 1).reals(3, 0), "byte 24: the sample rate must be"},
        {"pc2 rate NaN", pc2Header(1, 0, kNaN, 1).reals(3, 0), "byte 24: the sample rate must be"},
        {"pc2 start NaN", pc2Header(1, kNaN, 1, 1).reals(3, 0), "byte 20: the start frame is not a finite number"},
        {"pc2 coordinate NaN", pc2Header(2, 0, 1, 2).reals(10, 0).real(kNaN).reals(1, 0),
            "byte 72: frame 1, point 1 has a coordinate that is not a finite number"},
        {"pc2 coordinate infinite", pc2Header(1, 0, 1, 1).real(std::numeric_limits<float>::infinity()).reals(2, 0),
            "byte 32: frame 0, point 0"},
        {"mdd header cut", mddHeader(1, 1).cut(6), "byte 6: the MDD header needs 8 bytes"},
        {"mdd no frames", mddHeader(0, 1), "byte 0: the cache has 0 frames"},
        {"mdd no points", mddHeader(1, 0).real(0), "byte 4: the cache has 0 points"},
        {"mdd frames over the file", mddHeader(0x7fffffff, 1).reals(4, 0), "but the file has 24"},
        {"mdd times cut", mddHeader(3, 1).real(0), "3 frames of 1 points take 56 bytes, but the file has 12"},
        {"mdd time NaN", mddHeader(2, 1).real(0).real(kNaN).reals(6, 0), "byte 12: frame 1's time is not a finite"},
        {"mdd time goes back", mddHeader(2, 1).real(1).real(0.5f).reals(6, 0),
            "byte 12: frame 1's time goes back, before frame 0"},
        {"mdd coordinate NaN", mddHeader(1, 1).real(0).reals(2, 0).real(kNaN), "byte 20: frame 0, point 0"},
    };
    for (const BrokenCache& broken : cases) {
        PointCache cache;
        const std::string problem = parsePointCache(broken.file.bytes(), cache);
        EXPECT_NE(problem.find(broken.message), std::string::npos) << broken.name << ": " << problem;
        EXPECT_TRUE(cache.positions.empty() && cache.times.empty()) << broken.name;
    }
}

TEST(PointCacheReader, ReadsBothByteOrdersAndTheirTimes)
{
    const std::vector<std::byte> pc2 =
        pc2Header(1, 10, 0.5f, 2).real(1).real(2).real(3).real(-4).real(5).real(6).bytes();
    PointCache cache;
    ASSERT_EQ(parsePointCache(pc2, cache), "");
    EXPECT_EQ(cache.format, CacheFormat::Pc2);
    EXPECT_EQ(cache.times, (std::vector<double> {10, 10.5}));
    EXPECT_EQ(cache.positions, (std::vector<float> {1, 2, 3, -4, 5, 6}));

    const std::vector<std::byte> mdd =
        mddHeader(2, 1).real(0).real(0.25f).real(1).real(2).real(3).real(-4).real(5).real(6).bytes();
    ASSERT_EQ(parsePointCache(mdd, cache), "");
    EXPECT_EQ(cache.format, CacheFormat::Mdd);
    EXPECT_EQ(cache.times, (std::vector<double> {0, 0.25}));
    EXPECT_EQ(cache.positions, (std::vector<float> {1, 2, 3, -4, 5, 6}));
}

TEST(PointCacheReader, OpensOnlyRegularFilesAndNamesThem)
{
    const TempFolder folder("cache-not-regular");
    PointCache cache;
    const std::string problem = readPointCache(folder.path(), cache);
    EXPECT_EQ(problem.rfind(folder.path().string() + ": ", 0), 0u) << problem;
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
}

std::string parsedObj(const std::string& text, ObjBase& base)
{
    gltf::ImportBudget budget;
    budget.addInput(text.size());
    return parseObjBase(std::as_bytes(std::span(text.data(), text.size())), "m.obj", budget, base);
}

TEST(ObjBase, AVertexIsAPointWithItsTextureCoordinate)
{
    // Two triangles share the edge 1-3; point 3 has another texture coordinate in the second.
    ObjBase base;
    ASSERT_EQ(parsedObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\n"
                        "f 1/1 2/2 3/3\nf 2/2 4/4 3/1\n",
                  base),
        "");
    EXPECT_EQ(base.points.size(), 4u);
    EXPECT_EQ(base.vertexPoints, (std::vector<std::uint32_t> {0, 1, 2, 3, 2}));
    EXPECT_EQ(base.triangles, (std::vector<std::array<std::uint32_t, 3>> {{0, 1, 2}, {1, 3, 4}}));
    EXPECT_EQ(base.pointFaces, (std::vector<std::array<std::uint32_t, 3>> {{0, 1, 2}, {1, 3, 2}}));
    EXPECT_EQ(base.points[3], (std::array<double, 3> {1, 1, 0}));
}

TEST(ObjBase, RefusesFacesOfPointsThatAreNotThereAndAMeshWithoutFaces)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\n", "m.obj: has no faces"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 4\n", "m.obj: triangle 2 of shape \"\" names point 4 of 3"},
        {"", "m.obj: has no faces"},
    };
    for (const Case& c : cases) {
        ObjBase base;
        const std::string problem = parsedObj(c.text, base);
        EXPECT_EQ(problem.rfind(c.message, 0), 0u) << c.text << ": " << problem;
        EXPECT_TRUE(base.points.empty() && base.triangles.empty()) << c.text;
    }
    // Over budget: the parse is charged before it is done.
    gltf::ImportBudget tight;
    ObjBase base;
    const std::string big(4u << 20, ' ');
    EXPECT_NE(parseObjBase(std::as_bytes(std::span(big.data(), big.size())), "m.obj", tight, base).find("over budget"),
        std::string::npos);
}

// A tetrahedron with no symmetry that one of the turns could map onto itself.
const std::vector<std::array<double, 3>> kTetra = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 5}};

PointCache oneFrame(const std::vector<std::array<double, 3>>& points)
{
    PointCache cache;
    cache.points = points.size();
    cache.times = {0};
    for (const auto& p : points)
        for (double c : p)
            cache.positions.push_back(static_cast<float>(c));
    return cache;
}

TEST(CacheFrame, FindsTheFrameOfTheFirstFrameAndRefusesOneThatMatchesNone)
{
    struct Case {
        const char* name;
        std::array<double, 3> (*cachePoint)(const std::array<double, 3>& mesh);
        std::optional<CacheFrame> frame;
    };
    const Case cases[] = {
        {"the mesh's own", [](const std::array<double, 3>& m) { return m; }, CacheFrame::Same},
        // A Z-up cache of a Y-up mesh: the mesh's (x, y, z) is the cache's (x, z, -y).
        {"Z up",
            [](const std::array<double, 3>& m) {
                return std::array<double, 3> {m[0], -m[2], m[1]};
            },
            CacheFrame::ZUpToYUp},
        // A Y-up cache of a Z-up mesh: the mesh's (x, y, z) is the cache's (x, -z, y).
        {"Y up",
            [](const std::array<double, 3>& m) {
                return std::array<double, 3> {m[0], m[2], -m[1]};
            },
            CacheFrame::YUpToZUp},
        {"mirrored",
            [](const std::array<double, 3>& m) {
                return std::array<double, 3> {-m[0], m[1], m[2]};
            },
            std::nullopt},
        {"off by 0.1% of the size",
            [](const std::array<double, 3>& m) {
                return std::array<double, 3> {m[0] + 0.006, m[1], m[2]};
            },
            std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::array<double, 3>> points;
        for (const auto& p : kTetra)
            points.push_back(c.cachePoint(p));
        const FrameMatch match = matchFrame(kTetra, oneFrame(points));
        EXPECT_EQ(match.frame, c.frame) << c.name;
        if (match.frame) {
            const auto back = inMeshFrame(*match.frame, static_cast<float>(points[3][0]),
                static_cast<float>(points[3][1]), static_cast<float>(points[3][2]));
            EXPECT_EQ(back, kTetra[3]) << c.name;
        }
    }
}

// A source of two triangles over the tetrahedron's points, with frames at `times`.
CacheSource tetraSource(std::vector<double> times, const std::vector<std::vector<std::array<double, 3>>>& frames)
{
    CacheSource source;
    source.cache.format = CacheFormat::Mdd;
    source.cache.points = kTetra.size();
    source.cache.times = std::move(times);
    for (const auto& frame : frames)
        for (const auto& p : frame)
            for (double c : p)
                source.cache.positions.push_back(static_cast<float>(c));
    source.base.points = kTetra;
    source.base.vertexPoints = {0, 1, 2, 3};
    source.base.triangles = {{0, 1, 2}, {0, 2, 3}};
    source.base.pointFaces = source.base.triangles;
    return source;
}

TEST(CacheSource, RefusesAnotherPointCountAndAFirstFrameThatIsNotTheMesh)
{
    CacheSource fewer = tetraSource({0}, {kTetra});
    fewer.base.points.push_back({1, 1, 1});
    EXPECT_NE(
        prepareCacheSource(fewer, "c.mdd", "m.obj").find("c.mdd: has 4 points, but m.obj has 5"), std::string::npos);

    std::vector<std::array<double, 3>> moved = kTetra;
    moved[2][1] += 1;
    CacheSource elsewhere = tetraSource({0}, {moved});
    EXPECT_NE(prepareCacheSource(elsewhere, "c.mdd", "m.obj").find("c.mdd: its first frame is not m.obj's mesh"),
        std::string::npos);
}

TEST(CacheSource, APoseBetweenTwoFramesIsTheirLinearBlend)
{
    std::vector<std::array<double, 3>> later = kTetra;
    for (auto& p : later)
        p[0] += 4;
    // Frames 1 and 2 share a time: a moment there is the later frame.
    CacheSource source = tetraSource({0, 2, 2}, {kTetra, later, kTetra});
    ASSERT_EQ(prepareCacheSource(source, "c.mdd", "m.obj"), "");
    struct Case {
        double time;
        double shift;  // of every x from the mesh's
    };
    for (const Case c :
        {Case {0, 0}, Case {0.5, 1}, Case {1, 2}, Case {1.5, 3}, Case {2, 0}, Case {-1, 0}, Case {3, 0}}) {
        const std::vector<gltf::Vec3d> points = pointsAt(source, c.time);
        for (std::size_t p = 0; p < points.size(); ++p)
            EXPECT_EQ(points[p], (gltf::Vec3d {kTetra[p][0] + c.shift, kTetra[p][1], kTetra[p][2]}))
                << "at " << c.time << ", point " << p;
    }
}

TEST(Reconstruction, SegmentsAsTheViewerFindsThem)
{
    const PlaySchedule schedule = viewerSchedule();
    ASSERT_EQ(schedule.timeMs.size(), 14u);
    EXPECT_EQ(schedule.pose.back(), 0u);
    struct Case {
        double moment;
        std::size_t p0, p1, p2, p3;
        float t;
    };
    const Case cases[] = {
        {0, 13, 0, 1, 2, 0},
        {192.5, 13, 0, 1, 2, 0.5f},
        {385, 0, 1, 2, 3, 0},
        {4615, 11, 12, 13, 0, 0},
        {5000, 11, 12, 13, 0, 1},
    };
    for (const Case& c : cases) {
        const PlaySegment s = segmentAt(schedule, c.moment);
        EXPECT_EQ((std::array<std::size_t, 4> {s.p0, s.p1, s.p2, s.p3}),
            (std::array<std::size_t, 4> {c.p0, c.p1, c.p2, c.p3}))
            << "at " << c.moment;
        EXPECT_FLOAT_EQ(s.t, c.t) << "at " << c.moment;
    }
}

// One vertex: pose 1 at x = 1, pose 12 at x = 2, every other at 0; the
// cache's frames at 0 ms (x = 0) and half way to pose 1 (x = 1). By hand: at
// t = 0.5 between 0 and 1 with neighbours 0 (entry 13, pose 0) and 0 (pose 2),
// linear gives 0.5, Catmull-Rom 0.5 * (0.5 + 4 * 0.25 - 3 * 0.125) = 0.5625,
// and Hermite, whose tangents are Catmull-Rom's, the same.
TEST(Reconstruction, DistancesOfAHandWorkedCase)
{
    std::vector<std::vector<Position>> poses(13, std::vector<Position>(1, Position {0, 0, 0}));
    poses[1][0] = {1, 0, 0};
    poses[12][0] = {2, 0, 0};
    const std::vector<CacheMoment> frames = {{0, {{0, 0, 0}}}, {192.5, {{1, 0, 0}}}};
    MorvaneLibrary morvane;
    ASSERT_EQ(morvane.load(), "");
    const SetError error = reconstructionError(
        morvane, poses, viewerSchedule(), frames.size(), [&](std::size_t f) { return frames[f]; }, 2.0);
    EXPECT_EQ(error.frames, 2u);
    EXPECT_EQ(error.vertices, 1u);
    const double linear = 0.5 / 2, spline = 0.4375 / 2;
    EXPECT_DOUBLE_EQ(error.modes[0].largest, linear);
    EXPECT_DOUBLE_EQ(error.modes[0].rms, std::sqrt(linear * linear / 2));
    for (std::size_t m : {1u, 2u}) {
        EXPECT_DOUBLE_EQ(error.modes[m].largest, spline) << modeName(kBlendModes[m]);
        EXPECT_DOUBLE_EQ(error.modes[m].rms, std::sqrt(spline * spline / 2)) << modeName(kBlendModes[m]);
    }
}

// Blender's exports of one animation: the OBJ at frame 1, PC2 turned to Y up
// and left Z up, MDD (Z up).
struct BlenderCache {
    const char* file;
    const char* frame;
};
const BlenderCache kBlenderCaches[] = {
    {"ico_yup.pc2", "in the mesh's frame"},
    {"ico_zup.pc2", "Z up turned to Y up"},
    {"ico.mdd", "Z up turned to Y up"},
};

std::vector<Position> positionsOfFile(const std::filesystem::path& file)
{
    const xfile::ReadResult read = xfile::readFile(file);
    EXPECT_TRUE(read.ok()) << read.error;
    std::vector<Position> positions(read.mesh.vertexCount);
    for (std::size_t v = 0; v < positions.size(); ++v)
        std::memcpy(positions[v].data(), read.mesh.vertices.data() + v * read.mesh.layout.stride(), 12);
    return positions;
}

TEST(FromCache, BlendersExportsBecomeOneSetThatIsFitToPlay)
{
    const TempFolder folder("from-cache-blender");
    std::vector<std::vector<Position>> first;
    for (const BlenderCache& blender : kBlenderCaches) {
        const std::filesystem::path outdir = folder.path() / blender.file;
        std::ostringstream out, err;
        ASSERT_EQ(fromCacheCommand(kData / blender.file, kData / "ico.obj", outdir, {}, out, err), 0) << err.str();
        EXPECT_NE(out.str().find(std::string(", 25 frames of 12 points, ") + blender.frame), std::string::npos)
            << out.str();
        std::string problems;
        EXPECT_TRUE(fitToPlay(viewerFilesIn(outdir), problems)) << problems;

        // Every vertex of file 00 is the OBJ's point (frame 1), as the fit puts it.
        CacheSource source;
        ASSERT_EQ(loadCacheSource(kData / blender.file, kData / "ico.obj", "test", source), "");
        EXPECT_GT(source.base.vertexPoints.size(), source.base.points.size()) << "the UV seams split no point";
        const xfile::ReadResult pose0 = xfile::readFile(outdir / keyset::fileName(0));
        ASSERT_TRUE(pose0.ok()) << pose0.error;
        const std::vector<Position> positions = positionsOfFile(outdir / keyset::fileName(0));
        ASSERT_EQ(positions.size(), source.base.vertexPoints.size());
        for (std::size_t v = 0; v < positions.size(); ++v) {
            const auto p =
                gltf::fittedPoint(source.fit, gltf::gltfToViewer(source.base.points[source.base.vertexPoints[v]]));
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(positions[v][k], p[k], 1e-4 * source.fittedSize) << blender.file << " vertex " << v;
            // Smooth normals of the sphere's faces: the gull's length, pointing out of it.
            float normal[3], dot = 0, length = 0;
            std::memcpy(normal, pose0.mesh.vertices.data() + v * pose0.mesh.layout.stride() + 12, 12);
            for (std::size_t k = 0; k < 3; ++k) {
                length += normal[k] * normal[k];
                dot += normal[k] * (positions[v][k] - static_cast<float>(gltf::fittedPoint(source.fit, {}).at(k)));
            }
            EXPECT_NEAR(std::sqrt(length), keyset::kNormalLength, 1e-5) << blender.file << " vertex " << v;
            EXPECT_GT(dot, 0) << blender.file << " vertex " << v;
        }
        // The three caches hold the same animation: the same set, within the files' rounding.
        std::vector<std::vector<Position>> set;
        for (const auto& file : viewerFilesIn(outdir))
            set.push_back(positionsOfFile(file));
        if (first.empty())
            first = set;
        for (std::size_t f = 0; f < set.size(); ++f)
            for (std::size_t v = 0; v < set[f].size(); ++v)
                for (std::size_t k = 0; k < 3; ++k)
                    EXPECT_NEAR(set[f][v][k], first[f][v][k], 1e-4 * source.fittedSize) << blender.file;
    }
}

TEST(FromCache, AnotherPointCountIsRefusedAndNothingWritten)
{
    const TempFolder folder("from-cache-count");
    std::ofstream(folder.path() / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::filesystem::path outdir = folder.path() / "out";
    std::ostringstream out, err;
    EXPECT_EQ(fromCacheCommand(kData / "ico.mdd", folder.path() / "tri.obj", outdir, {}, out, err), 1);
    EXPECT_NE(
        err.str().find("has 12 points, but " + (folder.path() / "tri.obj").string() + " has 3"), std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(std::filesystem::exists(outdir));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "only tri.obj";
}

// keyframe-check --against on sets of the Blender cache: the set of every
// frame holds each frame exactly, in every mode; fewer poses lose some of
// the motion, and the splines follow its bends closer than straight lines.
TEST(Against, EveryFrameKeptIsExactAndFewerPosesAreNot)
{
    const TempFolder folder("against-blender");
    MorvaneLibrary morvane;
    ASSERT_EQ(morvane.load(), "");
    const auto measure = [&](const CachePoseChoice& choice, const std::string& name) {
        std::ostringstream out, err;
        const std::filesystem::path set = folder.path() / name;
        EXPECT_EQ(fromCacheCommand(kData / "ico.mdd", kData / "ico.obj", set, choice, out, err), 0) << err.str();
        CacheSource source;
        EXPECT_EQ(loadCacheSource(kData / "ico.mdd", kData / "ico.obj", "test", source), "");
        std::vector<std::vector<Position>> poses;
        PlaySchedule schedule;
        EXPECT_EQ(readPlayedSet(set, source.base.vertexPoints.size(), poses, schedule), "");
        return measureAgainstCache(morvane, source, poses, schedule);
    };
    const SetError every = measure({{keyset::PoseChoice::AllKeys, 0}, kDefaultPc2Fps}, "all");
    const SetError seven = measure({{keyset::PoseChoice::Evenly, 7}, kDefaultPc2Fps}, "seven");
    const SetError viewer = measure({}, "viewer");
    for (std::size_t m = 0; m < kBlendModes.size(); ++m) {
        EXPECT_LT(every.modes[m].largest, 1e-6) << modeName(kBlendModes[m]);
        EXPECT_GT(seven.modes[m].largest, 1e-3) << modeName(kBlendModes[m]);
        EXPECT_GT(viewer.modes[m].largest, 1e-4) << modeName(kBlendModes[m]);
    }
    EXPECT_LT(seven.modes[2].rms, seven.modes[0].rms);
    EXPECT_LT(viewer.modes[2].rms, viewer.modes[0].rms);

    // The command's report: a line per mode with the same figures.
    std::ostringstream out, err;
    ASSERT_EQ(againstCommand(kData / "ico.mdd", kData / "ico.obj", folder.path() / "seven", out, err), 0) << err.str();
    EXPECT_NE(out.str().find("7 poses against 25 frames of 22 vertices"), std::string::npos) << out.str();
    for (const char* mode : {"linear", "Hermite", "Catmull-Rom"})
        EXPECT_NE(out.str().find(std::string("  ") + mode), std::string::npos) << out.str();
}

TEST(FromCache, PosesCloserThanAMillisecondAreRefused)
{
    CacheSource source = tetraSource({0, 0.0004, 1}, {kTetra, kTetra, kTetra});
    std::vector<PlannedPose> plan;
    EXPECT_NE(planPoses(source.cache, {{keyset::PoseChoice::AllKeys, 0}, 24}, plan)
                  .find("frames 0 and 1 are closer than 1 ms apart"),
        std::string::npos);
    EXPECT_NE(planPoses(source.cache, {{keyset::PoseChoice::Evenly, 1002}, 24}, plan).find("closer than 1 ms"),
        std::string::npos);
    ASSERT_EQ(planPoses(source.cache, {{keyset::PoseChoice::Evenly, 5}, 24}, plan), "");
    std::vector<std::int32_t> times;
    for (const PlannedPose& pose : plan)
        times.push_back(pose.timeMs);
    EXPECT_EQ(times, (std::vector<std::int32_t> {0, 250, 500, 750, 1000}));
}

}  // namespace
}  // namespace keyframes

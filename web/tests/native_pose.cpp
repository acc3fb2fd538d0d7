// web_native_pose KEYFRAME_FOLDER MODE MILLISECONDS OUT: the gull's pose that the
// native library blends at MILLISECONDS into the cycle (MODE linear, hermite or
// catmull-rom), written to OUT as its 24-byte records, for the page's test to
// hold the page's own pose to, byte for byte. The key frames are read from the
// .x files and placed in the cycle as the viewer's drivers place them.
#include <keyset/files.h>
#include <keyset/schedule.h>
#include <morvane.h>
#include <xfile/xfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLast = keyset::kKeyFrameCount - 1;

struct Segment {
    int p0, p1, p2, p3;
    float t;
};

// The last key frame whose time is not after the moment starts the segment;
// a moment past the cycle's length starts a new cycle (t = 0 of the first segment).
Segment place(int32_t elapsed)
{
    Segment s {0, 0, 1, 0, 0.0f};
    if (elapsed > keyset::kCycleMs) {
        elapsed = 0;
    } else {
        for (int i = 0; i < kLast; ++i)
            if (elapsed >= keyset::keyFrameTimeMs(i)) {
                s.p1 = i;
                s.p2 = i + 1;
            }
    }
    const int32_t start = keyset::keyFrameTimeMs(s.p1);
    const int32_t span = keyset::keyFrameTimeMs(s.p2) - start;
    s.t = static_cast<float>(static_cast<double>(elapsed - start) / static_cast<double>(span));
    s.p0 = s.p1 == 0 ? kLast : s.p1 - 1;
    s.p3 = s.p2 == kLast ? 0 : s.p2 + 1;
    return s;
}

std::vector<KeyFrameVertexEx> readPose(const std::string& folder, int keyFrame)
{
    const std::string path = folder + "/" + keyset::fileName(keyset::fileOfKeyFrame(keyFrame));
    const xfile::ReadResult read = xfile::readFile(path);
    if (!read.ok())
        throw std::runtime_error(read.error);
    if (read.mesh.layout.stride() != sizeof(KeyFrameVertexEx))
        throw std::runtime_error(path + ": the vertices are not position + normal");
    std::vector<KeyFrameVertexEx> records(read.mesh.vertexCount);
    std::memcpy(records.data(), read.mesh.vertices.data(), read.mesh.vertices.size());
    return records;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: web_native_pose KEYFRAME_FOLDER linear|hermite|catmull-rom MILLISECONDS OUT\n", stderr);
        return 2;
    }
    try {
        const std::string folder = argv[1], mode = argv[2];
        const Segment s = place(static_cast<int32_t>(std::stol(argv[3])));
        std::vector<KeyFrameVertexEx> p0 = readPose(folder, s.p0), p1 = readPose(folder, s.p1),
                                      p2 = readPose(folder, s.p2), p3 = readPose(folder, s.p3);
        std::vector<KeyFrameVertexEx> pose(p1.size());
        const int count = static_cast<int>(pose.size());
        MorvaneBool done = 0;
        if (mode == "linear")
            done = AnimateKeyFramesLinearEx(pose.data(), p1.data(), p2.data(), count, s.t);
        else if (mode == "hermite")
            done = AnimateKeyFramesHermiteEx(pose.data(), p0.data(), p1.data(), p2.data(), p3.data(), count, s.t);
        else if (mode == "catmull-rom")
            done = AnimateKeyFramesCatmullRomEx(pose.data(), p0.data(), p1.data(), p2.data(), p3.data(), count, s.t);
        else
            throw std::runtime_error("unknown mode " + mode);
        if (!done)
            throw std::runtime_error("the blend refused its arguments");
        std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
        out.write(
            reinterpret_cast<const char*>(pose.data()), static_cast<std::streamsize>(pose.size() * sizeof pose[0]));
        if (!out.flush())
            throw std::runtime_error(std::string(argv[4]) + ": cannot be written");
        std::printf("%s at %s ms: key frames %d %d %d %d, t = %.9g\n", mode.c_str(), argv[3], s.p0, s.p1, s.p2, s.p3,
            static_cast<double>(s.t));
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "web_native_pose: %s\n", failure.what());
        return 1;
    }
}

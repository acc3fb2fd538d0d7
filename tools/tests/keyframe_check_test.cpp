#include "check/keyframe_check.h"
#include "generator/keyframe_set.h"
#include "model/gull_model.h"
#include "temp_folder.h"
#include <keyset/files.h>
#include <keyset/schedule.h>
#include <xfile/xfile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace keyframes {
namespace {

using testing::TempFolder;

struct CheckRun {
    int status;
    std::string output;  // standard output: descriptions and the verdict
    std::string errors;  // standard error: findings and command-line errors
};

CheckRun run(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = runKeyframeCheck(args, out, err);
    return {status, out.str(), err.str()};
}

// The lines of `output` that contain `text`.
std::vector<std::string> linesWith(const std::string& output, const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

std::string poseFile(const TempFolder& folder, int pose)
{
    return (folder.path() / keyset::fileName(pose)).string();
}

void writePose(const TempFolder& folder, int pose, const xfile::SourceMesh& mesh)
{
    ASSERT_EQ(xfile::writeFile(poseFile(folder, pose), mesh, xfile::Format::Text), "");
}

TEST(KeyframeCheck, GeneratedSetIsFitToPlay)
{
    TempFolder folder("check-good");
    ASSERT_EQ(writeKeyFrameSet(folder.path()), "");
    const CheckRun result = run({folder.path().string()});
    EXPECT_EQ(result.status, kFitToPlay) << result.output;
    EXPECT_EQ(result.errors, "");
    EXPECT_TRUE(linesWith(result.output, "error").empty()) << result.output;
    EXPECT_EQ(linesWith(result.output, "position+normal (24 bytes per vertex)").size(), 13u);
    EXPECT_EQ(linesWith(result.output, "texture \"Vostrane_plumage.bmp\" found").size(), 13u);
    EXPECT_EQ(linesWith(result.output, "key-frame set: fit to play: 13 files").size(), 1u) << result.output;
}

struct BrokenSet {
    const char* name;
    std::function<void(const TempFolder&)> breakIt;
    const char* file;      // the file the finding names
    const char* expected;  // what the finding says
};

xfile::SourceMesh withExtraVertex(int pose)
{
    xfile::SourceMesh mesh = buildGullPose(pose);
    mesh.positions.push_back({0, 0, 0});
    mesh.normals.push_back({0, 0, 1});
    return mesh;
}

// The same surface with its vertices in another order: the triangles follow,
// so the file alone looks perfect.
xfile::SourceMesh shuffled(int pose)
{
    xfile::SourceMesh mesh = buildGullPose(pose);
    const size_t n = mesh.positions.size();
    std::vector<uint32_t> newIndex(n);
    for (size_t v = 0; v < n; ++v)
        newIndex[v] = static_cast<uint32_t>((v * 7919) % n);  // 7919 is prime and does not divide n
    xfile::SourceMesh out = mesh;
    for (size_t v = 0; v < n; ++v) {
        out.positions[newIndex[v]] = mesh.positions[v];
        out.normals[newIndex[v]] = mesh.normals[v];
    }
    for (auto& t : out.triangles)
        for (auto& corner : t)
            corner = newIndex[corner];
    return out;
}

xfile::SourceMesh withTexCoords(int pose)
{
    xfile::SourceMesh mesh = buildGullPose(pose);
    mesh.texCoords.assign(mesh.positions.size(), {0.5f, 0.5f});
    return mesh;
}

// Every pose again, its plumage material naming the texture by another name.
void renameTexture(const TempFolder& folder, const std::string& name)
{
    for (int pose = 0; pose < kPoseCount; ++pose) {
        xfile::SourceMesh mesh = buildGullPose(pose);
        mesh.materials[kPlumage].textureFilename = name;
        writePose(folder, pose, mesh);
    }
}

// The written file with the x of one vertex in its Mesh replaced by `text`.
void setVertexX(const std::string& path, int vertex, const std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    size_t at = file.find(";\n", file.find("Mesh {")) + 2;  // after the vertex count
    for (int v = 0; v < vertex; ++v)
        at = file.find('\n', at) + 1;
    at = file.find_first_not_of(' ', at);
    file.replace(at, file.find(';', at) - at, text);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
}

void truncate(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
}

void PrintTo(const BrokenSet& c, std::ostream* out)
{
    *out << c.name;
}

class BrokenSets : public ::testing::TestWithParam<BrokenSet> { };

TEST_P(BrokenSets, FailWithTheRightFinding)
{
    const BrokenSet& c = GetParam();
    TempFolder folder(std::string("check-") + c.name);
    ASSERT_EQ(writeKeyFrameSet(folder.path()), "");
    c.breakIt(folder);

    const CheckRun result = run({folder.path().string()});
    EXPECT_EQ(result.status, kNotFit) << result.output;
    EXPECT_TRUE(linesWith(result.output, ": error: ").empty()) << result.output;
    const auto findings = linesWith(result.errors, ": error: ");
    ASSERT_FALSE(findings.empty()) << result.output;
    const std::string prefix = (folder.path() / c.file).string() + ": error: ";
    bool named = false;
    for (const auto& line : findings) {
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        named = named || line.starts_with(prefix);
    }
    EXPECT_TRUE(named) << "no finding names " << c.file << ":\n" << result.errors;
    EXPECT_EQ(linesWith(result.output, "key-frame set: not fit to play").size(), 1u) << result.output;
}

INSTANTIATE_TEST_SUITE_P(KeyframeCheck, BrokenSets,
    ::testing::Values(BrokenSet {"missing_file", [](const TempFolder& f) { std::filesystem::remove(poseFile(f, 5)); },
                          "Vostrane_lores_05.x", "does not load: "},
        BrokenSet {"missing_texture", [](const TempFolder& f) { std::filesystem::remove(f.path() / kTextureFileName); },
            "Vostrane_lores_00.x", "texture \"Vostrane_plumage.bmp\" missing"},
        // The texture is there, but the viewer looks for folder + "/" + name and would not find it.
        BrokenSet {"absolute_texture_name",
            [](const TempFolder& f) { renameTexture(f, (f.path() / kTextureFileName).string()); },
            "Vostrane_lores_00.x", "refused: the name is an absolute path"},
        BrokenSet {"texture_name_leaving_the_folder",
            [](const TempFolder& f) {
                renameTexture(f, "../" + f.path().filename().string() + "/" + kTextureFileName);
            },
            "Vostrane_lores_00.x", "refused: the name leads out of the model's folder"},
        // The viewer follows no symbolic link to a texture, even one inside the folder.
        BrokenSet {"texture_through_a_symbolic_link",
            [](const TempFolder& f) {
                std::filesystem::create_directories(f.path() / "maps");
                std::filesystem::rename(f.path() / kTextureFileName, f.path() / "maps" / kTextureFileName);
                std::filesystem::create_symlink(std::string("maps/") + kTextureFileName, f.path() / kTextureFileName);
            },
            "Vostrane_lores_00.x", "is a symbolic link, which is not followed"},
        BrokenSet {"vertex_count", [](const TempFolder& f) { writePose(f, 7, withExtraVertex(7)); },
            "Vostrane_lores_07.x", "vertices, but "},
        BrokenSet {"shuffled_vertices", [](const TempFolder& f) { writePose(f, 7, shuffled(7)); },
            "Vostrane_lores_07.x", "the vertex order differs"},
        BrokenSet {"layout_32_bytes", [](const TempFolder& f) { writePose(f, 3, withTexCoords(3)); },
            "Vostrane_lores_03.x", "layout position+normal+texcoord (32 bytes per vertex)"},
        // A vertex that is no finite number: the viewer's model would have no size.
        BrokenSet {"infinite_vertex", [](const TempFolder& f) { setVertexX(poseFile(f, 5), 3, "1e39"); },
            "Vostrane_lores_05.x", "vertex 1e39 is too large for a 32-bit float"},
        BrokenSet {"nan_first_vertex", [](const TempFolder& f) { setVertexX(poseFile(f, 0), 0, "-nan"); },
            "Vostrane_lores_00.x", "-nan is not a finite number"},
        BrokenSet {"corrupt_file", [](const TempFolder& f) { truncate(poseFile(f, 9)); }, "Vostrane_lores_09.x",
            "does not load: "}),
    [](const ::testing::TestParamInfo<BrokenSet>& info) { return info.param.name; });

// A shuffled file breaks two steps of the cycle: into it and out of it.
TEST(KeyframeCheck, ShuffledFirstFileShowsOnBothSidesOfTheCycle)
{
    TempFolder folder("check-shuffled-first");
    ASSERT_EQ(writeKeyFrameSet(folder.path()), "");
    writePose(folder, 0, shuffled(0));
    const CheckRun result = run({folder.path().string()});
    EXPECT_EQ(result.status, kNotFit);
    const auto findings = linesWith(result.errors, "the vertex order differs");
    ASSERT_EQ(findings.size(), 2u) << result.errors;
    EXPECT_TRUE(findings[0].starts_with(poseFile(folder, 0) + ": error: ")) << findings[0];
    EXPECT_NE(findings[0].find("from " + poseFile(folder, 12)), std::string::npos) << findings[0];
    EXPECT_TRUE(findings[1].starts_with(poseFile(folder, 1) + ": error: ")) << findings[1];
}

// --info describes each file and fails on any error: a file that does not
// load, or a texture that the viewer would not find.
TEST(KeyframeCheck, InfoDescribesFilesAndFailsOnAnyError)
{
    TempFolder folder("check-info");
    ASSERT_EQ(writeKeyFrameSet(folder.path()), "");

    const CheckRun good = run({"--info", poseFile(folder, 2)});
    EXPECT_EQ(good.status, kFitToPlay) << good.errors;
    EXPECT_EQ(good.errors, "");
    const auto mesh = buildGullPose(2);
    EXPECT_EQ(linesWith(good.output,
                  std::to_string(mesh.positions.size()) +
                      " vertices, layout position+normal (24 "
                      "bytes per vertex), " +
                      std::to_string(mesh.triangles.size()) + " faces, 5 subsets, 5 materials")
                  .size(),
        1u)
        << good.output;
    EXPECT_EQ(linesWith(good.output, ": subset ").size(), 5u) << good.output;
    EXPECT_EQ(linesWith(good.output, ", no texture").size(), 4u) << good.output;
    EXPECT_EQ(linesWith(good.output, "texture \"Vostrane_plumage.bmp\" found").size(), 1u) << good.output;

    std::filesystem::remove(folder.path() / kTextureFileName);
    const CheckRun noTexture = run({"--info", poseFile(folder, 2)});
    EXPECT_EQ(noTexture.status, kNotFit);
    EXPECT_EQ(linesWith(noTexture.output, "texture \"Vostrane_plumage.bmp\" missing").size(), 1u) << noTexture.output;
    EXPECT_EQ(linesWith(noTexture.errors, ": error: material 0: texture \"Vostrane_plumage.bmp\" missing").size(), 1u)
        << noTexture.errors;

    truncate(poseFile(folder, 4));
    const CheckRun bad = run({"--info", poseFile(folder, 2), poseFile(folder, 4)});
    EXPECT_EQ(bad.status, kNotFit);
    const auto errors = linesWith(bad.errors, "does not load: ");
    ASSERT_EQ(errors.size(), 1u) << bad.errors;
    EXPECT_TRUE(errors[0].starts_with(poseFile(folder, 4) + ": error: does not load: " + poseFile(folder, 4)))
        << errors[0];
}

// --quiet: the verdict alone, whatever the set.
TEST(KeyframeCheck, QuietPrintsOnlyTheVerdict)
{
    TempFolder folder("check-quiet");
    ASSERT_EQ(writeKeyFrameSet(folder.path()), "");
    const auto vertices = std::to_string(buildGullPose(0).positions.size());
    const CheckRun good = run({"--quiet", folder.path().string()});
    EXPECT_EQ(good.status, kFitToPlay);
    EXPECT_EQ(good.output, "key-frame set: fit to play: 13 files, " + vertices + " vertices each\n");
    EXPECT_EQ(good.errors, "");

    std::filesystem::remove(poseFile(folder, 3));
    std::filesystem::remove(folder.path() / kTextureFileName);
    const CheckRun bad = run({folder.path().string(), "-q"});
    EXPECT_EQ(bad.status, kNotFit);
    EXPECT_EQ(bad.output, "key-frame set: not fit to play: 13 problem(s)\n");
    EXPECT_EQ(bad.errors, "");
}

// A set with times: the gull's files under a manifest of their own.
void writeManifest(const TempFolder& folder, const std::string& entries)
{
    std::ofstream(folder.path() / "keyframes.txt", std::ios::binary) << "velorin-keyframes 1\n" << entries;
}

// The 13-file set's own schedule as a manifest: 14 entries, the end naming file 00 again.
std::string gullSchedule()
{
    std::string entries;
    for (int k = 0; k < keyset::kKeyFrameCount; ++k)
        entries += std::to_string(keyset::keyFrameTimeMs(k)) + " " + keyset::fileName(keyset::fileOfKeyFrame(k)) + "\n";
    return entries;
}

TEST(TimedKeyframeCheck, GoodManifestSetsAreFitToPlay)
{
    TempFolder folder("check-timed-good");
    ASSERT_EQ(writeKeyFrameSet(folder.path()), "");
    writeManifest(folder, gullSchedule());
    const CheckRun all = run({folder.path().string()});
    EXPECT_EQ(all.status, kFitToPlay) << all.errors;
    EXPECT_EQ(all.errors, "");
    // Each file is read once, though file 00 is named twice.
    EXPECT_EQ(linesWith(all.output, "position+normal (24 bytes per vertex)").size(), 13u) << all.output;
    EXPECT_EQ(linesWith(all.output, "keyframes.txt: 14 entries, 13 files, a cycle of 5000 ms").size(), 1u)
        << all.output;
    EXPECT_EQ(linesWith(all.output, "key-frame set: fit to play: 14 entries, 13 files, ").size(), 1u) << all.output;

    // A few of the files, and a set that does not loop: its last entry names its own last pose.
    writeManifest(folder,
        "# wing up\r\n0 Vostrane_lores_02.x\r\n\r\n120 Vostrane_lores_03.x\r\n"
        "250 Vostrane_lores_04.x\r\n");
    const CheckRun some = run({"--quiet", folder.path().string()});
    EXPECT_EQ(some.status, kFitToPlay) << some.errors;
    EXPECT_NE(some.output.find("3 entries, 3 files, "), std::string::npos) << some.output;
    EXPECT_NE(some.output.find("a 250 ms cycle"), std::string::npos) << some.output;
}

struct BrokenTimedSet {
    const char* name;
    std::function<void(const TempFolder&)> breakIt;
    const char* file;      // the file the finding names
    const char* expected;  // what the finding says
};

TEST(TimedKeyframeCheck, BrokenManifestSetsFailNamingTheFileAndLine)
{
    const BrokenTimedSet cases[] = {
        {"syntax", [](const TempFolder& f) { writeManifest(f, "0 Vostrane_lores_00.x\n# c\n30 sub/a.x\n"); },
            "keyframes.txt", "line 4: file name \"sub/a.x\" is not a plain name"},
        {"times",
            [](const TempFolder& f) {
                writeManifest(f,
                    "0 Vostrane_lores_00.x\n30 Vostrane_lores_01.x\n30 "
                    "Vostrane_lores_02.x\n");
            },
            "keyframes.txt", "line 4: time 30 ms is not after the entry before it"},
        {"first line",
            [](const TempFolder& f) {
                std::ofstream(f.path() / "keyframes.txt") << "velorin-keyframes\n0 a.x\n1 b.x\n";
            },
            "keyframes.txt", "line 1: the first line must be"},
        {"manifest not a file",
            [](const TempFolder& f) { std::filesystem::create_directory(f.path() / "keyframes.txt"); }, "keyframes.txt",
            "cannot be read: "},
        {"missing file",
            [](const TempFolder& f) {
                writeManifest(f, "0 Vostrane_lores_00.x\n30 Vostrane_lores_01.x\n\n60 pose_00099.x\n");
            },
            "pose_00099.x", "missing: named on line 5 of "},
        {"file that does not load",
            [](const TempFolder& f) {
                std::ofstream(f.path() / "bad.x") << "xof 0303txt 0032\nMesh {";
                writeManifest(f, "0 Vostrane_lores_00.x\n30 bad.x\n");
            },
            "bad.x", "does not load: "},
        {"vertex count",
            [](const TempFolder& f) {
                ASSERT_EQ(xfile::writeFile(f.path() / "more.x", withExtraVertex(1), xfile::Format::Text), "");
                writeManifest(f, "0 Vostrane_lores_00.x\n30 more.x\n60 Vostrane_lores_00.x\n");
            },
            "more.x", "vertices, but "},
        {"step between entries",
            [](const TempFolder& f) {
                ASSERT_EQ(xfile::writeFile(f.path() / "shuffled.x", shuffled(1), xfile::Format::Text), "");
                writeManifest(f, "0 Vostrane_lores_00.x\n30 Vostrane_lores_01.x\n# the odd one\n60 shuffled.x\n");
            },
            "shuffled.x", "(line 3 to line 5 of "},
        {"texture of a later pose",
            [](const TempFolder& f) {
                xfile::SourceMesh mesh = buildGullPose(1);
                mesh.materials[kPlumage].textureFilename = "gone.bmp";
                ASSERT_EQ(xfile::writeFile(f.path() / "other.x", mesh, xfile::Format::Text), "");
                writeManifest(f, "0 Vostrane_lores_00.x\n30 other.x\n");
            },
            "other.x", "texture \"gone.bmp\" missing"},
    };
    for (const BrokenTimedSet& c : cases) {
        TempFolder folder(std::string("check-timed-broken"));
        ASSERT_EQ(writeKeyFrameSet(folder.path()), "");
        c.breakIt(folder);
        const CheckRun result = run({folder.path().string()});
        EXPECT_EQ(result.status, kNotFit) << c.name << "\n" << result.output;
        const std::string prefix = (folder.path() / c.file).string() + ": error: ";
        const auto findings = linesWith(result.errors, prefix);
        ASSERT_FALSE(findings.empty()) << c.name << ": no finding names " << c.file << ":\n" << result.errors;
        EXPECT_NE(findings.front().find(c.expected), std::string::npos) << c.name << ": " << findings.front();
        EXPECT_EQ(linesWith(result.output, "key-frame set: not fit to play").size(), 1u) << c.name;
    }
}

// A shuffled pose between two others breaks both of its steps, and the end's
// jump back to entry 0 is no step.
TEST(TimedKeyframeCheck, StepsAreBetweenConsecutiveEntries)
{
    TempFolder folder("check-timed-steps");
    ASSERT_EQ(writeKeyFrameSet(folder.path()), "");
    ASSERT_EQ(xfile::writeFile(folder.path() / "shuffled.x", shuffled(1), xfile::Format::Text), "");
    writeManifest(folder, "0 Vostrane_lores_00.x\n30 shuffled.x\n60 Vostrane_lores_01.x\n90 Vostrane_lores_02.x\n");
    const CheckRun result = run({folder.path().string()});
    EXPECT_EQ(result.status, kNotFit);
    const auto findings = linesWith(result.errors, "the vertex order differs");
    ASSERT_EQ(findings.size(), 2u) << result.errors;
    EXPECT_TRUE(findings[0].starts_with((folder.path() / "shuffled.x").string() + ": error: ")) << findings[0];
    EXPECT_NE(findings[0].find("from " + poseFile(folder, 0) + " (line 2 to line 3 of"), std::string::npos)
        << findings[0];
    EXPECT_TRUE(findings[1].starts_with(poseFile(folder, 1) + ": error: ")) << findings[1];
    EXPECT_NE(findings[1].find("(line 3 to line 4 of"), std::string::npos) << findings[1];

    // The last entry back to the first is the cycle's wrap, not a step: a shuffled last pose shows once.
    writeManifest(folder, "0 Vostrane_lores_00.x\n30 Vostrane_lores_01.x\n60 shuffled.x\n");
    const CheckRun last = run({folder.path().string()});
    EXPECT_EQ(linesWith(last.errors, "the vertex order differs").size(), 1u) << last.errors;
}

// A set with times is checked alone: its files are the manifest's, not those of other operands.
TEST(TimedKeyframeCheck, IsTheOnlyOperand)
{
    TempFolder folder("check-timed-alone");
    ASSERT_EQ(writeKeyFrameSet(folder.path()), "");
    writeManifest(folder, gullSchedule());
    const CheckRun result = run({folder.path().string(), poseFile(folder, 1)});
    EXPECT_EQ(result.status, kUsageError);
    EXPECT_NE(result.errors.find("a set with times is checked alone"), std::string::npos) << result.errors;
}

TEST(KeyframeCheck, WrongCommandLinesAreRefusedWithTheUsage)
{
    const std::vector<std::string> wrong[] = {{}, {"--info"}, {"--quiet"}, {"--bogus", "a.x"}, {"-x", "a.x"},
        {"--info=yes", "a.x"}, {"--info", "--quiet", "a.x"}};
    for (const auto& args : wrong) {
        const CheckRun result = run(args);
        EXPECT_EQ(result.status, kUsageError) << result.errors;
        EXPECT_EQ(result.output, "");
        EXPECT_NE(result.errors.find("\nusage: keyframe-check"), std::string::npos) << result.errors;
    }
    EXPECT_EQ(run({"--bogus", "a.x"}).errors.rfind("keyframe-check: unknown option --bogus\n", 0), 0u);
    EXPECT_EQ(run({"-x"}).errors.rfind("keyframe-check: unknown option -x\n", 0), 0u);
}

TEST(KeyframeCheck, HelpAndVersionOpenNoFile)
{
    const CheckRun help = run({"--help", "nowhere.x"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: keyframe-check", 0), 0u) << help.output;
    EXPECT_EQ(help.errors, "");
    const CheckRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("keyframe-check (Velorin) ") + VELORIN_VERSION + "\n");
}

}  // namespace
}  // namespace keyframes

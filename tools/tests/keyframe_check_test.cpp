#include "check/keyframe_check.h"
#include "generator/keyframe_set.h"
#include "model/gull_model.h"
#include "temp_folder.h"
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

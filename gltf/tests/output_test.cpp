// How keyframe-gen's glTF modes put their output on disk: the import writes
// each pose as it comes into a staging folder and replaces OUTDIR's set whole
// (generator/set_output.h); the export writes OUT.glb whole, and only over a
// regular file that is not one of its own inputs.
#include "generator/keyframe_set.h"
#include "gltf_modes/gltf_commands.h"
#include "gltf_modes/output_files.h"
#include "model/gull_model.h"
#include "temp_folder.h"
#include <keyset/files.h>
#include <xfile/xfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace keyframes::gltf {
namespace {

using keyframes::testing::TempFolder;

std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string text(const std::vector<std::byte>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> filesIn(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = contents(entry.path());
    return files;
}

// The staging folder beside `folder`, or an empty path.
std::filesystem::path stagingBeside(const std::filesystem::path& folder)
{
    for (const std::string& name : namesIn(folder.parent_path())) {
        if (name.starts_with("." + folder.filename().string() + ".keyframe-gen-"))
            return folder.parent_path() / name;
    }
    return {};
}

OutputOptions failing(OutputStep step, int error, const std::string& name = {})
{
    OutputOptions options;
    options.fault = [=](OutputStep at, const std::string& what) {
        return at == step && (name.empty() || what == name) ? error : 0;
    };
    return options;
}

void writeOldSet(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < keyset::kFileCount; ++i)
        std::ofstream(folder / keyset::fileName(i)) << "old " << i;
    std::ofstream(folder / "notes.txt") << "mine";
}

// The import hands each pose to the sink; by the time the next one comes,
// the file is on disk in the staging folder and OUTDIR is still as it was.
TEST(ImportOutput, EachPoseIsOnDiskBeforeTheNextComes)
{
    TempFolder temp("import-streams");
    const auto outdir = temp.path() / "out";
    writeOldSet(outdir);
    const auto old = filesIn(outdir);
    int poses = 0;
    Importer importer = [&](const std::filesystem::path&, const ImportOptions&, const ImportSink& sink,
                            std::vector<std::string>& notes) -> std::string {
        for (int k = 0; k < keyset::kFileCount; ++k) {
            const xfile::SourceMesh pose = buildGullPose(k);
            if (std::string problem = sink.pose(k, pose); !problem.empty())
                return problem;
            ++poses;
            const std::filesystem::path staging = stagingBeside(outdir);
            EXPECT_FALSE(staging.empty());
            if (staging.empty())
                return "no staging folder";
            std::vector<std::string> expected;
            for (int i = 0; i <= k; ++i)
                expected.push_back(keyset::fileName(i));
            EXPECT_EQ(namesIn(staging), expected);
            EXPECT_EQ(contents(staging / keyset::fileName(k)), text(xfile::writeMemory(pose, xfile::Format::Text)));
            EXPECT_EQ(filesIn(outdir), old);
        }
        notes.push_back("a stand-in importer");
        return sink.texture({"image.png", {std::byte {1}, std::byte {2}}});
    };
    std::ostringstream out, err;
    ASSERT_EQ(importCommand("stand-in.glb", {}, outdir, out, err, {}, importer), 0) << err.str();
    EXPECT_EQ(poses, keyset::kFileCount);
    EXPECT_EQ(out.str(), "stand-in.glb: a stand-in importer\nwrote 14 files into " + outdir.string() + "\n");
    EXPECT_EQ(
        contents(outdir / keyset::fileName(12)), text(xfile::writeMemory(buildGullPose(12), xfile::Format::Text)));
    EXPECT_EQ(contents(outdir / "image.png"), "\x01\x02");
    EXPECT_EQ(contents(outdir / "notes.txt"), "mine");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"out"});
}

// A write that fails at frame 05 ends the import there, with the system's
// reason, and leaves OUTDIR as it was.
TEST(ImportOutput, AFailedWriteEndsTheImportAndKeepsTheOldSet)
{
    TempFolder temp("import-fails");
    const auto outdir = temp.path() / "out";
    writeOldSet(outdir);
    const auto old = filesIn(outdir);
    int offered = 0;
    Importer importer = [&](const std::filesystem::path&, const ImportOptions&, const ImportSink& sink,
                            std::vector<std::string>&) -> std::string {
        for (int k = 0; k < keyset::kFileCount; ++k) {
            ++offered;
            if (std::string problem = sink.pose(k, buildGullPose(k)); !problem.empty())
                return problem;
        }
        return {};
    };
    std::ostringstream out, err;
    EXPECT_EQ(importCommand("stand-in.glb", {}, outdir, out, err,
                  failing(OutputStep::Write, ENOSPC, keyset::fileName(5)), importer),
        1);
    EXPECT_EQ(offered, 6);
    EXPECT_NE(
        err.str().find((outdir / keyset::fileName(5)).string() + ": cannot write the file: " + std::strerror(ENOSPC)),
        std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(filesIn(outdir), old);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string> {"out"});
}

class RealImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(writeKeyFrameSet(temp_.path() / "set"), "");
        std::ostringstream out, err;
        ASSERT_EQ(exportCommand(temp_.path() / "set", glb(), out, err), 0) << err.str();
    }
    std::filesystem::path glb() const { return temp_.path() / "gull.glb"; }
    TempFolder temp_ {"real-import"};
};

TEST_F(RealImport, AFailedSwapLeavesOutdirAsItWas)
{
    const auto outdir = temp_.path() / "out";
    writeOldSet(outdir);
    const auto old = filesIn(outdir);
    std::ostringstream out, err;
    EXPECT_EQ(importCommand(glb(), {}, outdir, out, err, failing(OutputStep::Exchange, EIO)), 1);
    EXPECT_NE(err.str().find(std::strerror(EIO)), std::string::npos) << err.str();
    EXPECT_EQ(filesIn(outdir), old);
    EXPECT_EQ(stagingBeside(outdir), std::filesystem::path());

    std::ostringstream out2, err2;
    ASSERT_EQ(importCommand(glb(), {}, outdir, out2, err2), 0) << err2.str();
    EXPECT_EQ(contents(outdir / "notes.txt"), "mine");
    EXPECT_NE(contents(outdir / keyset::fileName(0)), "old 0");
    EXPECT_TRUE(xfile::readFile(outdir / keyset::fileName(12)).ok());
}

// What --to-gltf refuses to write over; each stays as it was.
TEST_F(RealImport, ExportRefusesWhatIsNotARegularFileOrIsAnInput)
{
    const auto set = temp_.path() / "set";
    const auto at = [&](const std::string& name) { return temp_.path() / name; };
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0644), 0);
    std::filesystem::create_directories(at("folder"));
    std::filesystem::create_hard_link(set / keyset::fileName(3), at("alias.x"));
    std::filesystem::create_directory_symlink("set", at("setlink"));
    std::ofstream(at("target.glb")) << "target";
    std::filesystem::create_symlink("target.glb", at("link.glb"));
    std::filesystem::create_symlink("set/" + keyset::fileName(0), at("framelink"));
    const bool device = ::mknod(at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // as root: /dev/null's twin

    struct Case {
        std::filesystem::path out;
        std::string says;
    };
    std::vector<Case> cases {
        {at("fifo"), "a FIFO, not a regular file"},
        {at("folder"), "a folder, not a regular file"},
        {set, "a folder, not a regular file"},
        {set / keyset::fileName(0), "one of the files it would be made from"},
        {set / keyset::fileName(12), "one of the files it would be made from"},
        {set / kTextureFileName, "one of the files it would be made from"},
        {at("alias.x"), "one of the files it would be made from"},
        {at("setlink") / keyset::fileName(7), "one of the files it would be made from"},
        {at("framelink"), "one of the files it would be made from"},
        {at("link.glb"), "a symbolic link, which is not written through"},
    };
    if (device)
        cases.push_back({at("null"), "a character device, not a regular file"});
    const auto before = filesIn(set);
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.out.string());
        struct stat was { };
        ASSERT_EQ(::lstat(refused.out.c_str(), &was), 0);
        std::ostringstream out, err;
        EXPECT_EQ(exportCommand(set, refused.out, out, err), 1);
        EXPECT_NE(err.str().find(refused.says), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
        struct stat now { };
        ASSERT_EQ(::lstat(refused.out.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, was.st_ino);
        EXPECT_EQ(now.st_mode, was.st_mode);
        EXPECT_EQ(now.st_size, was.st_size);
    }
    EXPECT_EQ(filesIn(set), before);
    EXPECT_EQ(contents(at("target.glb")), "target");
    for (const std::string& name : namesIn(temp_.path()))
        EXPECT_FALSE(name.starts_with(".")) << name;  // no temporary file left
}

TEST_F(RealImport, AFailedExportLeavesTheOldFileAndNoTemporary)
{
    const auto set = temp_.path() / "set";
    const auto out = temp_.path() / "out.glb";
    std::ofstream(out) << "old";
    ::chmod(out.c_str(), 0640);
    for (OutputStep step : {OutputStep::Write, OutputStep::Replace}) {
        SCOPED_TRACE(static_cast<int>(step));
        std::ostringstream said, err;
        EXPECT_EQ(exportCommand(set, out, said, err, failing(step, EIO)), 1);
        EXPECT_NE(err.str().find(out.string() + ": cannot "), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(std::strerror(EIO)), std::string::npos) << err.str();
        EXPECT_EQ(contents(out), "old");
        EXPECT_EQ(namesIn(temp_.path()), (std::vector<std::string> {"gull.glb", "out.glb", "set"}));
    }
    std::ostringstream said, err;
    ASSERT_EQ(exportCommand(set, out, said, err), 0) << err.str();
    EXPECT_EQ(contents(out), contents(temp_.path() / "gull.glb"));
    struct stat status { };
    ::stat(out.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0640u);  // the old file's permissions
}

TEST_F(RealImport, SigtermWhileExportingRemovesTheTemporaryFile)
{
    const auto set = temp_.path() / "set";
    const auto out = temp_.path() / "out.glb";
    std::ofstream(out) << "old";
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        OutputOptions options;
        options.fault = [&](OutputStep step, const std::string&) {
            char byte = 'r';
            if (step == OutputStep::Write && (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1))
                ::_exit(4);
            return 0;
        };
        std::ostringstream said, err;
        ::_exit(exportCommand(set, out, said, err, options) == 0 ? 0 : 3);
    }
    ASSERT_GT(child, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // the temporary file is there, being written
    EXPECT_EQ(namesIn(temp_.path()).size(), 4u);
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(namesIn(temp_.path()), (std::vector<std::string> {"gull.glb", "out.glb", "set"}));
    EXPECT_EQ(contents(out), "old");
}

}  // namespace
}  // namespace keyframes::gltf

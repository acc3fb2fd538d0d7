// web_pack_gull on sets that once made it write where it should not: a texture
// named like one of the page's own files, a texture that is a symbolic link
// leading out of the set, and a set that fails half-way, after which the page
// must hold its old data whole. Each set is a small one made here: 13 poses of
// one triangle whose material names the texture.
#include <keyset/files.h>
#include <xfile/xfile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file below `folder` (links as "-> target"), by its path relative to it, with its bytes.
std::map<std::string, std::string> treeOf(const fs::path& folder)
{
    std::map<std::string, std::string> tree;
    for (auto at = fs::recursive_directory_iterator(folder); at != fs::recursive_directory_iterator(); ++at) {
        const std::string name = fs::relative(at->path(), folder).string();
        if (at->is_symlink())
            tree[name] = "-> " + fs::read_symlink(at->path()).string();
        else if (at->is_regular_file())
            tree[name] = readText(at->path());
        else
            tree[name + "/"] = "";
    }
    return tree;
}

struct PackRun {
    int status = -1;
    std::string error;
};

PackRun packGull(const fs::path& set, const fs::path& page)
{
    const fs::path errors = page.parent_path() / "stderr.txt";
    const std::string command =
        "'" WEB_PACK_GULL "' '" + set.string() + "' '" + page.string() + "' 2>'" + errors.string() + "'";
    const int raw = std::system(command.c_str());
    PackRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.error = readText(errors);
    return run;
}

class PackGullTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() /
            ("web-pack-gull-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // The page's own files, which no set may touch.
        writeText(page() / "index.html", "<!-- the page -->");
        writeText(page() / "main.js", "// the page's own main.js");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path page() const { return root_ / "page"; }

    // A set of 13 poses in `folder`, its material's texture named `texture`
    // (not written here), its first vertex at x = `x`.
    fs::path makeSet(const std::string& folder, const std::string& texture, float x = 0)
    {
        const fs::path set = root_ / folder;
        fs::create_directories(set);
        xfile::SourceMesh mesh;
        mesh.positions = {{x, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh.triangles = {{0, 1, 2}};
        mesh.triangleMaterials = {0};
        xfile::Material material;
        material.diffuse = {1, 1, 1, 1};
        material.textureFilename = texture;
        mesh.materials = {material};
        for (int file = 0; file < keyset::kFileCount; ++file)
            EXPECT_EQ(xfile::writeFile(set / keyset::fileName(file), mesh, xfile::Format::Text), "");
        return set;
    }

    fs::path root_;
};

TEST_F(PackGullTest, TexturesGoIntoTheirOwnFolderAndNeverReplaceThePagesFiles)
{
    const fs::path set = makeSet("set", "main.js");
    writeText(set / "main.js", "TEXTURE BYTES");
    const PackRun run = packGull(set, page());
    ASSERT_EQ(run.status, 0) << run.error;
    EXPECT_EQ(readText(page() / "main.js"), "// the page's own main.js");
    EXPECT_EQ(readText(page() / "index.html"), "<!-- the page -->");
    EXPECT_EQ(readText(page() / "data" / "textures" / "main.js"), "TEXTURE BYTES");
    EXPECT_NE(readText(page() / "data" / "gull.json").find("\"texture\": \"main.js\""), std::string::npos);
    EXPECT_GT(fs::file_size(page() / "data" / "gull.bin"), 0u);
}

// No symbolic link in the set is followed (as the viewer follows none): one
// that leads out of the set, one through a linked folder, one that stays inside.
TEST_F(PackGullTest, ATextureThatIsASymbolicLinkIsRefusedAndNothingOfItIsCopied)
{
    const std::string secret = "SECRET FROM OUTSIDE THE SET";
    writeText(root_ / "outside" / "skin.png", secret);
    const struct {
        const char* texture;
        const char* link;  // made at the texture's name, or its first folder's
        const char* to;
        const char* says;
    } cases[] = {
        {"skin.png", "skin.png", "../outside/skin.png", "a symbolic link, which is not followed"},
        {"maps/skin.png", "maps", "../outside", "a path through the symbolic link \"maps\", which is not followed"},
        {"inside.png", "inside.png", "Vostrane_lores_00.x", "a symbolic link, which is not followed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        const fs::path set = makeSet(std::string("set-") + c.link, c.texture);
        fs::create_symlink(c.to, set / c.link);
        const auto before = treeOf(page());
        const PackRun run = packGull(set, page());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.error.find(std::string("texture \"") + c.texture + "\": cannot read"), std::string::npos)
            << run.error;
        EXPECT_NE(run.error.find(c.says), std::string::npos) << run.error;
        EXPECT_EQ(treeOf(page()), before);
        for (const auto& [name, bytes] : treeOf(page()))
            EXPECT_EQ(bytes.find(secret), std::string::npos) << name;
    }
}

// The page's data is replaced whole: a set that fails after its key frames
// were packed (its texture cannot be read) leaves the page as it was, and a
// set that packs leaves nothing of the old data beside its own.
TEST_F(PackGullTest, ThePagesDataIsReplacedWholeOrNotAtAll)
{
    const fs::path first = makeSet("first", "old.png", 0);
    writeText(first / "old.png", "OLD TEXTURE");
    ASSERT_EQ(packGull(first, page()).status, 0);
    const auto packed = treeOf(page());

    const fs::path broken = makeSet("broken", "missing.png", 0.5f);
    const PackRun failed = packGull(broken, page());
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.error.find("texture \"missing.png\": cannot read"), std::string::npos) << failed.error;
    EXPECT_EQ(treeOf(page()), packed) << "the page holds part of the set that failed";

    const fs::path second = makeSet("second", "new.png", 0.25f);
    writeText(second / "new.png", "NEW TEXTURE");
    const PackRun run = packGull(second, page());
    ASSERT_EQ(run.status, 0) << run.error;
    auto now = treeOf(page());
    EXPECT_EQ(now["data/textures/new.png"], "NEW TEXTURE");
    EXPECT_NE(now["data/gull.bin"], packed.at("data/gull.bin"));
    EXPECT_NE(now["data/gull.json"], packed.at("data/gull.json"));
    // Nothing else: no old texture, no staging folder beside the data.
    for (const char* name : {"data/textures/new.png", "data/gull.bin", "data/gull.json"})
        now.erase(name);
    EXPECT_EQ(now,
        (std::map<std::string, std::string> {{"data/", ""}, {"data/textures/", ""}, {"index.html", "<!-- the page -->"},
            {"main.js", "// the page's own main.js"}}));
}

TEST_F(PackGullTest, APageDataThatIsNoFolderIsRefusedAndLeftAlone)
{
    const fs::path set = makeSet("set", "skin.png");
    writeText(set / "skin.png", "SKIN");
    fs::create_symlink("../elsewhere", page() / "data");
    const PackRun run = packGull(set, page());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.error.find("data: is there but is not a folder"), std::string::npos) << run.error;
    EXPECT_EQ(fs::read_symlink(page() / "data"), "../elsewhere");
    EXPECT_FALSE(fs::exists(root_ / "elsewhere"));
}

}  // namespace

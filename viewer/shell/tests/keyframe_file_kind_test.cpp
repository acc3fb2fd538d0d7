// What --keyframes makes of a file by its content: glTF (binary or JSON), a .x file, or neither.
#include "shell/keyframe_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>

namespace shell {
namespace {

KeyFrameFileKind KindOf(const std::string& text)
{
    return KindOfKeyFrameFile(std::as_bytes(std::span(text.data(), text.size())));
}

TEST(KeyFrameFileKindTest, TellsAFileByItsContent)
{
    struct Case {
        const char* what;
        std::string bytes;
        KeyFrameFileKind kind;
    };
    using enum KeyFrameFileKind;
    const Case cases[] = {
        {"the GLB magic", std::string("glTF\x02\x00\x00\x00", 8), Gltf},
        {"the GLB magic alone", "glTF", Gltf},
        {"a glTF JSON, asset first", R"({"asset":{"version":"2.0"}})", Gltf},
        {"asset after other members, spaces and a byte-order mark",
            "\xEF\xBB\xBF \n{ \"scene\" : 0, \"nodes\": [{\"name\": \"a}\\\"]\"}], \"x\": true ,\r\n\t\"asset\": {}}",
            Gltf},
        {"asset spelt with an escape", R"({"\u0061sset": {}})", Gltf},
        {"a JSON object without asset", R"({"assets": {}, "version": "2.0"})", Other},
        {"asset only inside another member", R"({"extras": {"asset": {}}})", Other},
        {"asset only inside a string", R"({"name": "\"asset\": 1"})", Other},
        {"an empty object", "{}", Other},
        {"a JSON array", R"([{"asset": {}}])", Other},
        {"JSON cut short before asset", R"({"scene": [0, 1)", Other},
        {"a text .x file", "xof 0303txt 0032\nMesh {}", XFile},
        {"a binary .x file", "xof 0303bin 0032", XFile},
        {"an image", "\x89PNG\r\n\x1a\n", Other},
        {"nothing", "", Other},
        {"the magic's case matters", "GLTF", Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindOf(c.bytes), c.kind) << c.what;
}

TEST(KeyFrameFileKindTest, OnlyAGltfFileIsTaken)
{
    EXPECT_EQ(KindRefusal(KeyFrameFileKind::Gltf), "");
    EXPECT_EQ(
        KindRefusal(KeyFrameFileKind::XFile), "a .x file, one key frame of a set: name the folder that holds the set");
    EXPECT_EQ(KindRefusal(KeyFrameFileKind::Other), "not a folder, nor a glTF file (.glb or .gltf)");
}

}  // namespace
}  // namespace shell

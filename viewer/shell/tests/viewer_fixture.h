// A viewer on the recording platform, with the thirteen key-frame files in
// memory: file k holds three vertices whose x is k + the vertex number, and
// the first file also two materials, one with a texture and one without.
#pragma once

#include "shell/frm_main.h"

#include "animation/morvane_binding.h"
#include "platform/message_text.h"
#include "platform/path_separator.h"
#include "platform/recording/format.h"
#include "platform/recording/recording.h"
#include <keyset/files.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace shell::testing {

using Texts = std::vector<std::string>;

inline constexpr int kLoadingLines = 15;  // one per GenerateKeyFrame

// The recording platform's parts, as the viewer takes them.
inline ViewerPlatform PartsOf(platform::recording::Platform& p)
{
    return {p.Window(), p.Clock(), p.ProgramLocation(), p.Fonts(), p.Graphics()};
}

inline platform::Material TestMaterial(float red)
{
    platform::Material m {};
    m.Diffuse = {red, 0.5f, 0.25f, 1};
    m.Ambient = {0.125f, 0.125f, 0.125f, 1};
    m.Power = 8;
    return m;
}

// A file of a folder as the viewer names it, with the platform's separator.
inline std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder + platform::kPathSeparator + name;
}

inline std::string KeyFramePath(int file, const std::string& folder = "/velorin")
{
    return InFolder(folder, keyset::fileName(file));
}

inline void AddKeyFrameFiles(platform::recording::Platform& p, std::vector<platform::Material> materials,
    std::vector<std::string> textureNames, const std::string& folder = "/velorin")
{
    for (int file = 0; file < keyset::kFileCount; ++file) {
        const auto k = static_cast<float>(file);
        std::vector<std::array<float, 6>> vertices {
            {k, 0.5f * k, 0, 0, 0, 1}, {k + 1, 1.5f * k, 0.25f, 0, 1, 0}, {k + 2, 0.1f * k * k, 1, 1, 0, 0}};
        p.AddMesh(KeyFramePath(file, folder),
            file == 0 ? platform::recording::MeshFromVertices(vertices, materials, textureNames)
                      : platform::recording::MeshFromVertices(vertices));
    }
    p.AddTexture(InFolder(folder, "skin.png"));
}

// Matrices worked out apart from the code, in double: a float computation comes
// within 1e-5 (relative, or absolute below 1, where a translation's dot products cancel).
inline void ExpectMatrixNear(const platform::Matrix4& actual, const platform::Matrix4& expected)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column],
                1e-5 * std::max(1.0f, std::abs(expected.m[row][column])))
                << row << "," << column;
}

// A binding that finds no library: every driver pass fails, as without libMorvane.so.
inline constexpr const char* kNoLibrary = "libMorvane-not-here.so";

class ViewerTest : public ::testing::Test {
protected:
    explicit ViewerTest(const char* library = kNoLibrary) : morvane(library)
    {
        AddKeyFrameFiles(p, {TestMaterial(1), TestMaterial(0.75f)}, {"skin.png", ""});
        p.ClearLog();  // the window's event sink is set
    }

    // The calls logged from index `from` on.
    Texts TextsFrom(size_t from) const
    {
        const Texts all = p.Texts();
        return from < all.size() ? Texts(all.begin() + static_cast<std::ptrdiff_t>(from), all.end()) : Texts {};
    }

    Texts DrawnTexts() const
    {
        Texts texts;
        for (const std::string& call : p.Texts("DrawText")) {
            const auto open = call.find('"');
            const auto close = call.rfind('"');
            texts.push_back(call.substr(open + 1, close - open - 1));
        }
        return texts;
    }

    platform::recording::Platform p;
    animation::MorvaneBinding morvane;
    FrmMain frm {PartsOf(p), morvane};
};

}  // namespace shell::testing

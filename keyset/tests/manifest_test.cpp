// The manifest of a timed key-frame set: what is read from good texts, what is
// refused (and on which line), and that what is written reads back the same.
#include <keyset/manifest.h>
#include <keyset/schedule.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace keyset {
namespace {

struct GoodCase {
    const char* what;
    std::string text;
    std::vector<ManifestEntry> entries;
};

TEST(KeySetManifest, ReadsGoodManifests)
{
    const GoodCase cases[] = {
        {"two entries", "velorin-keyframes 1\n0 a.x\n1 b.x\n", {{0, "a.x"}, {1, "b.x"}}},
        {"CRLF, no final line end", "velorin-keyframes 1\r\n0 a.x\r\n250 b.x\r\n500 a.x",
            {{0, "a.x"}, {250, "b.x"}, {500, "a.x"}}},
        {"comments, blank lines, tabs and runs of spaces",
            "velorin-keyframes 1\n# poses\n\n  \t\n0\ta.x\n#x\n7   b.x\n", {{0, "a.x"}, {7, "b.x"}}},
        {"a name with spaces and UTF-8", "velorin-keyframes 1\n0 pose one.x\n2147483647 m\xc3\xb6we.x\n",
            {{0, "pose one.x"}, {2147483647, "m\xc3\xb6we.x"}}},
        {"leading zeros", "velorin-keyframes 1\n000 a.x\n010 a.x\n", {{0, "a.x"}, {10, "a.x"}}},
    };
    for (const GoodCase& c : cases) {
        const ManifestReading reading = parseManifest(c.text);
        ASSERT_TRUE(reading.ok()) << c.what << ": " << reading.error.describe("keyframes.txt");
        EXPECT_EQ(reading.manifest.entries, c.entries) << c.what;
    }
}

TEST(KeySetManifest, EntriesKnowTheirLines)
{
    const ManifestReading reading = parseManifest("velorin-keyframes 1\n# c\n0 a.x\n\n5 b.x\n");
    ASSERT_TRUE(reading.ok());
    ASSERT_EQ(reading.manifest.entries.size(), 2u);
    EXPECT_EQ(reading.manifest.entries[0].line, 3);
    EXPECT_EQ(reading.manifest.entries[1].line, 5);
    EXPECT_EQ(reading.manifest.cycleMs(), 5);
}

struct BadCase {
    std::string text;
    int line;          // the line the refusal names (0: the whole text)
    const char* says;  // a part of the refusal
};

TEST(KeySetManifest, RefusesBadManifestsNamingTheLine)
{
    const BadCase cases[] = {
        {"", 0, "is empty"},
        {"velorin-keyframes 2\n0 a.x\n1 b.x\n", 1, "first line"},
        {"\xef\xbb\xbfvelorin-keyframes 1\n0 a.x\n1 b.x\n", 1, "first line"},
        {"# comment first\nvelorin-keyframes 1\n0 a.x\n1 b.x\n", 1, "first line"},
        {"velorin-keyframes 1 \n0 a.x\n1 b.x\n", 1, "first line"},
        {"velorin-keyframes 1\n", 0, "holds 0 entries"},
        {"velorin-keyframes 1\n0 a.x\n", 0, "holds 1 entry"},
        {"velorin-keyframes 1\n5 a.x\n9 b.x\n", 2, "must be 0"},
        {"velorin-keyframes 1\n0 a.x\n9 b.x\n9 c.x\n", 4, "strictly increase"},
        {"velorin-keyframes 1\n0 a.x\n9 b.x\n3 c.x\n", 4, "strictly increase"},
        {"velorin-keyframes 1\n0 a.x\n-3 b.x\n", 3, "a whole number"},
        {"velorin-keyframes 1\n0 a.x\n+3 b.x\n", 3, "a whole number"},
        {"velorin-keyframes 1\n0 a.x\n1.5 b.x\n", 3, "a file name after the time"},
        {"velorin-keyframes 1\n0 a.x\n12\n", 3, "a file name after the time"},
        {"velorin-keyframes 1\n0 a.x\n12 \n", 3, "names no file"},
        {"velorin-keyframes 1\n0 a.x\n2147483648 b.x\n", 3, "larger than"},
        {"velorin-keyframes 1\n0 a.x\n99999999999999999999 b.x\n", 3, "larger than"},
        {"velorin-keyframes 1\n0 a.x\n1 sub/b.x\n", 3, "'/'"},
        {"velorin-keyframes 1\n0 a.x\n1 sub\\b.x\n", 3, "'\\'"},
        {"velorin-keyframes 1\n0 a.x\n1 C:b.x\n", 3, "':'"},
        {"velorin-keyframes 1\n0 a.x\n1 ..x\n", 3, "\"..\""},
        {"velorin-keyframes 1\n0 a.x\n1 b.X\n", 3, "does not end in \".x\""},
        {"velorin-keyframes 1\n0 a.x\n1 b.x \n", 3, "does not end in \".x\""},
        {"velorin-keyframes 1\n0 a.x\n1 .x\n", 3, "does not end in \".x\""},
        {"velorin-keyframes 1\n0 a.x\n1 b\rc.x\n", 3, "control character"},
        {std::string("velorin-keyframes 1\n0 a.x\n1 b\0c.x\n", 34), 3, "control character"},
        {"velorin-keyframes 1\n0 a\xff.x\n1 b.x\n", 0, "not UTF-8"},
        {"velorin-keyframes 1\n0 a\xc0\xaf.x\n1 b.x\n", 0, "not UTF-8"},
        {"velorin-keyframes 1\n0 a\xed\xa0\x80.x\n1 b.x\n", 0, "not UTF-8"},
        {"velorin-keyframes 1\n0 a\xe2\x82.x\n1 b.x\n", 0, "not UTF-8"},
    };
    for (const BadCase& c : cases) {
        const ManifestReading reading = parseManifest(c.text);
        EXPECT_FALSE(reading.ok()) << c.text;
        EXPECT_TRUE(reading.manifest.entries.empty()) << c.text;
        EXPECT_EQ(reading.error.line, c.line) << c.text << ": " << reading.error.message;
        EXPECT_NE(reading.error.message.find(c.says), std::string::npos) << c.text << ": " << reading.error.message;
    }
}

std::string manifestOfCount(std::size_t count)
{
    std::string text = "velorin-keyframes 1\n";
    for (std::size_t i = 0; i < count; ++i)
        text += std::to_string(i) + " p.x\n";
    return text;
}

TEST(KeySetManifest, HoldsUpToTenThousandAndOneEntries)
{
    EXPECT_TRUE(parseManifest(manifestOfCount(kManifestMaxEntries)).ok());
    const ManifestReading over = parseManifest(manifestOfCount(kManifestMaxEntries + 1));
    EXPECT_FALSE(over.ok());
    EXPECT_EQ(over.error.line, static_cast<int>(kManifestMaxEntries) + 2);
}

TEST(KeySetManifest, DescribesTheRefusalWithThePathAndLine)
{
    EXPECT_EQ((ManifestError {4, "time 3 ms is bad"}).describe("set/keyframes.txt"),
        "set/keyframes.txt line 4: time 3 ms is bad");
    EXPECT_EQ((ManifestError {0, "is empty"}).describe("set/keyframes.txt"), "set/keyframes.txt: is empty");
}

// The 13-file set as a manifest: 14 entries, the end naming file 00 again.
Manifest thirteenFileSet()
{
    Manifest manifest;
    for (int k = 0; k < kKeyFrameCount; ++k)
        manifest.entries.push_back({keyFrameTimeMs(k), fileName(fileOfKeyFrame(k))});
    return manifest;
}

TEST(KeySetManifest, WritesWhatItReads)
{
    const Manifest manifest = thirteenFileSet();
    const std::string text = manifestText(manifest);
    EXPECT_TRUE(text.starts_with("velorin-keyframes 1\n0 Vostrane_lores_00.x\n385 Vostrane_lores_01.x\n"));
    EXPECT_TRUE(text.ends_with("\n5000 Vostrane_lores_00.x\n"));
    const ManifestReading reading = parseManifest(text);
    ASSERT_TRUE(reading.ok()) << reading.error.message;
    EXPECT_EQ(reading.manifest.entries, manifest.entries);
    EXPECT_EQ(reading.manifest.cycleMs(), 5000);
}

TEST(KeySetManifest, RefusesToWriteWhatItWouldNotRead)
{
    const std::vector<std::vector<ManifestEntry>> bad = {
        {},
        {{0, "a.x"}},
        {{1, "a.x"}, {2, "b.x"}},
        {{0, "a.x"}, {0, "b.x"}},
        {{0, "a.x"}, {5, "../b.x"}},
        {{0, "a.x"}, {5, " b.x"}},
        {{0, "a.x"}, {5, "b.txt"}},
        {{0, "a.x"}, {5, "b\n.x"}},
        {{0, "a.x"}, {-5, "b.x"}},
    };
    for (const std::vector<ManifestEntry>& entries : bad) {
        const Manifest manifest {entries};
        EXPECT_FALSE(manifestRefusal(manifest).message.empty()) << entries.size();
        EXPECT_THROW(manifestText(manifest), std::invalid_argument) << entries.size();
    }
}

TEST(KeySetManifest, NamesEachFileOnce)
{
    const Manifest manifest = thirteenFileSet();
    const std::vector<std::string> files = manifest.distinctFiles();
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kFileCount));
    for (int f = 0; f < kFileCount; ++f)
        EXPECT_EQ(files[static_cast<std::size_t>(f)], fileName(f));
    const std::vector<std::size_t> indices = manifest.fileIndices();
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(kKeyFrameCount));
    for (int k = 0; k < kKeyFrameCount; ++k)
        EXPECT_EQ(indices[static_cast<std::size_t>(k)], static_cast<std::size_t>(fileOfKeyFrame(k)));

    const Manifest shuffled {{{0, "b.x"}, {1, "a.x"}, {2, "b.x"}, {3, "c.x"}, {4, "a.x"}}};
    EXPECT_EQ(shuffled.distinctFiles(), (std::vector<std::string> {"b.x", "a.x", "c.x"}));
    EXPECT_EQ(shuffled.fileIndices(), (std::vector<std::size_t> {0, 1, 0, 2, 1}));
}

}  // namespace
}  // namespace keyset

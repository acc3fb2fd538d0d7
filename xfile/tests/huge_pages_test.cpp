// When the reader's buffers ask for transparent huge pages: only where the
// kernel gives them without compacting memory inside the page fault.
#include "huge_pages.h"

#include <gtest/gtest.h>

#include <string_view>

namespace xfile::detail {
namespace {

TEST(HugePages, ChosenSettingIsTheBracketedWord)
{
    struct Case {
        std::string_view text;
        std::string_view chosen;
    };
    const Case cases[] = {
        {"always [madvise] never\n", "madvise"}, {"[always] madvise never\n", "always"},
        {"always defer defer+madvise madvise [never]\n", "never"},
        {"always defer [defer+madvise] madvise never", "defer+madvise"},
        {"always madvise never\n", ""},   // nothing chosen
        {"always [madvise never\n", ""},  // not closed
        {"", ""},                         // no such file
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenSetting(c.text), c.chosen) << c.text;
}

TEST(HugePages, AskedForOnlyWhereNoFaultCompacts)
{
    constexpr std::string_view kDefrag[] = {
        "[always] defer defer+madvise madvise never",
        "always [defer] defer+madvise madvise never",
        "always defer [defer+madvise] madvise never",
        "always defer defer+madvise [madvise] never",
        "always defer defer+madvise madvise [never]",
    };
    struct Case {
        std::string_view enabled;
        bool serves[5];  // for each defrag setting above
    };
    const Case cases[] = {
        {"[always] madvise never", {false, true, false, false, true}},
        {"always [madvise] never", {false, true, false, false, true}},
        {"always madvise [never]", {false, false, false, false, false}},
        {"", {false, false, false, false, false}},  // a kernel without transparent huge pages
    };
    for (const Case& c : cases) {
        for (size_t d = 0; d < std::size(kDefrag); ++d)
            EXPECT_EQ(hugePagesServe(c.enabled, kDefrag[d]), c.serves[d]) << c.enabled << " / " << kDefrag[d];
    }
    EXPECT_FALSE(hugePagesServe("always [madvise] never", ""));  // no defrag setting to read
}

TEST(HugePages, RequestsCoverTheWholePagesInsideTheRangeAlone)
{
    constexpr uintptr_t kPage = 0x1000, kHuge = 0x200000;
    struct Case {
        uintptr_t begin, end, page;
        PageRun pages;
    };
    const Case cases[] = {
        {0x1000, 0x3000, kPage, {0x1000, 0x2000}},          // aligned at both ends
        {0x1001, 0x3000, kPage, {0x2000, 0x1000}},          // the first page only partly inside
        {0x1000, 0x2fff, kPage, {0x1000, 0x1000}},          // the last page only partly inside
        {0x1000, 0x2000, kPage, {0x1000, 0x1000}},          // exactly one page
        {0x1001, 0x2fff, kPage, {}},                        // two pages, neither whole
        {0x1800, 0x2800, kPage, {}},                        // a page's size across a boundary
        {0x5000, 0x5000, kPage, {}},                        // empty
        {0x1ff000, 0x600001, kHuge, {0x200000, 0x400000}},  // 2 MiB blocks, both ends partly inside
        {0x1ff000, 0x3ff000, kHuge, {}},                    // 2 MiB that hold no whole 2 MiB block
    };
    for (const Case& c : cases) {
        const PageRun pages = wholePages(c.begin, c.end, c.page);
        EXPECT_EQ(pages.first, c.pages.first) << std::hex << c.begin << "-" << c.end;
        EXPECT_EQ(pages.bytes, c.pages.bytes) << std::hex << c.begin << "-" << c.end;
    }
}

}  // namespace
}  // namespace xfile::detail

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

}  // namespace
}  // namespace xfile::detail

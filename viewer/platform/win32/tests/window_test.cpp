// The Win32 window as the viewer uses it, under a real window system (Wine on
// Xvfb in the test suite), what is its own: its styles, messages of its own, font
// descriptions. What every window does is in the window cases
// (window_conformance_test.cpp, window_rig.cpp).
#include "platform/win32/font_description.h"
#include "platform/win32/logfont.h"
#include "platform/win32/win32_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace platform::win32 {
namespace {

struct Recorder final : WindowEvents {
    std::vector<std::string> events;
    void Click() override { events.push_back("Click"); }
    void KeyUp(int16_t keyCode, int16_t shift) override
    {
        events.push_back("KeyUp " + std::to_string(keyCode) + " " + std::to_string(shift));
    }
    void CloseRequest() override { events.push_back("CloseRequest"); }
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest() : window_(WindowDesign {"DirectX-Graphics: Lesson 01", 153, 418, 312, 213})
    {
        window_.SetEventSink(&sink_);
    }
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        ASSERT_TRUE(PostMessageA(window_.Native(), message, wParam, lParam));
    }

    Win32Window window_;
    Recorder sink_;
};

TEST_F(WindowTest, IsTheWindowAsDesigned)
{
    HWND native = window_.Native();
    char caption[64] {};
    GetWindowTextA(native, caption, sizeof caption);
    EXPECT_STREQ(caption, "DirectX-Graphics: Lesson 01");
    RECT client {};
    GetClientRect(native, &client);
    EXPECT_EQ(client.right - client.left, 312);
    EXPECT_EQ(client.bottom - client.top, 213);
    const LONG style = GetWindowLongA(native, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << "resizable or with buttons";
    EXPECT_TRUE(GetWindowLongA(native, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "a task-bar button";
    EXPECT_FALSE(IsWindowVisible(native)) << "shown before Show";
    window_.Show();
    EXPECT_TRUE(IsWindowVisible(native));
    EXPECT_EQ(window_.Handle(), reinterpret_cast<WindowHandle>(native));
}

// Letters keep their virtual-key codes; WM_CLOSE leaves the window to its owner.
TEST_F(WindowTest, KeysKeepTheirCodesAndACloseLeavesTheWindow)
{
    window_.Show();
    window_.DoEvents();
    sink_.events.clear();
    Post(WM_KEYUP, 'A');
    Post(WM_CLOSE);
    window_.DoEvents();
    EXPECT_EQ(sink_.events, (std::vector<std::string> {"KeyUp 65 0", "CloseRequest"}));
    EXPECT_TRUE(IsWindow(window_.Native())) << "a close request closed the window";
}

TEST_F(WindowTest, ConsoleBreakMessageIsACloseRequest)
{
    // What the console's Ctrl+C handler posts from its own thread (a real Ctrl+C
    // is the end-to-end run's: Wine turns SIGINT into one).
    Post(WM_APP + 1);
    window_.DoEvents();
    EXPECT_EQ(sink_.events, (std::vector<std::string> {"CloseRequest"}));
}

TEST_F(WindowTest, NoEventsAfterUnloadOrWithoutASink)
{
    window_.Show();
    window_.SetEventSink(nullptr);
    Post(WM_LBUTTONUP);
    window_.DoEvents();
    window_.SetEventSink(&sink_);
    window_.Unload();
    Post(WM_LBUTTONUP);
    Post(WM_KEYUP, VK_SPACE);
    window_.DoEvents();
    EXPECT_TRUE(sink_.events.empty());
    EXPECT_FALSE(IsWindowVisible(window_.Native()));
    EXPECT_THROW(window_.Show(), Failure);
}

// What the composition root hands the viewer: each description new, with the defaults.
TEST(FontDescription, TheFontsMakeIndependentLogFontDescriptions)
{
    Win32Fonts fonts;
    const auto first = fonts.NewFontDescription();
    const auto second = fonts.NewFontDescription();
    ASSERT_TRUE(first && second);
    first->SetName("Verdana");
    EXPECT_EQ(first->GetHandle().face, "Verdana");
    EXPECT_EQ(second->GetHandle().face, "MS Sans Serif");
    EXPECT_EQ(second->GetHandle().points, 8.0f);
    EXPECT_NE(dynamic_cast<LogFontDescription*>(second.get()), nullptr);
}

TEST(FontDescription, IsALogFontOfTheFaceAndThePointSizeAt96Dpi)
{
    LogFontDescription description;
    EXPECT_EQ(description.GetHandle().face, "MS Sans Serif");
    description.SetName("Verdana");
    description.SetSize(12);
    EXPECT_EQ(description.GetHandle().face, "Verdana");
    EXPECT_EQ(description.GetHandle().points, 12.0f);
    EXPECT_STREQ(description.LogFont().lfFaceName, "Verdana");
    EXPECT_EQ(description.LogFont().lfHeight, -16);  // 12 points at 96 dpi: a 16-pixel em
    EXPECT_EQ(description.LogFont().lfWeight, FW_NORMAL);

    const struct {
        const char* face;
        float points;
    } refused[] = {{"", 12}, {"A face name of more than thirty-one characters", 12}, {"Verdana", 0}, {"Verdana", -3},
        {"Verdana", 1001}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
        EXPECT_THROW(LogFontOf(FontHandle {c.face, c.points}), Failure);
    }
    // A refused change leaves the description as it was.
    EXPECT_THROW(description.SetSize(0), Failure);
    EXPECT_EQ(description.LogFont().lfHeight, -16);
}

}  // namespace
}  // namespace platform::win32

// The SDL window under a private X server, what is its own: SDL's events in
// Windows terms, SIGTERM as a close request, its flags, fonts. What every window
// does is in the window cases (window_conformance_test.cpp, window_rig.cpp).
#include "platform/sdl/font_description.h"
#include "platform/sdl/sdl_window.h"
#include "xvfb_fixture.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <limits>
#include <string>
#include <vector>

namespace platform::sdl {
namespace {

class RecordingSink : public WindowEvents {
public:
    void Click() override { log.push_back("click"); }
    void KeyUp(int16_t keyCode, int16_t shift) override
    {
        log.push_back("key " + std::to_string(keyCode) + " " + std::to_string(shift));
    }
    void CloseRequest() override { log.push_back("close"); }
    std::vector<std::string> log;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest() : window_({"window test", 20, 30, 312, 213}) { window().SetEventSink(&sink_); }
    ~WindowTest() override { window().SetEventSink(nullptr); }

    Window& window() { return window_; }

    static void PushKeyUp(SDL_Keycode key, Uint16 modifiers)
    {
        SDL_Event event {};
        event.type = SDL_KEYUP;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
    // A held key: its first press, then the repeats of the keyboard.
    static void PushKeyHeld(SDL_Keycode key, int repeats)
    {
        for (int i = 0; i <= repeats; ++i) {
            SDL_Event event {};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = key;
            event.key.repeat = i > 0 ? 1 : 0;
            SDL_PushEvent(&event);
        }
    }
    static void PushMouseUp(Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event event {};
        event.type = SDL_MOUSEBUTTONUP;
        event.button.button = button;
        SDL_PushEvent(&event);
    }

    testing::XvfbServer server_;
    SdlWindow window_;
    RecordingSink sink_;
};

TEST_F(WindowTest, EventsReachTheSinkOnlyInsideDoEvents)
{
    window().Show();
    window().DoEvents();  // whatever showing the window produced
    sink_.log.clear();
    PushKeyHeld(SDLK_SPACE, 3);  // a key held down is one key-up, on its release
    PushKeyUp(SDLK_SPACE, KMOD_LSHIFT | KMOD_LCTRL);
    PushMouseUp();
    PushKeyUp(SDLK_AUDIOPLAY, KMOD_NONE);  // no Windows code: not delivered
    PushKeyUp(SDLK_q, KMOD_NONE);
    EXPECT_TRUE(sink_.log.empty());
    window().DoEvents();
    EXPECT_EQ((std::vector<std::string> {"key 32 3", "click", "key 81 0"}), sink_.log);
}

// The window's click is the left button's release; the other buttons, and
// pressing the left one, do nothing.
TEST_F(WindowTest, OnlyTheLeftButtonsReleaseIsAClick)
{
    window().Show();
    window().DoEvents();
    sink_.log.clear();
    for (const Uint8 button : {SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2})
        PushMouseUp(button);
    SDL_Event press {};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&press);
    window().DoEvents();
    EXPECT_TRUE(sink_.log.empty());
    PushMouseUp(SDL_BUTTON_LEFT);
    window().DoEvents();
    EXPECT_EQ((std::vector<std::string> {"click"}), sink_.log);
}

TEST_F(WindowTest, SigtermBecomesACloseRequest)
{
    window().Show();
    window().DoEvents();
    sink_.log.clear();
    std::raise(SIGTERM);
    window().DoEvents();
    EXPECT_EQ((std::vector<std::string> {"close"}), sink_.log);
}

TEST_F(WindowTest, NoEventsWithoutASinkOrAfterUnload)
{
    window().Show();
    window().SetEventSink(nullptr);
    PushMouseUp();
    window().DoEvents();
    window().SetEventSink(&sink_);
    window().Unload();
    PushMouseUp();
    PushKeyUp(SDLK_SPACE, KMOD_NONE);
    window().DoEvents();
    EXPECT_TRUE(sink_.log.empty());
    EXPECT_FALSE(SDL_GetWindowFlags(reinterpret_cast<SDL_Window*>(window().Handle())) & SDL_WINDOW_SHOWN);
}

TEST_F(WindowTest, WindowIsHiddenUntilShownAndPlacedAsDesigned)
{
    auto* native = reinterpret_cast<SDL_Window*>(window().Handle());
    ASSERT_NE(nullptr, native);
    EXPECT_FALSE(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN);
    window().Show();
    const Uint32 flags = SDL_GetWindowFlags(native);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(flags & SDL_WINDOW_SKIP_TASKBAR);
    EXPECT_STREQ("window test", SDL_GetWindowTitle(native));
    int width = 0, height = 0;
    SDL_GetWindowSize(native, &width, &height);
    EXPECT_EQ(312, width);
    EXPECT_EQ(213, height);
}

TEST(FontDescriptionTest, HandleCarriesFaceAndSize)
{
    SystemFontDescription description;
    description.SetName("Verdana");
    description.SetSize(12);
    const FontHandle handle = description.GetHandle();
    EXPECT_EQ("Verdana", handle.face);
    EXPECT_EQ(12.0f, handle.points);
}

// What the composition root hands the viewer: each description new, with the defaults.
TEST(FontDescriptionTest, TheFontsMakeIndependentDescriptionsWithTheDefaults)
{
    SdlFonts fonts;
    const auto first = fonts.NewFontDescription();
    const auto second = fonts.NewFontDescription();
    ASSERT_TRUE(first && second);
    first->SetName("Verdana");
    EXPECT_EQ("Verdana", first->GetHandle().face);
    EXPECT_EQ("MS Sans Serif", second->GetHandle().face);
    EXPECT_EQ(8.0f, second->GetHandle().points);
}

TEST(FontDescriptionTest, ImpossibleValuesFailAndKeepThePreviousOnes)
{
    SystemFontDescription description;
    description.SetName("Verdana");
    description.SetSize(12);
    EXPECT_THROW(description.SetName(""), Failure);
    for (const float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 5000.0f})
        EXPECT_THROW(description.SetSize(size), Failure) << size;
    EXPECT_EQ("Verdana", description.GetHandle().face);
    EXPECT_EQ(12.0f, description.GetHandle().points);
}

}  // namespace
}  // namespace platform::sdl

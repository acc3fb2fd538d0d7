#include "platform/sdl/virtual_keys.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

struct KeyCase {
    SDL_Keycode key;
    int16_t virtualKey;
};

class VirtualKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyTest, MapsToWindowsNumbering)
{
    const auto mapped = VirtualKeyOf(GetParam().key);
    ASSERT_TRUE(mapped.has_value()) << SDL_GetKeyName(GetParam().key);
    EXPECT_EQ(GetParam().virtualKey, *mapped) << SDL_GetKeyName(GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(KeyCase{SDLK_SPACE, 32}, KeyCase{SDLK_a, 65}, KeyCase{SDLK_z, 90}, KeyCase{SDLK_0, 48},
                      KeyCase{SDLK_9, 57}, KeyCase{SDLK_RETURN, 13}, KeyCase{SDLK_ESCAPE, 27},
                      KeyCase{SDLK_BACKSPACE, 8}, KeyCase{SDLK_TAB, 9}, KeyCase{SDLK_LEFT, 37}, KeyCase{SDLK_UP, 38},
                      KeyCase{SDLK_RIGHT, 39}, KeyCase{SDLK_DOWN, 40}, KeyCase{SDLK_F1, 112}, KeyCase{SDLK_F12, 123},
                      KeyCase{SDLK_F24, 135}, KeyCase{SDLK_KP_0, 96}, KeyCase{SDLK_KP_9, 105},
                      KeyCase{SDLK_KP_ENTER, 13}, KeyCase{SDLK_LSHIFT, 16}, KeyCase{SDLK_RCTRL, 17},
                      KeyCase{SDLK_LALT, 18}, KeyCase{SDLK_DELETE, 46}, KeyCase{SDLK_COMMA, 188},
                      KeyCase{SDLK_QUOTE, 222}));

TEST(VirtualKeyOfTest, KeysWithoutAWindowsCodeGiveNothing)
{
    EXPECT_FALSE(VirtualKeyOf(SDLK_UNKNOWN).has_value());
    EXPECT_FALSE(VirtualKeyOf(SDLK_AUDIOPLAY).has_value());
}

TEST(ShiftStateOfTest, AddsShiftCtrlAndAlt)
{
    EXPECT_EQ(0, ShiftStateOf(KMOD_NONE));
    EXPECT_EQ(1, ShiftStateOf(KMOD_LSHIFT));
    EXPECT_EQ(1, ShiftStateOf(KMOD_RSHIFT | KMOD_NUM));
    EXPECT_EQ(2, ShiftStateOf(KMOD_RCTRL));
    EXPECT_EQ(4, ShiftStateOf(KMOD_LALT));
    EXPECT_EQ(7, ShiftStateOf(KMOD_LSHIFT | KMOD_RCTRL | KMOD_RALT | KMOD_CAPS));
}

} // namespace
} // namespace platform::sdl

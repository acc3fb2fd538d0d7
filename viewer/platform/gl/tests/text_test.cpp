// Text drawn by the D3DX font: the exact colour inside its rectangle, nothing
// outside it, one line only.
#include "device_fixture.h"

namespace platform::testing {
namespace {

constexpr uint32_t kTextColor = 0xFFFFCC00;

// At 8 bits per channel, where the blend of the text colour over black shows exactly.
class TextTest : public DeviceTest {
protected:
    TextTest() : DeviceTest("1024x768x24", kFormatX8R8G8B8)
    {
        FontHandle handle {"Verdana", 12};
        font_ = d3dx_->CreateFont(*device_, handle);
    }

    gl::Image Draw(const std::string& text, TextRect rect)
    {
        BeginFrame();
        d3dx_->DrawText(*font_, kTextColor, text, rect, kTextFormatTopLeft);
        EndFrame();
        return Back();
    }

    struct Ink {
        int count = 0;
        int exact = 0;  // pixels in exactly the text colour
        int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    };

    // Every pixel that is not black must lie in rect and be a shade of the text colour.
    static Ink InkOf(const gl::Image& image, const TextRect& rect)
    {
        Ink ink;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const auto p = image.Pixel(x, y);
                if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                    continue;
                ++ink.count;
                EXPECT_TRUE(x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom)
                    << "ink outside the rectangle at " << x << ", " << y;
                // Coverage c blends 255, 204, 0 over black: green = 0.8 * red, blue stays 0.
                EXPECT_EQ(0, p[2]) << "at " << x << ", " << y;
                EXPECT_NEAR(p[0] * 0.8, p[1], 1.0) << "at " << x << ", " << y;
                if (p[0] == 255 && p[1] == 204)
                    ++ink.exact;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                if (::testing::Test::HasFailure())
                    return ink;
            }
        return ink;
    }

    std::shared_ptr<Font> font_;
};

TEST_F(TextTest, TextIsInTheExactColourInsideItsRectangleOnly)
{
    const TextRect rect {10, 10, 500, 30};
    const Ink ink = InkOf(Draw("Please Wait - Loading... IIIlll", rect), rect);
    EXPECT_GT(ink.count, 100);
    EXPECT_GT(ink.exact, 20);
    // Top-left aligned: the ink starts within a glyph's side bearing of the corner.
    EXPECT_LE(ink.left, rect.Left + 3);
    EXPECT_LE(ink.top, rect.Top + 6);
    EXPECT_EQ(16, gl::testing::PixelSize(*font_));  // 12 points at 96 dpi
    EXPECT_FALSE(gl::testing::MatchedFace(*font_).empty());
}

TEST_F(TextTest, LongLineIsClippedAtTheRightEdgeAndNeverWraps)
{
    // Three lines tall but too narrow for the text: it must stay on its first line.
    const TextRect rect {10, 0, 75, 60};
    const Ink ink = InkOf(Draw("Press Space to toggle Animation Mode", rect), rect);
    EXPECT_GE(ink.right, rect.Right - 4) << "the text reaches the right edge";
    EXPECT_LT(ink.bottom, rect.Top + 20) << "nothing on a second line";
}

TEST_F(TextTest, TextIsClippedAtTheBottomEdge)
{
    const TextRect rect {10, 10, 300, 18};  // shorter than the glyphs
    const Ink ink = InkOf(Draw("Hermite Spline", rect), rect);
    EXPECT_GT(ink.count, 0);
    EXPECT_EQ(rect.Bottom - 1, ink.bottom);
}

// TextWidth is what a rectangle needs to show the whole line: the line drawn in a rectangle that
// wide has all the ink it has in a much wider one, and one pixel narrower than its ink loses some.
TEST_F(TextTest, TheMeasuredWidthHoldsTheWholeLineAndNoMore)
{
    for (const char* text : {"Vertices In Model: 200704", "0fps", "Press Space to toggle Animation Mode", "W"}) {
        SCOPED_TRACE(text);
        const int32_t width = d3dx_->TextWidth(*font_, text);  // outside a scene, as the viewer may
        const TextRect wide {10, 10, 1000, 30};
        const Ink whole = InkOf(Draw(text, wide), wide);
        ASSERT_GT(whole.count, 0);
        EXPECT_LT(whole.right, wide.Left + width) << "ink past the measured width";
        EXPECT_GE(whole.right, wide.Left + width - 3) << "more than a side bearing beyond the ink";
        const TextRect fitted {10, 10, 10 + width, 30};
        EXPECT_EQ(InkOf(Draw(text, fitted), fitted).count, whole.count);
        const TextRect narrower {10, 10, whole.right, 30};
        EXPECT_LT(InkOf(Draw(text, narrower), narrower).count, whole.count);
    }
    EXPECT_EQ(d3dx_->TextWidth(*font_, ""), 0);
}

TEST_F(TextTest, DrawingOutsideASceneFails)
{
    TextRect rect {10, 10, 300, 30};
    EXPECT_THROW(d3dx_->DrawText(*font_, kTextColor, "60fps", rect, 0), Failure);
}

TEST_F(TextTest, EmptyTextAndEmptyRectangleDrawNothing)
{
    EXPECT_EQ(0, InkOf(Draw("", {10, 10, 300, 30}), {10, 10, 300, 30}).count);
    EXPECT_EQ(0, InkOf(Draw("60fps", {300, 10, 300, 30}), {0, 0, 0, 0}).count);
}

}  // namespace
}  // namespace platform::testing

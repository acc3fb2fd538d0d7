#include "platform/gl/gl_font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace platform::gl {

namespace {

// Points are 1/72 inch; the screen has 96 pixels per inch.
double PixelsPerEm(float points)
{
    if (!(points > 0.0f && points <= 1000.0f))
        throw Failure("CreateFont: a size of " + std::to_string(points) + " points is not possible");
    return static_cast<double>(points) * 96.0 / 72.0;
}

}  // namespace

GlFont::GlFont(std::shared_ptr<GlDevice> device, const FontHandle& handle)
    : device_(std::move(device)),
      match_(MatchFontFace(handle.face)),
      pixelSize_(static_cast<int32_t>(std::lround(PixelsPerEm(handle.points)))),
      atlas_(device_->Context(), match_.file, match_.index, PixelsPerEm(handle.points))
{
}

int32_t GlFont::Width(std::string_view text)
{
    int64_t pen = 0, reach = 0;
    for (const char c : text) {
        const Glyph& glyph = atlas_.Of(c);
        if (glyph.width > 0 && glyph.height > 0)
            reach = std::max<int64_t>(reach, pen + glyph.left + glyph.width);
        pen += glyph.advance;
    }
    return static_cast<int32_t>(std::min<int64_t>(std::max(reach, pen), INT32_MAX));
}

void GlFont::Draw(uint32_t argb, std::string_view text, const TextRect& rect)
{
    device_->RequireScene("DrawText");
    const int32_t baseline = rect.Top + atlas_.Ascender();
    const auto atlasWidth = static_cast<float>(atlas_.AtlasWidth());
    const auto atlasHeight = static_cast<float>(atlas_.AtlasHeight());
    std::vector<float> vertices;
    vertices.reserve(text.size() * 24);
    // One line: the pen only moves right, and nothing past the rectangle's right edge is built.
    int64_t pen = rect.Left;
    for (const char c : text) {
        if (pen >= rect.Right)
            break;
        const Glyph& glyph = atlas_.Of(c);
        if (glyph.width > 0 && glyph.height > 0) {
            const auto x0 = static_cast<float>(pen + glyph.left);
            const auto y0 = static_cast<float>(baseline - glyph.top);
            const float x1 = x0 + static_cast<float>(glyph.width);
            const float y1 = y0 + static_cast<float>(glyph.height);
            const float u0 = static_cast<float>(glyph.atlasX) / atlasWidth;
            const float v0 = static_cast<float>(glyph.atlasY) / atlasHeight;
            const float u1 = static_cast<float>(glyph.atlasX + glyph.width) / atlasWidth;
            const float v1 = static_cast<float>(glyph.atlasY + glyph.height) / atlasHeight;
            vertices.insert(vertices.end(),
                {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1, x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1});
        }
        pen += glyph.advance;
    }
    device_->DrawGlyphs(atlas_.Texture(), vertices, argb, rect);
}

}  // namespace platform::gl

// A text font for one device: the face fontconfig picks, rendered once into an atlas.
#pragma once

#include "platform/d3dx_front.h"
#include "platform/gl/font_match.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/glyph_atlas.h"

#include <memory>
#include <string_view>

namespace platform::gl {

class GlFont final : public DrawableFont {
public:
    // Throws Failure when the face cannot be found or rendered, or the size is not positive.
    GlFont(std::shared_ptr<GlDevice> device, const FontHandle& handle);

    // One line, top-left aligned in rect, clipped to it; inside the open scene.
    void Draw(uint32_t argb, std::string_view text, const TextRect& rect) override;
    // The pen's whole advance, or the last glyph's pixels where they reach further.
    int32_t Width(std::string_view text) override;

    const FontMatch& Match() const { return match_; }
    int32_t PixelSize() const { return pixelSize_; }

private:
    std::shared_ptr<GlDevice> device_;  // declared first: the context outlives the atlas
    FontMatch match_;
    int32_t pixelSize_;
    GlyphAtlas atlas_;
};

}  // namespace platform::gl

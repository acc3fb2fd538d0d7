// Text through GDI: the described font draws a line into a bitmap as large as
// the text's rectangle (which clips it); its coverage becomes the alpha of a
// texture, put on screen as one pre-transformed quad in the text's colour.
// The last few lines drawn are kept as textures, since a frame's text hardly changes.
#pragma once

#include "platform/d3d8/d3d8_device.h"
#include "platform/d3d8/d3d8_texture.h"
#include "platform/d3d8/gdi_objects.h"
#include "platform/d3dx_front.h"

#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace platform::d3d8 {

class D3d8Font final : public DrawableFont {
public:
    // Throws Failure when the description is not a possible font or GDI cannot make it.
    D3d8Font(std::shared_ptr<D3d8Device> device, const FontHandle& handle);
    ~D3d8Font() override;
    D3d8Font(const D3d8Font&) = delete;
    D3d8Font& operator=(const D3d8Font&) = delete;

    // One line, top-left aligned in rect, clipped to it. Needs an open scene.
    void Draw(uint32_t argb, std::string_view text, const TextRect& rect) override;
    // GDI's extent of the line, and the last character's overhang past its advance.
    int32_t Width(std::string_view text) override;

    // The face GDI chose for the description, e.g. "Tahoma".
    std::string ChosenFace() const;

private:
    struct Line {
        std::string text;
        int32_t width, height;
        std::shared_ptr<D3d8Texture> texture;
        int32_t textureWidth, textureHeight;
    };
    const Line& LineFor(std::string_view text, int32_t width, int32_t height);
    Line Render(std::string_view text, int32_t width, int32_t height);

    std::shared_ptr<D3d8Device> device_;
    FontObject font_;
    MemoryContext context_;
    DWORD savedStates_ = 0;  // a state block of every state the text changes
    std::list<Line> lines_;  // the most recently drawn first
};

}  // namespace platform::d3d8

// A system font description: a face name and a size in points.
#pragma once

#include "platform/fonts.h"

#include <memory>

namespace platform::sdl {

class SystemFontDescription final : public FontDescription {
public:
    // Throws Failure on an empty name.
    void SetName(const std::string& face) override;
    // Throws Failure unless 0 < points <= kMaxPoints.
    void SetSize(float points) override;
    FontHandle GetHandle() override;

    static constexpr float kMaxPoints = 1000.0f;

private:
    // The defaults of a new system font object.
    FontHandle handle_ {"MS Sans Serif", 8.0f};
};

// The SDL platform's fonts: each description a SystemFontDescription.
class SdlFonts final : public Fonts {
public:
    std::shared_ptr<FontDescription> NewFontDescription() override { return std::make_shared<SystemFontDescription>(); }
};

}  // namespace platform::sdl

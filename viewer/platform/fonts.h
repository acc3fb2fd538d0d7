// System font descriptions: a face and a size that a renderer's CreateFont
// turns into a font through the description's handle.
//
// Implementations: sdl/ (a face name and a size), win32/ (a LOGFONT) and
// recording/ (logged calls).
#pragma once

#include "platform/types.h"

#include <memory>
#include <string>

namespace platform {

// A system font description: set face and size (points, at 96 dpi), read its handle.
class FontDescription {
public:
    virtual ~FontDescription() = default;
    virtual void SetName(const std::string& face) = 0;
    virtual void SetSize(float points) = 0;
    virtual FontHandle GetHandle() = 0;
};

// Where font descriptions come from.
class Fonts {
public:
    virtual ~Fonts() = default;
    virtual std::shared_ptr<FontDescription> NewFontDescription() = 0;
};

}  // namespace platform

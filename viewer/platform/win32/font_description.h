// A system font description held as a LOGFONT: a face name and a size in points.
#pragma once

#include "platform/fonts.h"

#include <windows.h>

#include <memory>

namespace platform::win32 {

class LogFontDescription final : public FontDescription {
public:
    LogFontDescription();
    // Throws Failure on an empty name or one longer than LOGFONT holds.
    void SetName(const std::string& face) override;
    // Throws Failure unless 0 < points <= kMaxFontPoints.
    void SetSize(float points) override;
    FontHandle GetHandle() override;

    const LOGFONTA& LogFont() const { return logFont_; }

private:
    FontHandle handle_;
    LOGFONTA logFont_ {};
};

// The Win32 platform's fonts: each description a LogFontDescription.
class Win32Fonts final : public Fonts {
public:
    std::shared_ptr<FontDescription> NewFontDescription() override { return std::make_shared<LogFontDescription>(); }
};

}  // namespace platform::win32

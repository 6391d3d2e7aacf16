// Text layout with the real fonts, cached: a label that does not change is laid out once, not every
// frame. The UI measures through it and the renderer draws from the same layouts.
#pragma once

#include "engine/render/TextMeasurer.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace platform {

class SdlFontLibrary;

class SdlTextMeasurer final : public engine::TextMeasurer {
public:
    explicit SdlTextMeasurer(SdlFontLibrary& fonts) : m_fonts(fonts) {}

    engine::TextLayout Layout(const std::vector<engine::TextRun>& runs, const engine::TextFormat& format,
                              float maxWidth) override;
    // The cached layout itself; valid until the next Trim or Clear.
    const engine::TextLayout& CachedLayout(const std::vector<engine::TextRun>& runs,
                                           const engine::TextFormat& format, float maxWidth);

    // Called once a frame: forgets layouts not used for a while.
    void Trim(uint64_t frame);
    void Clear() { m_layouts.clear(); }
    size_t Size() const { return m_layouts.size(); }
    SdlFontLibrary& Fonts() { return m_fonts; }

private:
    struct Entry {
        engine::TextLayout layout;
        uint64_t lastUsed = 0;
    };
    SdlFontLibrary& m_fonts;
    std::unordered_map<std::string, Entry> m_layouts;
    uint64_t m_frame = 0;
};

}  // namespace platform

/*
 * Lays out text once per distinct combination of runs, format and width, and keeps the result
 * under a key built from their bytes. Trim sets the frame number that CachedLayout stamps on what
 * it returns, so it has to run once a frame for unused layouts to age.
 */
#include "platform/sdl/SdlTextMeasurer.h"

#include "platform/sdl/SdlFontLibrary.h"

#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr uint64_t kUnusedFrames = 120;

void AppendBytes(std::string& key, const void* data, size_t n) { key.append(static_cast<const char*>(data), n); }

std::string LayoutKey(const std::vector<engine::TextRun>& runs, const engine::TextFormat& format, float maxWidth) {
    std::string key;
    size_t total = 0;
    for (const auto& run : runs) total += run.text.size() + 24;
    key.reserve(total + 48);
    // Wrapping only looks at the width when it wraps; colours do not change a layout's geometry but
    // pieces carry them, so they stay in the key.
    float width = (format.wrap && maxWidth > 0.f) ? std::round(maxWidth * 100.f) / 100.f : 0.f;
    AppendBytes(key, &width, sizeof width);
    AppendBytes(key, &format.fontSize, sizeof format.fontSize);
    AppendBytes(key, &format.lineSpacing, sizeof format.lineSpacing);
    key += format.wrap ? 'w' : '-';
    key += format.language;
    key += '\0';
    for (const auto& run : runs) {
        AppendBytes(key, &run.color, sizeof run.color);
        key += run.bold ? 'b' : '-';
        key += run.italic ? 'i' : '-';
        // The length before the text keeps the key unambiguous whatever bytes the text holds.
        uint32_t n = static_cast<uint32_t>(run.text.size());
        AppendBytes(key, &n, sizeof n);
        key += run.text;
    }
    return key;
}

}  // namespace

// Adding further layouts does not move this one, since an unordered_map keeps its elements in
// place when it grows.
const engine::TextLayout& SdlTextMeasurer::CachedLayout(const std::vector<engine::TextRun>& runs,
                                                        const engine::TextFormat& format, float maxWidth) {
    std::string key = LayoutKey(runs, format, maxWidth);
    auto it = m_layouts.find(key);
    if (it == m_layouts.end())
        it = m_layouts.emplace(std::move(key), Entry{engine::TextLayouter::Layout(runs, format, maxWidth, m_fonts), 0})
                 .first;
    it->second.lastUsed = m_frame;
    return it->second.layout;
}

engine::TextLayout SdlTextMeasurer::Layout(const std::vector<engine::TextRun>& runs,
                                           const engine::TextFormat& format, float maxWidth) {
    return CachedLayout(runs, format, maxWidth);
}

void SdlTextMeasurer::Trim(uint64_t frame) {
    m_frame = frame;
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        // A layout last used in frame 10 survives frame 130 and goes in frame 131.
        if (frame > it->second.lastUsed + kUnusedFrames) it = m_layouts.erase(it);
        else ++it;
    }
}

}  // namespace platform
